// What crosses the bridge, and who may use it: exact texts, calls that fail before
// they reach the host, documents of the service's origin only.
#include "tests/e2e/host_fixture.h"

namespace vexlo {
namespace {

using Bridge = HostFixture;

TEST_F(Bridge, TextsCrossExactlyAndOnlyTheServicesOwnDocumentsGetTheBridge) {
  const std::string marker = temp_.path() + "/ran";
  const std::string nulMarker = temp_.path() + "/nul-ran";
  std::ofstream(reports_ + "/paths") << "marker=" << marker << "\nnulMarker=" << nulMarker << "\n";
  Start(Serve("bridge"));
  auto report = WaitForReport("bridge", 90s);
  ASSERT_TRUE(report) << "the page never reported";

  Report expected = {
      {"version-nul", "undefined"},  // not the "version" verb
      {"nul-name", "false"},         // a file name with NUL fails the write
      {"nul-parameter", "-1"},
      {"throw-write", "throws:boom"},
      {"throw-write-kept", "keep"},
      {"throw-reg", "throws:boom"},
      {"throw-reg-kept", "same"},
      {"throw-shell", "throws:boom"},
      {"args-65", "throws:QxForm takes 1 argument, not 65"},
      {"after-65", "2013.23"},
      {"frame-probe.html", "service,object,true"},
      {"frame-probe.html?sandboxed", "opaque,undefined"},
      {"frame-probe-policy.html", "opaque,undefined"},
      {"leak-probe.html", "[yes]"},
      {"leak-probe.html?sandboxed", "[]"},
      {"leak-probe-policy.html", "[]"},
  };
  for (const char* text :
       {"nul", "high", "low", "range", "separator", "hash-end", "only-nul", "scrambles-to-nul", "big"}) {
    expected[std::string("reg-") + text] = "true,same";
    expected[std::string("file-") + text] = "true,same";
  }
  // The data files' format scrambles up to the first NUL, and this unit becomes one.
  expected["file-scrambles-to-nul"] = "true,differs at 1 (3 of 3 units)";
  for (const auto& [key, value] : expected) EXPECT_EQ((*report)[key], value) << key;
  EXPECT_TRUE((*report)["throw-symbol"].starts_with("throws:")) << (*report)["throw-symbol"];  // the engine's wording

  EXPECT_FALSE(fs::exists(temp_.path() + "/data/QxVLO/nul")) << "a name cut at its NUL was written";
  EXPECT_TRUE(fs::exists(temp_.path() + "/data/QxVLO/precious.txt"));
  EXPECT_FALSE(fs::exists(marker)) << "a call whose argument threw ran the program";
  EXPECT_FALSE(fs::exists(nulMarker)) << "an argument cut at its NUL ran the program";
  EXPECT_TRUE(WaitForExit());
}

TEST_F(Bridge, CallsAndAnswersTooLargeForTheBridgeAreExceptionsAndTheBridgeStaysUp) {
  // A data file whose text is more than a frame can carry (300 M units, 600 MB as UTF-16).
  fs::create_directories(temp_.path() + "/data/QxVLO");
  {
    std::ofstream huge(temp_.path() + "/data/QxVLO/huge.txt", std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 300; ++i) huge << block;
  }
  Start(Serve("limits"));
  auto report = WaitForReport("limits", 120s);
  fs::remove(temp_.path() + "/data/QxVLO/huge.txt");
  ASSERT_TRUE(report) << "the page never reported";
  const Report expected = {
      {"answer-too-large", "throws:the answer is too large for the bridge"},
      {"after-answer", "number:2013.23"},
      {"argument-too-large", "throws:window.external: the arguments are too large"},
      {"after-argument", "number:2013.23"},
      {"stored", "string:0"},  // nothing was stored
  };
  for (const auto& [key, value] : expected) EXPECT_EQ((*report)[key], value) << key;
  EXPECT_TRUE(WaitForExit());
}

TEST_F(Bridge, AServiceDocumentThatItsResponseSandboxesIsNotTheService) {
  Start(Serve("sandboxed"));
  auto top = WaitForReport("top");
  ASSERT_TRUE(top) << "the sandboxed document did not report";
  EXPECT_EQ((*top)["origin"], "null");
  EXPECT_EQ((*top)["external"], "undefined");
  // Nor does the host take it for the service's page: it cannot read its settings.
  const std::string box = WaitForFailureBox();
  ASSERT_FALSE(box.empty()) << "no failure box";
  Shell("xdotool windowactivate --sync " + box + " key Escape");
  EXPECT_TRUE(WaitForExit());
}

TEST_F(Bridge, ALostConnectionIsMadeAgainAtTheNextCall) {
  Start(Serve("reconnect"));
  auto first = WaitForReport("first");
  ASSERT_TRUE(first) << "the page never reported";
  ASSERT_EQ((*first)["version"], "2013.23");
  // The program's end of the web process's connection, shut down as a lost link would be.
  const std::string pid = std::to_string(host_->pid());
  const std::string fd = Shell("ss -xpH state established | grep 'bridge.sock' | grep -o 'pid=" + pid +
                               ",fd=[0-9]*' | head -n1 | cut -d= -f3");
  ASSERT_FALSE(fd.empty()) << "no bridge connection found";
  Shell("gdb -p " + pid + " -batch -ex 'call (int)shutdown(" + fd + ", 2)' >/dev/null 2>&1; echo");
  std::ofstream(reports_ + "/cut") << "now\n";
  auto after = WaitForReport("after");
  ASSERT_TRUE(after) << "the page did not go on";
  EXPECT_EQ((*after)["version"], "2013.23");
  EXPECT_EQ((*after)["loads"], "1") << "the page was loaded again instead";
  EXPECT_TRUE(WaitForExit());
  EXPECT_TRUE(WaitForReport("close", 1s)) << "the host cannot call the page over the new connection";
  // The same web process connected twice: the cut happened and was mended.
  std::map<std::string, int> connections;
  std::istringstream output(host_->output());
  for (std::string line; std::getline(output, line);) {
    const size_t at = line.find("web process ");
    if (at != std::string::npos && line.find(": connected to the host: yes") != std::string::npos) {
      ++connections[line.substr(at + 12, line.find(':', at) - at - 12)];
    }
  }
  int most = 0;
  for (const auto& [pid, count] : connections) most = std::max(most, count);
  EXPECT_EQ(most, 2) << "no web process connected again";
}

TEST_F(Bridge, ACloseFunctionThatNeverReturnsDoesNotKeepTheProgramFromQuitting) {
  Start(Serve("stuck"));
  ASSERT_TRUE(WaitForReport("close-entered")) << "the page's close function never ran";
  const auto exitStatus = WaitForExit(40s);
  ASSERT_TRUE(exitStatus) << "the program waits for the page for good";
  EXPECT_EQ(*exitStatus, 0);
}

TEST_F(Bridge, ACrashedWebProcessIsReplacedThreeTimesAMinuteThenTheUserIsAsked) {
  // The program's own web processes, by their ids: as a crash ends them.
  auto crash = [&] {
    const std::string pids = Shell("pgrep -d ' ' -P " + std::to_string(host_->pid()) + " -f WebKitWebProcess");
    ASSERT_FALSE(pids.empty()) << "no web process";
    Shell("kill -KILL " + pids);
  };
  auto setMode = [&](const std::string& mode) { std::ofstream(reports_ + "/mode") << mode << "\n"; };
  setMode("idle");
  Start(Serve("crash"));
  // Idle, in the middle of a 50 MB write, of a 50 MB read, of a 50 MB download.
  std::string current = "idle";
  for (const std::string next : {"write", "read", "download", ""}) {
    auto loaded = WaitForReport("loaded", 60s);
    ASSERT_TRUE(loaded) << "the page did not load again before the crash that leads to " << next;
    EXPECT_EQ((*loaded)["version"], "2013.23") << "the bridge is down";
    fs::remove(reports_ + "/loaded");
    if (current != "idle") {
      ASSERT_TRUE(WaitForReport("busy", 60s)) << "the page did not start to " << current;
      fs::remove(reports_ + "/busy");
      std::this_thread::sleep_for(500ms);  // well inside the page's stream of 50 MB calls
    }
    setMode(next);
    crash();
    current = next;
  }
  const std::string box = WaitForFailureBox();  // once the download in progress has ended
  ASSERT_FALSE(box.empty()) << "a fourth crash within the minute did not ask the user";
  EXPECT_FALSE(fs::exists(reports_ + "/loaded"));
  Shell("xdotool windowactivate --sync " + box + " key Escape");
  const auto exitStatus = WaitForExit();
  ASSERT_TRUE(exitStatus) << "Cancel did not end the program";
  EXPECT_EQ(*exitStatus, 0);
}

TEST_F(Bridge, QuitAfterComingBackFromAnotherOriginRunsTheCloseFunction) {
  Start(Serve("back"));
  auto back = WaitForReport("back");
  ASSERT_TRUE(back) << "the page did not come back";
  EXPECT_EQ((*back)["restored"], "cache") << "not the back/forward cache case";
  EXPECT_EQ((*back)["version"], "2013.23");
  const auto exitStatus = WaitForExit();
  ASSERT_TRUE(exitStatus) << "quit did not end the program";
  EXPECT_TRUE(WaitForReport("close", 1s)) << "QxClose did not run at quit";
}

}  // namespace
}  // namespace vexlo
