// The service's base URL (scheme, host, optional port): where the start page is and
// which origin the page must have to reach window.external.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexlo {

class ServiceUrlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ServiceUrl {
  std::string scheme;  // "https", or "http" for loopback hosts only
  std::string host;    // lower case; an IPv6 address in brackets
  int port = 0;        // 0: the scheme's default

  // scheme://host[:port], the form an origin is compared in.
  std::string Origin() const;
  std::string StartPage() const { return Origin() + "/apps/vlo/index.html"; }
  bool IsLoopback() const;
};

// Accepts "scheme://host[:port]" with an optional trailing "/". Plain HTTP is refused
// unless the host is a loopback host (127.0.0.0/8, ::1, localhost). Throws ServiceUrlError.
ServiceUrl ParseServiceUrl(std::string_view base);

// A service URL that a settings file gives, and the file's name for messages.
struct ServiceUrlFromFile {
  std::string url;
  std::string file;
};

// Every place a service URL can come from, strongest first.
struct ServiceUrlSettings {
  std::optional<std::string> commandLine;
  std::optional<std::string> environment;  // an empty value counts as none
  // Read only when neither of the above gives one; throws ServiceUrlError for a file
  // that is there but cannot be used.
  std::function<std::optional<ServiceUrlFromFile>()> keyFile;
  std::string build;
};

// Where the chosen URL came from, for the debug log.
enum class ServiceUrlSource { CommandLine, Environment, KeyFile, Build };

struct ChosenServiceUrl {
  ServiceUrl url;
  ServiceUrlSource source;
  std::string from;  // "--service-url", "VEXLO_SERVICE_URL", the file's name, or "the build setting"
};

// The strongest setting that is given. A refused URL is an error naming where it came
// from: it never falls back to a weaker setting. Throws ServiceUrlError.
ChosenServiceUrl ChooseServiceUrl(const ServiceUrlSettings& settings);

}  // namespace vexlo
