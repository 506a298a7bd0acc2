// Autostart and cache cleaning through the real program.
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/x11_window.h"

namespace vexlo {
namespace {

using DesktopIntegration = HostFixture;

// The page drives the program; files under reports_ carry paths and go signals to it and carry its
// results back.
TEST_F(DesktopIntegration, AutostartAndCacheCleaning) {
  // The folder name has a space in it; the page learns this path through the "paths" file.
  const std::string oldCopy = temp_.path() + "/old copy/vexlo";
  fs::create_directories(fs::path(oldCopy).parent_path());
  std::ofstream(oldCopy) << "the program before";
  std::ofstream(reports_ + "/paths") << "oldcopy=" << oldCopy << "\n";

  Start(Serve("desktop"));
  // The page reports "after-run" and then waits for the autostart entry to be checked.
  ASSERT_TRUE(WaitForReport("after-run"));
  const std::string entry = temp_.path() + "/config/autostart/QxVLO.desktop";
  const std::string content = ReadFile(entry);
  // The Exec line must name the program path exactly, with nothing after it.
  EXPECT_NE(content.find("Exec=" VEXLO_PROGRAM "\n"), std::string::npos) << content;
  EXPECT_NE(content.find("Name=Vexlo\n"), std::string::npos) << content;
  // The validator prints nothing for a valid entry, so any first line of output fails this check.
  EXPECT_EQ(Shell("desktop-file-validate '" + entry + "' 2>&1 | head -n1"), "") << "the entry is not valid";
  // This lets the page go on past the autostart checks.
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
  // "del" must remove the old copy written at the start.
  EXPECT_FALSE(fs::exists(oldCopy)) << "del did not remove the old copy";
  // The entry is gone once the later steps have run.
  EXPECT_FALSE(fs::exists(entry));
  // The second fetch comes from the cache; after clear the server is asked again.
  EXPECT_TRUE(ReadFile(reports_ + "/hits-a").starts_with("hit\nhit\n"));
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

using Tray = HostFixture;

TEST_F(Tray, NotifyHidesToTheTrayAndTheIconBringsItBack) {
  // Trayer supplies a system tray docked at the top right, so the program has somewhere to put its
  // icon.
  ChildProcess trayer({"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                       "24", "--SetDockType", "true", "--transparent", "false"});
  Start(Serve("tray"));
  ASSERT_TRUE(WaitForReport("hidden"));
  // Polls up to 100 times, 0.1 s apart, for a visible vexlo-tray window and prints the last id
  // found.
  const std::string icon = Shell(
      "for i in $(seq 1 100); do id=$(xdotool search --onlyvisible --classname '^vexlo-tray$' 2>/dev/null | tail -n1); "
      "[ -n \"$id\" ] && echo $id && break; sleep 0.1; done");
  ASSERT_FALSE(icon.empty()) << "no tray icon";
  // The managed windows (the embedded icon is none of them).
  testing::X11Display x11;
  EXPECT_FALSE(x11.FindWindow(host_->pid(), "Vexlo")) << "the window is still shown";

  // A left click brings the window back.
  Shell("xdotool mousemove --window " + icon + " 8 8 click 1");
  // Checks every 100 ms for up to 10 s for a window of the program's pid titled Vexlo.
  const bool back = Eventually([&] { return x11.FindWindow(host_->pid(), "Vexlo").has_value(); }, 10s, 100ms);
  EXPECT_TRUE(back) << "the window did not come back";
  // The page hides the window again and reports "hidden-again" before the menu is tried.
  std::ofstream(reports_ + "/go-hidden") << "";
  ASSERT_TRUE(WaitForReport("hidden-again"));

  // The menu's second item ends the program through the normal close.
  Shell("xdotool mousemove --window " + icon + " 8 8 click 3");
  // Gives the menu time to appear before the keys are sent.
  std::this_thread::sleep_for(700ms);
  Shell("xdotool key Down Down Return");
  EXPECT_TRUE(WaitForExit()) << "the exit item did not end the program";
  // The page's close function reports "closed" within 2 s of the exit.
  EXPECT_TRUE(WaitForReport("closed", 2s)) << "QxClose did not run";
}

}  // namespace
}  // namespace vexlo
