// The page inside the engine: its scroll bars, the windows and downloads it opens, its
// timers while the window is hidden.
#include <algorithm>

#include "tests/e2e/host_fixture.h"
#include "tests/e2e/x11_window.h"

namespace vexlo {
namespace {

using testing::X11Display;

// Adds an X11 connection and two polling helpers to HostFixture. When time runs out, both helpers
// return whatever they last saw, so each caller checks the result itself.
class PageInEngine : public HostFixture {
 protected:
  // The lines of a file once it has at least that many (bounded).
  std::vector<std::string> WaitForLines(const std::string& path, size_t count) {
    std::vector<std::string> lines;
    // Eventually reruns this every 100ms for up to 15s. The vector is cleared on each pass so that
    // a file read twice does not collect its lines twice. With a count of 0 the first read already
    // satisfies it, which turns the call into a one-off snapshot of the file.
    Eventually([&] {
      lines.clear();
      std::istringstream in(ReadFile(path));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return lines.size() >= count;
    }, 15s, 100ms);
    // After a timeout these are the lines of the last read, which may be fewer than count.
    return lines;
  }

  std::optional<::Window> WaitForHostWindow(const std::string& title) {
    std::optional<::Window> window;
    // Matching on the host's pid as well as the title keeps a same-titled window of another
    // process from being taken. The assignment inside the lambda keeps the result of the last
    // lookup.
    Eventually([&] { return (window = x11_.FindWindow(host_->pid(), title)).has_value(); }, 10s);
    return window;
  }

