// The real program on a virtual display, against test pages served on loopback.
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/x11_window.h"

namespace vexlo {
namespace {

using Host = HostFixture;

TEST_F(Host, PageCallsGetTheirAnswersAndCloseRunsTheCloseFunctionFirst) {
  Start(Serve("calls"));
  auto calls = WaitForReport("calls");
  ASSERT_TRUE(calls) << "the page never reported";
  const Report expected = {
      {"typeof", "object"},
      {"same-object", "true"},
      {"version", "number:2013.23"},
      {"version-lower", "number:2013.23"},
      {"unknown-verb", "undefined:undefined"},
      {"unknown-method", "string:undefined"},
      {"too-few", "throws:QxReg takes 2 arguments, not 1"},
      {"too-many", "throws:QxForm takes 1 argument, not 2"},
      // An argument the export cannot read throws before anything is done.
      {"export-bad-position",
       "throws:QxExportExcel: Position must be two whole numbers separated by \";\", not \"A1\""},
      {"reg-write", "boolean:true"},
      {"reg-read", "string:Grüße 😀"},
      {"reg-number", "throws:QxReg stores text only; pass undefined or \"\" to read"},
      {"reg-missing", "string:"},
      {"reg-text-form", "string:seven"},
      {"insert", "boolean:false"},
      {"read-file", "string:"},
      {"shell", "number:2"},  // no such file
      {"frame-same", "object,2013.23"},
      {"frame-other", "undefined"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ((*calls)[key], value) << key;

  const auto exitStatus = WaitForExit();
  ASSERT_TRUE(exitStatus) << "quit did not end the program";
  EXPECT_EQ(*exitStatus, 0);
  auto close = WaitForReport("close", 1s);
  ASSERT_TRUE(close) << "QxClose did not run before the window went";
  EXPECT_EQ((*close)["stored-at-close"], "set before quit");
  EXPECT_EQ((*close)["nested-write"], "true");
}

TEST_F(Host, AnUnreachableServiceAsksAndRetryLoadsOnceItIsUp) {
  const int port = FreePort();
  Start(port);
  const std::string box = WaitForFailureBox();
  ASSERT_FALSE(box.empty()) << "no failure box";
  Serve("calls", port);
  Shell("xdotool windowactivate --sync " + box + " key Return");
  EXPECT_TRUE(WaitForReport("calls")) << "the page did not load after Retry";
  EXPECT_TRUE(WaitForExit());
}

TEST_F(Host, CancelInTheFailureBoxEndsTheProgram) {
  Start(FreePort());
  const std::string box = WaitForFailureBox();
  ASSERT_FALSE(box.empty()) << "no failure box";
  Shell("xdotool windowactivate --sync " + box + " key Escape");
  const auto exitStatus = WaitForExit();
  ASSERT_TRUE(exitStatus) << "Cancel did not end the program";
  EXPECT_EQ(*exitStatus, 0);
}

TEST_F(Host, TheFailureBoxShowsTheThemesWarningSign) {
  testing::X11Display x11;
  ASSERT_TRUE(x11);
  Start(FreePort());
  const std::string box = WaitForFailureBox();
  ASSERT_FALSE(box.empty()) << "no failure box";
  // The theme's sign is orange and yellow; the rest of the box is grey, white, black and blue.
  size_t warm = 0;
  Eventually([&] {  // once painted
    warm = 0;
    for (unsigned long pixel : x11.Pixels(std::stoul(box))) {
      const unsigned red = pixel >> 16, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
      if (red >= 0xD0 && green >= 0x60 && green <= 0xE0 && blue <= 0x90) ++warm;
    }
    return warm >= 100u;
  }, 5s, 100ms);
  EXPECT_GE(warm, 100u) << "no warning sign in the box";
  Shell("xdotool windowactivate --sync " + box + " key Escape");
  EXPECT_TRUE(WaitForExit());
}

TEST_F(Host, APlainHttpServiceElsewhereIsRefused) {
  host_ = std::make_unique<ChildProcess>(std::vector<std::string>{VEXLO_PROGRAM},
                                         std::vector<std::string>{"VEXLO_SERVICE_URL=http://example.com"});
  EXPECT_EQ(host_->Wait(), 2);
}

}  // namespace
}  // namespace vexlo
