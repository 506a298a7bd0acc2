#include "platform/linux/curl_downloader.h"

#include <curl/curl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/linux/main_loop.h"
#include "platform/linux/posix_file_system.h"
#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

constexpr const char* kSchemes = "http,https,ftp,file";
// A redirect may never lead to a local file: only the page names one itself.
constexpr const char* kRedirectSchemes = "http,https";
constexpr const char* kFtpRedirectSchemes = "http,https,ftp";
// The page is blocked while a download runs: a transfer this slow for this long ends.
constexpr long kSlowestBytesPerSecond = 1024;
constexpr long kSlowForSeconds = 30;

bool StartsAsFtp(const std::string& url) {
  CURLU* parts = curl_url();
  char* scheme = nullptr;
  const bool ftp = curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                   curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                   g_ascii_strcasecmp(scheme, "ftp") == 0;
  curl_free(scheme);
  curl_url_cleanup(parts);
  return ftp;
}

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
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, StartsAsFtp(url) ? kFtpRedirectSchemes : kRedirectSchemes);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kSlowestBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kSlowForSeconds);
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
      bool ok = false;
      RunOffMainThread([&] { ok = Transfer(address, fd); });
      if (!ok) throw std::runtime_error("the download failed");
    });
    return true;
  } catch (const std::exception& error) {
    g_debug("download of %s failed: %s", address.c_str(), error.what());
    return false;
  }
}

}  // namespace vexlo::linux_backend
