/*
 * Checks ParseServiceUrl and ChooseServiceUrl. A base must be https, or http on a loopback host,
 * and hold only a scheme, host and optional port. The origin is lower-cased and has no trailing
 * slash or default port. The start page is a fixed path under it. A non-empty environment value is
 * chosen over the build setting.
 */
#include "app/service_url.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

// Loopback is any 127.x.y.z address, "localhost" or [::1], and a port equal to the scheme's
// default is dropped.
TEST(ServiceUrl, AcceptsHttpsAnywhereAndHttpOnLoopback) {
  const std::pair<std::string, std::string> accepted[] = {
      {"https://app.example.com", "https://app.example.com"},
      {"HTTPS://App.Example.com/", "https://app.example.com"},
      {"https://app.example.com:443", "https://app.example.com"},
      {"https://app.example.com:8443", "https://app.example.com:8443"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"http://127.12.0.3", "http://127.12.0.3"},
      {"http://localhost:80", "http://localhost"},
      {"http://[::1]:9000", "http://[::1]:9000"},
  };
  for (const auto& [base, origin] : accepted) {
    const ServiceUrl url = ParseServiceUrl(base);
    EXPECT_EQ(url.Origin(), origin) << base;
    EXPECT_EQ(url.StartPage(), origin + "/apps/vlo/index.html");
  }
}

// A lookalike host such as "127.0.0.1.example.com" is refused, as are a path, user info, a port of
// 0 or above 65535, and a missing host.
TEST(ServiceUrl, RefusesPlainHttpElsewhereAndAnythingButABase) {
  const std::string refused[] = {"http://app.example.com", "http://128.0.0.1", "http://127.0.0.1.example.com",
                                 "http://10.0.0.1:8080",   "ftp://127.0.0.1",  "app.example.com",
                                 "https://",               "https://a.example.com/apps", "https://a.example.com:0",
                                 "https://a.example.com:99999", "https://user@a.example.com", "http://[::2]"};
  for (const auto& base : refused) EXPECT_THROW(ParseServiceUrl(base), ServiceUrlError) << base;
}

// An empty or null environment value falls back to the build setting, but a non-empty one that
// fails to parse throws instead of falling back.
TEST(ServiceUrl, TheEnvironmentWinsOverTheBuildSettingWhenItIsNotEmpty) {
  EXPECT_EQ(ChooseServiceUrl("http://127.0.0.1:8080", "https://built.example.com").Origin(), "http://127.0.0.1:8080");
  EXPECT_EQ(ChooseServiceUrl("", "https://built.example.com").Origin(), "https://built.example.com");
  EXPECT_EQ(ChooseServiceUrl(nullptr, "https://built.example.com").Origin(), "https://built.example.com");
  EXPECT_THROW(ChooseServiceUrl("http://example.com", "https://built.example.com"), ServiceUrlError);
}

}  // namespace
}  // namespace vexlo
