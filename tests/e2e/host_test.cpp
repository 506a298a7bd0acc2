// The real program on a virtual display, against test pages served on loopback.
#include "tests/e2e/host_fixture.h"
#include "tests/e2e/x11_window.h"

namespace vexlo {
namespace {

using Host = HostFixture;

// The calls page writes one "type:value" entry per key; the test then waits for the program to
// quit on its own with status 0 and checks that the page's close function left its own "close"
// report before the window went.
TEST_F(Host, PageCallsGetTheirAnswersAndCloseRunsTheCloseFunctionFirst) {
  Start(Serve("calls"));
  // WaitForReport gives nullopt after its 40 s default when the report file never appears, so the
  // dereferences below come only after the ASSERT.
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
  // Each key is compared separately so a failure names it; a key absent from the report reads as
  // an empty string through the map's operator[] and fails.
  for (const auto& [key, value] : expected) EXPECT_EQ((*calls)[key], value) << key;

  const auto exitStatus = WaitForExit();
  ASSERT_TRUE(exitStatus) << "quit did not end the program";
  EXPECT_EQ(*exitStatus, 0);
  // Only 1 s: the program has already exited, so the close report is on disk by now or was never
  // written.
  auto close = WaitForReport("close", 1s);
  ASSERT_TRUE(close) << "QxClose did not run before the window went";
  EXPECT_EQ((*close)["stored-at-close"], "set before quit");
  EXPECT_EQ((*close)["nested-write"], "true");
}

TEST_F(Host, AnUnreachableServiceAsksAndRetryLoadsOnceItIsUp) {
  // FreePort binds port 0 on loopback, reads the port it was given and closes the socket, so
  // nothing listens there and the program's first load fails.
  const int port = FreePort();
  Start(port);
  const std::string box = WaitForFailureBox();
  ASSERT_FALSE(box.empty()) << "no failure box";
  // The server takes that same port only once the failure box is up, so Return on the box retries
  // against a live service.
  Serve("calls", port);
  Shell("xdotool windowactivate --sync " + box + " key Return");
  EXPECT_TRUE(WaitForReport("calls")) << "the page did not load after Retry";
  EXPECT_TRUE(WaitForExit());
}

TEST_F(Host, CancelInTheFailureBoxEndsTheProgram) {
  Start(FreePort());
  const std::string box = WaitForFailureBox();
  ASSERT_FALSE(box.empty()) << "no failure box";
  // Drawing is software only: the host never loads a GL driver (megabytes it would
  // keep for nothing), however GTK is started.
  const std::string maps = ReadFile("/proc/" + std::to_string(host_->pid()) + "/maps");
  // The process's memory map shows every library mapped while the box is up; an empty read would
  // let the driver checks below pass on nothing.
  ASSERT_FALSE(maps.empty());
  // Substrings of the Mesa GLX and EGL loaders, DRI drivers and LLVM; any match in the map text
  // fails the test.
  for (const char* driver : {"libGLX_mesa", "libEGL_mesa", "_dri.so", "libLLVM"}) {
    EXPECT_EQ(maps.find(driver), std::string::npos) << driver << " is loaded";
  }
  // Escape acts as Cancel in the box, and the program must then end with status 0.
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
    // The count restarts on each try, so it reflects one capture of the window and not a sum over
    // tries.
    warm = 0;
    // The window id comes from xdotool as decimal text; each pixel is taken as 0xRRGGBB in its low
    // 24 bits.
    for (unsigned long pixel : x11.Pixels(std::stoul(box))) {
      const unsigned red = pixel >> 16, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
      // Example: 0xF0A020 has red 0xF0, green 0xA0 and blue 0x20, so it counts as warm; light grey
      // 0xF0F0F0 fails the green ceiling of 0xE0.
      if (red >= 0xD0 && green >= 0x60 && green <= 0xE0 && blue <= 0x90) ++warm;
    }
    // At least 100 warm pixels count as the sign; Eventually asks again every 100 ms for up to 5 s
    // while the box paints.
    return warm >= 100u;
  }, 5s, 100ms);
  EXPECT_GE(warm, 100u) << "no warning sign in the box";
  Shell("xdotool windowactivate --sync " + box + " key Escape");
  EXPECT_TRUE(WaitForExit());
}

TEST_F(Host, APlainHttpServiceElsewhereIsRefused) {
  // Started directly rather than through Start, so the only setting is a plain http URL on a host
  // other than loopback; the program must end by itself with status 2.
  host_ = std::make_unique<ChildProcess>(std::vector<std::string>{VEXLO_PROGRAM},
                                         std::vector<std::string>{"VEXLO_SERVICE_URL=http://example.com"});
  EXPECT_EQ(host_->Wait(), 2);
}

// A broken installation is said, not a window left without its page.
TEST_F(Host, WithoutItsEngineModuleItSaysSoAndEnds) {
  // The copy links only webext beside itself, not libvexlo-engine.so, so the engine module is
  // absent next to the program.
  const std::string program = CopyOfTheProgram(temp_.path() + "/program", {"webext"});
  const std::string errors = temp_.path() + "/stderr";
  // The shell execs the program with standard error sent to a file, so the process stays the one
  // host_ watches and its message can be read after exit.
  host_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/bin/sh", "-c", "exec " + program + " 2>" + errors},
      std::vector<std::string>{"VEXLO_SERVICE_URL=http://127.0.0.1:9", "XDG_CONFIG_HOME=" + temp_.path() + "/config",
                               "XDG_DATA_HOME=" + temp_.path() + "/data", "XDG_CACHE_HOME=" + temp_.path() + "/cache"});
  // The program must end with status 1 on its own, and its message must name both the failure and
  // the missing module.
  EXPECT_EQ(WaitForExit(), 1);
  const std::string said = ReadFile(errors);
  EXPECT_NE(said.find("vexlo: cannot load the web engine: "), std::string::npos) << said;
  EXPECT_NE(said.find("libvexlo-engine.so"), std::string::npos) << said;
}

