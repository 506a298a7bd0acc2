#include "app/service_url.h"

#include <algorithm>
#include <cctype>

namespace vexlo {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter keeps bytes above 127 from reaching std::tolower as negative
  // values, which it does not accept.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool IsLoopbackIpv4(std::string_view host) {
  // Four decimal octets, the first 127.
  int octets = 0;
  size_t at = 0;
  while (at <= host.size()) {
    size_t end = host.find('.', at);
    if (end == std::string_view::npos) end = host.size();
    const std::string_view octet = host.substr(at, end - at);
    if (octet.empty() || octet.size() > 3 || !std::all_of(octet.begin(), octet.end(), ::isdigit)) return false;
    const int value = std::stoi(std::string(octet));
    if (value > 255 || (octets == 0 && value != 127)) return false;
    ++octets;
    at = end + 1;
  }
  return octets == 4;
}

}  // namespace

bool ServiceUrl::IsLoopback() const { return host == "localhost" || host == "[::1]" || IsLoopbackIpv4(host); }

std::string ServiceUrl::Origin() const {
  return scheme + "://" + host + (port ? ":" + std::to_string(port) : std::string());
}

ServiceUrl ParseServiceUrl(std::string_view base) {
  const std::string text(base);
  const size_t separator = text.find("://");
  if (separator == std::string::npos) throw ServiceUrlError("the service URL \"" + text + "\" has no scheme");
  ServiceUrl url;
  url.scheme = Lower(text.substr(0, separator));
  if (url.scheme != "https" && url.scheme != "http") {
    throw ServiceUrlError("the service URL \"" + text + "\" must use https");
  }
  // Only one trailing slash is removed; any other slash, query, fragment, user part or blank
  // rejects the URL.
  std::string authority = text.substr(separator + 3);
  if (!authority.empty() && authority.back() == '/') authority.pop_back();
  if (authority.empty() || authority.find_first_of("/?#@ \t") != std::string::npos) {
    throw ServiceUrlError("the service URL \"" + text + "\" must be scheme://host[:port] only");
  }
  size_t hostEnd = authority.size();
  // A bracketed IPv6 host ends after ']'; otherwise the last colon ends the host. After ']' the
  // next character must be ':', so "[::1]x" is a broken port.
  if (authority[0] == '[') {
    hostEnd = authority.find(']');
    if (hostEnd == std::string::npos) throw ServiceUrlError("the service URL \"" + text + "\" has a broken host");
    ++hostEnd;
  } else if (const size_t colon = authority.rfind(':'); colon != std::string::npos) {
    hostEnd = colon;
  }
  url.host = Lower(authority.substr(0, hostEnd));
  if (hostEnd < authority.size()) {
    const std::string port = authority.substr(hostEnd + 1);
    if (authority[hostEnd] != ':' || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), ::isdigit) || std::stoi(port) == 0 || std::stoi(port) > 65535) {
      throw ServiceUrlError("the service URL \"" + text + "\" has a broken port");
    }
    url.port = std::stoi(port);
    // A default port is stored as 0, so Origin leaves it out and matches the form written without
    // it.
    if ((url.scheme == "https" && url.port == 443) || (url.scheme == "http" && url.port == 80)) url.port = 0;
  }
  if (url.host.empty()) throw ServiceUrlError("the service URL \"" + text + "\" has no host");
  // Runs after the host is lowered, so "LOCALHOST" counts as loopback.
  if (url.scheme == "http" && !url.IsLoopback()) {
    throw ServiceUrlError("the service URL \"" + text + "\" must use https (plain http only for loopback hosts)");
  }
  return url;
}

ServiceUrl ChooseServiceUrl(const char* environment, std::string_view buildSetting) {
  // An environment value that is set but empty falls back to the build setting.
  return ParseServiceUrl(environment && *environment ? std::string_view(environment) : buildSetting);
}

}  // namespace vexlo
