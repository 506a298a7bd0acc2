// The service's base URL (scheme, host, optional port): where the start page is and
// which origin the page must have to reach window.external.
#pragma once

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

// The service's URL from where it may be configured, the first that is set and not
// empty: the environment variable VEXLO_SERVICE_URL (null: not set), then the build
// setting. Throws ServiceUrlError as ParseServiceUrl.
ServiceUrl ChooseServiceUrl(const char* environment, std::string_view buildSetting);

}  // namespace vexlo
