#include "platform/linux/curl_downloader.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/linux/main_loop.h"
#include "platform/linux/posix_file_system.h"
#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

// libcurl and the TLS, LDAP and SSH libraries it brings are loaded at the first
// download, not at every start of the program: the page rarely downloads.
struct Curl {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_url) url;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_free) free;
};

template <typename Function>
void Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr) throw std::runtime_error(std::string("libcurl has no ") + name);
}

// Throws when libcurl cannot be loaded.
const Curl& LoadCurl() {
  static const Curl curl = [] {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string("libcurl cannot be loaded: ") + dlerror());
    Curl loaded{};
    Find(library, "curl_global_init", loaded.global_init);
    Find(library, "curl_easy_init", loaded.easy_init);
    Find(library, "curl_easy_setopt", loaded.easy_setopt);
    Find(library, "curl_easy_perform", loaded.easy_perform);
    Find(library, "curl_easy_getinfo", loaded.easy_getinfo);
    Find(library, "curl_easy_cleanup", loaded.easy_cleanup);
    Find(library, "curl_url", loaded.url);
    Find(library, "curl_url_set", loaded.url_set);
    Find(library, "curl_url_get", loaded.url_get);
    Find(library, "curl_url_cleanup", loaded.url_cleanup);
    Find(library, "curl_free", loaded.free);
    if (loaded.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("libcurl did not start");
    return loaded;
  }();
  return curl;
}

constexpr const char* kSchemes = "http,https,ftp,file";
// A redirect may never lead to a local file: only the page names one itself.
constexpr const char* kRedirectSchemes = "http,https";
constexpr const char* kFtpRedirectSchemes = "http,https,ftp";
// The page is blocked while a download runs: a transfer this slow for this long ends.
constexpr long kSlowestBytesPerSecond = 1024;
constexpr long kSlowForSeconds = 30;

bool StartsAsFtp(const Curl& curl, const std::string& url) {
  CURLU* parts = curl.url();
  char* scheme = nullptr;
  const bool ftp = curl.url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                   curl.url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                   g_ascii_strcasecmp(scheme, "ftp") == 0;
  curl.free(scheme);
  curl.url_cleanup(parts);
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
bool Transfer(const Curl& api, const std::string& url, int fd) {
  CURL* curl = api.easy_init();
  if (curl == nullptr) return false;
  api.easy_setopt(curl, CURLOPT_URL, url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kSchemes);
  api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, StartsAsFtp(api, url) ? kFtpRedirectSchemes : kRedirectSchemes);
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api.easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  api.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  api.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kSlowestBytesPerSecond);
  api.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kSlowForSeconds);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &fd);
  const CURLcode result = api.easy_perform(curl);
  long status = 0;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* scheme = nullptr;
  api.easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  const bool http = scheme && (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
  api.easy_cleanup(curl);
  return result == CURLE_OK && (!http || (status >= 200 && status < 300));
}

}  // namespace


bool CurlDownloader::Download(std::u16string_view url, std::u16string_view path) {
  const std::string address = ToUtf8(url);
  try {
    const Curl& curl = LoadCurl();
    ReplaceFileAtomically(ToUtf8(path), [&](int fd) {
      // The transfer runs on a thread of its own; the page waits, the window paints.
      bool ok = false;
      RunOffMainThread([&] { ok = Transfer(curl, address, fd); });
      if (!ok) throw std::runtime_error("the download failed");
    });
    return true;
  } catch (const std::exception& error) {
    g_debug("download of %s failed: %s", address.c_str(), error.what());
    return false;
  }
}

}  // namespace vexlo::linux_backend