  X11Display x11_;
};

TEST_F(PageInEngine, OnlyTheTopDocumentLosesItsScrollBars) {
  Start(Serve("scrollbars"));
  auto report = WaitForReport("scrollbars");
  ASSERT_TRUE(report) << "the page never reported";
  // The values are compared as the strings the page reported. The top document alone is expected
  // at 0, while the element and the frame keep a 20-wide bar.
  EXPECT_EQ((*report)["top"], "0") << "the top document shows a scroll bar";
  EXPECT_EQ((*report)["list"], "20") << "an element's own scroll bar";
  EXPECT_EQ((*report)["frameBar"], "20") << "a frame's scroll bar";
  EXPECT_EQ((*report)["frameScrolled"], "500");
  EXPECT_EQ((*report)["frameOverflow"], "visible");
}

TEST_F(PageInEngine, NewWindowsStayInTheHostOrGoToTheDesktopAndDownloadsAskWhere) {
  // Windows are found and their frames read through this display, so the test stops here without
  // one.
  ASSERT_TRUE(x11_);
  // The desktop's default handler for web and mail addresses records what it is given.
  const std::string handed = reports_ + "/handed";
  const std::string handler = temp_.path() + "/handler.sh";
  // The script appends its first argument to handed, one address per line, so each hand-off can be
  // counted later.
  std::ofstream(handler) << "#!/bin/sh\necho \"$1\" >> '" << handed << "'\n";
  // owner_all replaces the file's permissions, making the script executable by its owner.
  fs::permissions(handler, fs::perms::owner_all);
  fs::create_directories(temp_.path() + "/data/applications");
  fs::create_directories(temp_.path() + "/config");
  std::ofstream(temp_.path() + "/data/applications/vexlo-test-handler.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test handler\nExec=" << handler
      << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/ftp;\n";
  std::ofstream mimeApps(temp_.path() + "/config/mimeapps.list");
  mimeApps << "[Default Applications]\n";
  for (const char* scheme : {"http", "https", "mailto", "ftp"}) {
    mimeApps << "x-scheme-handler/" << scheme << "=vexlo-test-handler.desktop\n";
  }
  // Closing flushes the list to disk before the host starts and reads it.
  mimeApps.close();

  // The port is chosen first so that the address written below names the same server the page is
  // served from.
  const int port = FreePort();
  const std::string other = "http://localhost:" + std::to_string(port) + "/apps/vlo/second.html";
  std::ofstream(reports_ + "/addresses") << other << "\nmailto:someone@example.com\n";
  // GTK_USE_PORTAL=0 keeps GTK's own file chooser, a window of the process that xdotool can find
  // by title below.
  Start(Serve("windows", port), {"GTK_USE_PORTAL=0"});

  auto report = WaitForReport("windows");
  ASSERT_TRUE(report) << "the page never reported";
  EXPECT_EQ((*report)["blank"], "true") << "window.open gave no window";
  EXPECT_EQ((*report)["blankExternal"], "undefined");
  EXPECT_EQ((*report)["second"], "true");
  // These two are null here and turn up in handed below. So an address that window.open does not
  // open in the host is expected to reach the desktop handler instead.
  EXPECT_EQ((*report)["other"], "null");
  EXPECT_EQ((*report)["mail"], "null");
  EXPECT_EQ((*report)["refused"], "null");
  EXPECT_EQ((*report)["external"], "object");

  auto second = WaitForReport("second");
  ASSERT_TRUE(second) << "the service's page in a new window did not load";
  EXPECT_EQ((*second)["external"], "undefined");
  EXPECT_EQ((*second)["opener"], "true");

  // Both are windows of the host, with the window manager's frame.
  for (const char* title : {"written popup", "second window"}) {
    const auto window = WaitForHostWindow(title);
    ASSERT_TRUE(window) << "no window titled " << title;
    const auto extents = x11_.FrameExtents(*window);
    ASSERT_EQ(extents.size(), 4u) << title;
    // Frame extents follow the EWMH order left, right, top, bottom, so index 2 is the top; a
    // positive value means the window manager drew a title bar.
    EXPECT_GT(extents[2], 0) << title << " has no title bar";
  }

  auto lines = WaitForLines(handed, 2);
  // The handler may get the addresses in either order. Sorting puts "http..." before "mailto...",
  // the order of the expected vector.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{other, "mailto:someone@example.com"}));

  // A download asks where to save, then the engine writes the file there.
  const std::string target = temp_.path() + "/saved/data copy.bin";
  fs::create_directories(temp_.path() + "/saved");
  // The empty go-download file is the page's signal to start the download.
  std::ofstream(reports_ + "/go-download") << "";
  // The anchors match only the exact title; an empty string means no such window appeared.
  const std::string dialog = WaitForWindow("^Save File$");
  ASSERT_FALSE(dialog.empty()) << "no save dialog";
  std::this_thread::sleep_for(500ms);
  // ctrl+a selects the suggested name so the typed path replaces it. The path contains a space,
  // hence the single quotes for the shell.
  Shell("xdotool windowactivate --sync " + dialog + " key ctrl+a type --delay 20 '" + target + "'");
  Shell("xdotool key Return");
  std::string bytes;
  Eventually([&] { return (bytes = ReadFile(target)).size() >= 3000; }, 10s);
  // The wait stops at 3000 bytes or more, so this catches a file that is too long as well as one
  // that is too short.
  ASSERT_EQ(bytes.size(), 3000u) << "the download was not saved where the dialog said";
  // Byte i must equal i % 251. For example, byte 251 is 0 and byte 2999 is 238.
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(static_cast<unsigned char>(bytes[i]), i % 251) << "byte " << i;
  // A count of 0 returns after the first read. Still exactly two lines means the download sent
  // nothing to the handler.
  EXPECT_EQ(WaitForLines(handed, 0).size(), 2u) << "something else reached the desktop";
}

TEST_F(PageInEngine, ATimerKeepsItsRateWhileTheWindowIsHidden) {
  Start(Serve("timers"));
  auto report = WaitForReport("timers");
  ASSERT_TRUE(report) << "the page never reported (was it ever hidden?)";
  // "hidden" among the reported states shows that the page really was hidden during the count.
  EXPECT_NE((*report)["states"].find("hidden"), std::string::npos);
  // About 30 ticks in three seconds; a throttled page gets about 3.
  EXPECT_GE(std::stoi((*report)["ticks"]), 20);
}

}  // namespace
}  // namespace vexlo