// The program forces X11: on a Wayland session it still runs (through XWayland) and
// says so once on standard error and once in its debug output.
TEST_F(Host, OnAWaylandSessionItSaysOnceThatItRunsThroughXWayland) {
  // One server serves both runs; each run removes the previous launched report and rewrites the
  // paths file with mode=launched before starting.
  const int port = Serve("export");
  const std::string note = "this is a Wayland session: the program runs through XWayland";
  for (const bool wayland : {true, false}) {
    fs::remove(reports_ + "/launched");
    std::ofstream(reports_ + "/paths") << "mode=launched\n";
    std::vector<std::string> environment = {"VEXLO_SERVICE_URL=http://127.0.0.1:" + std::to_string(port),
                                            "XDG_CONFIG_HOME=" + temp_.path() + "/config",
                                            "XDG_DATA_HOME=" + temp_.path() + "/data",
                                            "XDG_CACHE_HOME=" + temp_.path() + "/cache", "G_MESSAGES_DEBUG=vexlo"};
    // Only the first run claims a Wayland session through these two variables; the second run is
    // the control, where the note must not appear at all.
    if (wayland) environment.insert(environment.end(), {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-vexlo-test"});
    const std::string errors = temp_.path() + "/stderr";
    host_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", std::string("exec " VEXLO_PROGRAM " 2>") + errors}, environment);
    ASSERT_TRUE(WaitForReport("launched")) << "the page never reported (wayland " << wayland << ")";
    ASSERT_EQ(WaitForExit(), 0);
    auto count = [&](const std::string& text) {
      int found = 0;
      // Searching again from at + 1 finds every occurrence, so a note printed twice counts 2 and
      // fails the expectation of 1.
      for (size_t at = text.find(note); at != std::string::npos; at = text.find(note, at + 1)) ++found;
      return found;
    };
    EXPECT_EQ(count(ReadFile(errors)), wayland ? 1 : 0) << ReadFile(errors);
    // The note is counted a second time in the captured output, where G_MESSAGES_DEBUG=vexlo lets
    // the program's debug messages through.
    EXPECT_EQ(count(host_->output()), wayland ? 1 : 0) << "in the debug output";
  }
}

// For page authors, the engine's developer tools are opt-in: with them on, the page's
// context menu offers "Inspect Element" as one more item, so it is taller.
TEST_F(Host, TheInspectorIsOptInByCommandLineOrEnvironment) {
  const int port = Serve("export");
  std::ofstream(reports_ + "/paths") << "mode=idle\n";
  struct Case {
    std::string argument, environment;
    bool on;
  };
  // The first case must be the plain one: its menu height is the baseline, which later cases must
  // exceed when on and match when off.
  const Case cases[] = {
      {"", "", false}, {"--inspector", "", true}, {"", "VEXLO_INSPECTOR=1", true}, {"", "VEXLO_INSPECTOR=0", false}};
  std::optional<int> plainHeight;
  for (const Case& c : cases) {
    std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + temp_.path() + "/config",
                                            "XDG_DATA_HOME=" + temp_.path() + "/data",
                                            "XDG_CACHE_HOME=" + temp_.path() + "/cache", "VEXLO_INSPECTOR="};
    if (!c.environment.empty()) environment.push_back(c.environment);
    std::vector<std::string> command = {VEXLO_PROGRAM, "--service-url=http://127.0.0.1:" + std::to_string(port)};
    if (!c.argument.empty()) command.push_back(c.argument);
    host_ = std::make_unique<ChildProcess>(command, environment);
    const std::string pid = std::to_string(host_->pid());
    ASSERT_TRUE(WaitForReport("idle")) << c.argument << c.environment;
    const std::string window = Shell("xdotool search --onlyvisible --pid " + pid + " | head -n1");
    ASSERT_FALSE(window.empty());
    // A right click at 40,40 inside the main window opens the page's context menu.
    Shell("xdotool mousemove --window " + window + " 40 40 click 3");
    // The menu: the program's visible window that is neither the main one nor GTK's 10x10 helper.
    std::string height;
    // Up to 50 tries 100 ms apart, about 5 s, for the menu to map; the shell loop skips the main
    // window, prints the other windows' geometry, keeps the HEIGHT values and drops a height of
    // exactly 10.
    for (int tries = 0; tries < 50 && height.empty(); ++tries) {
      std::this_thread::sleep_for(100ms);
      height = Shell("for w in $(xdotool search --onlyvisible --pid " + pid + "); do [ $w = " + window +
                     " ] || xdotool getwindowgeometry --shell $w; done | sed -n 's/^HEIGHT=//p' | grep -vx 10 | head -n1");
    }
    ASSERT_FALSE(height.empty()) << "no context menu " << c.argument << c.environment;
    // Removing the idle report makes the next case's WaitForReport wait for its own instance
    // instead of finding this one's file.
    host_.reset();
    fs::remove(reports_ + "/idle");
    if (!plainHeight) {
      ASSERT_FALSE(c.on);
      plainHeight = std::stoi(height);
      continue;
    }
    if (c.on) {
      EXPECT_GT(std::stoi(height), *plainHeight) << c.argument << c.environment;
    } else {
      EXPECT_EQ(std::stoi(height), *plainHeight) << c.argument << c.environment;
    }
  }
}

}  // namespace
}  // namespace vexlo
