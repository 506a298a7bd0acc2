// Insert into another application and the two hotkeys, with the real program, a
// real target window, the real clipboard and synthesized keys.
#include "tests/e2e/host_fixture.h"
// Xlib's macros after gtest's headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vexlo {
namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Another X client holding a key combination.
class Grabber {
 public:
  Grabber() : display_(XOpenDisplay(nullptr)) {}
  ~Grabber() { XCloseDisplay(display_); }
  // Grabs keysym with the modifiers; false when someone else holds it.
  bool Grab(KeySym keysym, unsigned modifiers) {
    failed_ = false;
    auto previous = XSetErrorHandler([](Display*, XErrorEvent*) {
      failed_ = true;
      return 0;
    });
    XGrabKey(display_, XKeysymToKeycode(display_, keysym), modifiers, DefaultRootWindow(display_), False,
             GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return !failed_;
  }

 private:
  Display* display_;
  static inline bool failed_ = false;
};

class InsertInto : public HostFixture {
 protected:
  // Everything the target recorded since the last call.
  std::vector<std::string> TargetGot() {
    std::this_thread::sleep_for(400ms);  // the last keys are on their way
    auto lines = Lines(targetLog_);
    std::vector<std::string> fresh(lines.begin() + std::min(seen_, lines.size()), lines.end());
    seen_ = lines.size();
    return fresh;
  }
  void Go(const std::string& step) { std::ofstream(reports_ + "/go-" + step) << ""; }
  std::string Step(const std::string& step, std::chrono::seconds limit = 40s) {
    auto report = WaitForReport(step, limit);
    EXPECT_TRUE(report) << "no step " << step;
    std::ifstream in(reports_ + "/" + step);
    std::string body;
    std::getline(in, body);
    return body;
  }

  std::string targetLog_ = temp_.path() + "/target.log";
  size_t seen_ = 0;
};

TEST_F(InsertInto, EveryModeTargetAndHotKey) {
  ChildProcess target({VEXLO_TARGET_APP, targetLog_, "drawing.dwg - CAD pad"});
  const std::string targetWindow = WaitForWindow("CAD pad", 20s);
  ASSERT_FALSE(targetWindow.empty()) << "the target did not show";
  Grabber other;
  ASSERT_TRUE(other.Grab(XK_k, ControlMask | Mod1Mask)) << "Ctrl+Alt+K should be free";

  Start(Serve("insert"));
  EXPECT_EQ(Step("single"), "true");
  EXPECT_EQ(TargetGot(), (std::vector<std::string>{"paste grüße 😀"}));
  Go("single");

  EXPECT_EQ(Step("line"), "true");
  EXPECT_EQ(TargetGot(), (std::vector<std::string>{"key Escape", "key alt+i", "key alt+r", "key Home",
                                                   "paste x\\ty\\tü", "key Down"}));
  Go("line");

  EXPECT_EQ(Step("point"), "true");
  EXPECT_EQ(TargetGot(), (std::vector<std::string>{"key Escape", "paste a", "key Tab", "key Tab", "paste b", "key Tab",
                                                   "key Left", "key Left", "key Left", "key Down"}));
  Go("point");

  EXPECT_EQ(Step("point20", 240s), "true");  // 400 fields, each paste waited for
  std::vector<std::string> expected;
  for (int round = 0; round < 20; ++round) {
    expected.push_back("key Escape");
    for (int i = 1; i <= 20; ++i) {
      expected.push_back("paste f" + std::to_string(i));
      expected.push_back("key Tab");
    }
    for (int i = 0; i < 20; ++i) expected.push_back("key Left");
    expected.push_back("key Down");
  }
  const auto got = TargetGot();
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& l) { return l.starts_with("paste"); }), 400);
  EXPECT_TRUE(got == expected) << "fields lost, doubled or out of order (" << got.size() << " lines)";
  Go("point20");

  EXPECT_EQ(Step("class"), "true");
  EXPECT_EQ(TargetGot(), (std::vector<std::string>{"paste by class"}));
  Go("class");

  EXPECT_EQ(Step("foreground"), "true");
  EXPECT_EQ(TargetGot(), (std::vector<std::string>{"paste in front"}));
  Shell("xdotool windowminimize --sync " + targetWindow);
  Go("foreground");

  EXPECT_EQ(Step("minimized"), "true");
  EXPECT_EQ(TargetGot(), (std::vector<std::string>{"paste restored"}));
  Go("minimized");

  EXPECT_EQ(Step("none"), "false");
  EXPECT_TRUE(TargetGot().empty());
  Go("none");

  // The host in front: the insert hotkey calls the page's QxInsert, also with the locks on.
  EXPECT_EQ(Step("focus"), "focused");
  std::this_thread::sleep_for(300ms);
  Shell("xdotool key alt+1");
  EXPECT_EQ(Step("hotkey-insert-1"), "true");
  EXPECT_EQ(TargetGot(), (std::vector<std::string>{"paste from the hotkey 1"}));
  Go("focus");
  EXPECT_EQ(Step("focus-again"), "focused");
  Shell("xdotool key Caps_Lock Num_Lock");
  std::this_thread::sleep_for(300ms);
  Shell("xdotool key alt+1");
  EXPECT_EQ(Step("hotkey-insert-2"), "true");
  Shell("xdotool key Caps_Lock Num_Lock");
  EXPECT_EQ(TargetGot(), (std::vector<std::string>{"paste from the hotkey 2"}));
  Go("focus-again");

  EXPECT_EQ(Step("taken"), "false");  // Ctrl+Alt+K is held by another client
  Go("taken");
  // New combinations release the old ones at once, while the program runs on.
  EXPECT_EQ(Step("moved"), "true");
  EXPECT_TRUE(other.Grab(XK_q, Mod1Mask)) << "Alt+Q is still held";
  EXPECT_TRUE(other.Grab(XK_1, Mod1Mask)) << "Alt+1 is still held";
  EXPECT_FALSE(other.Grab(XK_w, Mod1Mask)) << "Alt+W is not held";
  Go("moved");
}

}  // namespace
}  // namespace vexlo
