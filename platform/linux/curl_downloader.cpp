#include "platform/linux/curl_downloader.h"

#include <curl/curl.h>
#include <glib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <thread>

#include "platform/linux/posix_file_system.h"
#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

constexpr const char* kSchemes = "http,https,ftp,file";

size_t WriteToFile(char* data, size_t size, size_t count, void* fd) {
  size_t written = 0;
  const size_t total = size * count;
  while (written < total) {
    const ssize_t n = write(*static_cast<int*>(fd), data + written, total - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;  // libcurl then fails the transfer
    written += n;
  }
  return total;
}

// One transfer into the open file; true when it completed with a success status.
bool Transfer(const std::string& url, int fd) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kSchemes);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A stalled transfer ends: under 1 byte/s for a minute.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fd);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* scheme = nullptr;
  curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  const bool http = scheme && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
  curl_easy_cleanup(curl);
  return result == CURLE_OK && (!http || (status >= 200 && status < 300));
}

}  // namespace

CurlDownloader::CurlDownloader() { curl_global_init(CURL_GLOBAL_DEFAULT); }

bool CurlDownloader::Download(std::u16string_view url, std::u16string_view path) {
  const std::string address = ToUtf8(url);
  try {
    ReplaceFileAtomically(ToUtf8(path), [&](int fd) {
      // The transfer runs on a thread of its own; the page waits, the window paints.
      std::atomic<bool> done = false;
      bool ok = false;
      std::thread worker([&] {
        ok = Transfer(address, fd);
        done = true;
        g_main_context_wakeup(nullptr);
      });
      while (!done) g_main_context_iteration(nullptr, TRUE);
      worker.join();
      if (!ok) throw std::runtime_error("the download failed");
    });
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vexlo::linux_backend
