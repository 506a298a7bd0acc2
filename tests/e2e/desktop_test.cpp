// Autostart and cache cleaning through the real program.
#include "tests/e2e/host_fixture.h"

namespace vexlo {
namespace {

using DesktopIntegration = HostFixture;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(DesktopIntegration, AutostartAndCacheCleaning) {
  const std::string oldCopy = temp_.path() + "/old copy/vexlo";
  fs::create_directories(fs::path(oldCopy).parent_path());
  std::ofstream(oldCopy) << "the program before";
  std::ofstream(reports_ + "/paths") << "oldcopy=" << oldCopy << "\n";

  Start(Serve("desktop"));
  ASSERT_TRUE(WaitForReport("after-run"));
  const std::string entry = temp_.path() + "/config/autostart/QxVLO.desktop";
  const std::string content = ReadText(entry);
  EXPECT_NE(content.find("Exec=" VEXLO_PROGRAM "\n"), std::string::npos) << content;
  EXPECT_NE(content.find("Name=Vexlo\n"), std::string::npos) << content;
  EXPECT_EQ(Shell("desktop-file-validate '" + entry + "' 2>&1 | head -n1"), "") << "the entry is not valid";
  std::ofstream(reports_ + "/go-after-run") << "";

  auto report = WaitForReport("desktop");
  ASSERT_TRUE(report) << "the page never reported";
  const Report expected = {
      {"isrun-none", "false"},        {"run", "true"},
      {"isrun", "true"},              {"unrun", "true"},
      {"unrun-again", "true"},        {"isrun-after-unrun", "false"},
      {"mark", "true"},               {"marked", "true"},
      {"path-after-del", "\"\""},     {"isrun-after-del", "false"},
      {"cookie-after-clear", "true"}, {"default", "true"},
      {"cookie-after-default", "false"}, {"setting-after-default", "\"\""},
      {"isrun-after-default", "false"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ((*report)[key], value) << key;
  EXPECT_FALSE(fs::exists(oldCopy)) << "del did not remove the old copy";
  EXPECT_FALSE(fs::exists(entry));
  // The second fetch comes from the cache; after clear the server is asked again.
  EXPECT_TRUE(ReadText(reports_ + "/hits-a").starts_with("hit\nhit\n"));
}

}  // namespace
}  // namespace vexlo
