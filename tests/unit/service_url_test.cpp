#include "app/service_url.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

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

TEST(ServiceUrl, RefusesPlainHttpElsewhereAndAnythingButABase) {
  const std::string refused[] = {"http://app.example.com", "http://128.0.0.1", "http://127.0.0.1.example.com",
                                 "http://10.0.0.1:8080",   "ftp://127.0.0.1",  "app.example.com",
                                 "https://",               "https://a.example.com/apps", "https://a.example.com:0",
                                 "https://a.example.com:99999", "https://user@a.example.com", "http://[::2]"};
  for (const auto& base : refused) EXPECT_THROW(ParseServiceUrl(base), ServiceUrlError) << base;
}

// The command line, then the environment, then the key file, then the build setting.
TEST(ServiceUrl, TheStrongestSettingGivenWins) {
  const std::string line = "https://line.example.com", environment = "https://env.example.com",
                    file = "https://file.example.com", build = "https://build.example.com";
  struct Case {
    bool line, environment, file;
    std::string origin;
    ServiceUrlSource source;
  };
  const Case cases[] = {
      {true, true, true, line, ServiceUrlSource::CommandLine},
      {true, false, false, line, ServiceUrlSource::CommandLine},
      {false, true, true, environment, ServiceUrlSource::Environment},
      {false, false, true, file, ServiceUrlSource::KeyFile},
      {false, false, false, build, ServiceUrlSource::Build},
  };
  for (const Case& c : cases) {
    int fileReads = 0;
    ServiceUrlSettings settings;
    if (c.line) settings.commandLine = line;
    if (c.environment) settings.environment = environment;
    settings.keyFile = [&]() -> std::optional<ServiceUrlFromFile> {
      ++fileReads;
      if (!c.file) return std::nullopt;
      return ServiceUrlFromFile{file, "/etc/xdg/vexlo/service.conf"};
    };
    settings.build = build;
    const ChosenServiceUrl chosen = ChooseServiceUrl(settings);
    EXPECT_EQ(chosen.url.Origin(), c.origin);
    EXPECT_EQ(chosen.source, c.source);
    // The file is not even read when something stronger is given.
    EXPECT_EQ(fileReads, c.line || c.environment ? 0 : 1) << c.origin;
  }
}

TEST(ServiceUrl, AnEmptyEnvironmentValueCountsAsNone) {
  ServiceUrlSettings settings;
  settings.environment = "";
  settings.build = "https://build.example.com";
  EXPECT_EQ(ChooseServiceUrl(settings).source, ServiceUrlSource::Build);
}

// A refused URL stops the start with a message that says where it came from, even
// when a weaker setting would have been fine.
TEST(ServiceUrl, ARefusedSettingIsAnErrorNamingItsPlaceNeverAFallBack) {
  const auto message = [](ServiceUrlSettings settings) {
    settings.build = "https://build.example.com";
    try {
      ChooseServiceUrl(settings);
    } catch (const ServiceUrlError& error) {
      return std::string(error.what());
    }
    return std::string("accepted");
  };
  const auto fromFile = [](std::string url) {
    return [url]() -> std::optional<ServiceUrlFromFile> { return ServiceUrlFromFile{url, "/etc/xdg/vexlo/service.conf"}; };
  };
  ServiceUrlSettings line;
  line.commandLine = "http://app.example.com";
  line.environment = "https://env.example.com";
  EXPECT_EQ(message(line), "--service-url: the service URL \"http://app.example.com\" must use https (plain http only "
                           "for loopback hosts)");
  ServiceUrlSettings environment;
  environment.environment = "ftp://127.0.0.1";
  EXPECT_EQ(message(environment), "VEXLO_SERVICE_URL: the service URL \"ftp://127.0.0.1\" must use https");
  ServiceUrlSettings file;
  file.keyFile = fromFile("https://a.example.com/apps");
  EXPECT_EQ(message(file), "/etc/xdg/vexlo/service.conf: the service URL \"https://a.example.com/apps\" must be "
                           "scheme://host[:port] only");
  ServiceUrlSettings unreadable;
  unreadable.keyFile = []() -> std::optional<ServiceUrlFromFile> { throw ServiceUrlError("service.conf: broken"); };
  EXPECT_EQ(message(unreadable), "service.conf: broken");
  ServiceUrlSettings build;
  EXPECT_EQ(message(build), "accepted");
  ServiceUrlSettings badBuild;
  badBuild.build = "http://build.example.com";
  EXPECT_THROW(ChooseServiceUrl(badBuild), ServiceUrlError);
}

}  // namespace
}  // namespace vexlo
