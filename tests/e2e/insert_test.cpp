// Insert into another application and the two hotkeys, with the real program, a
// real target window, the real clipboard and synthesized keys.
#include "tests/e2e/remote_page.h"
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

// The target application and the page's calls, step by step.
class InsertSteps : public RemotePage {
 protected:
  // Starts a target window with the title; its log of keys and pastes.
  std::string StartTarget(const std::string& title) {
    const std::string log = temp_.path() + "/" + std::to_string(targets_.size()) + ".log";
    targets_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{VEXLO_TARGET_APP, log, title}));
    const std::string window = WaitForWindow(title, 20s);
    EXPECT_FALSE(window.empty()) << title << " did not show";
    windows_.push_back(window);
    return log;
  }
  // Brings a window to the front and pastes there what the clipboard holds now.
  void PasteWithKeys(const std::string& window) {
    Shell("xdotool windowactivate --sync " + window + " && sleep 0.3 && xdotool key ctrl+v");
  }
  // The log's lines, once it has at least the count or the time is up.
  std::vector<std::string> LogLines(const std::string& log, size_t count = 1) {
    std::vector<std::string> lines;
    Eventually([&] { return (lines = Lines(log)).size() >= count; }, 5s);
    return lines;
  }

  std::vector<std::unique_ptr<ChildProcess>> targets_;
  std::vector<std::string> windows_;
};

TEST_F(InsertSteps, TheClassSearchTakesTheTopmostWindow) {
  const std::string first = StartTarget("one - CAD pad"), second = StartTarget("two - CAD pad");
  Start(Serve("remote"));
  ASSERT_EQ(Calls(R"([["QxSet", "target", "1,vexlo-target,x"]])"), std::vector<std::string>{"true"});
  for (const auto& [window, log, text] : {std::tuple{windows_[1], second, "to the second"},
                                          std::tuple{windows_[0], first, "to the first"}}) {
    Shell("xdotool windowactivate --sync " + window);
    EXPECT_EQ(Calls("[[\"QxInsert\", \"" + std::string(text) + "\"]]"), std::vector<std::string>{"true"});
    EXPECT_EQ(LogLines(log).back(), "paste " + std::string(text));
  }
  EXPECT_EQ(Lines(first).size(), 1u);
  EXPECT_EQ(Lines(second).size(), 1u);
}

TEST_F(InsertSteps, EveryKeyOfTheKeyboardCanBeAHotKey) {
  Start(Serve("remote"));
  Grabber other;
  struct Case {
    const char* value;  // show/hide modifiers and key, insert modifiers and key
    KeySym held;        // what another client then cannot grab
    unsigned mask;      // with these modifiers
  };
  constexpr unsigned alt = Mod1Mask;
  const Case cases[] = {
      {"1,192,1,49", XK_grave, alt},         {"3,107,1,49", XK_KP_Add, ControlMask | alt},
      {"1,186,1,49", XK_semicolon, alt},     {"1,81,1,189", XK_minus, alt},
      {"1,187,1,49", XK_equal, alt},         {"1,188,1,49", XK_comma, alt},
      {"1,190,1,49", XK_period, alt},        {"1,191,1,49", XK_slash, alt},
      {"1,219,1,49", XK_bracketleft, alt},   {"1,220,1,49", XK_backslash, alt},
      {"1,221,1,49", XK_bracketright, alt},  {"1,222,1,49", XK_apostrophe, alt},
      {"1,106,1,49", XK_KP_Multiply, alt},   {"1,109,1,49", XK_KP_Subtract, alt},
      {"1,111,1,49", XK_KP_Divide, alt},     {"1,19,1,49", XK_Pause, alt},
      {"2,44,1,49", XK_Print, ControlMask},  // the window manager holds Print and Alt+Print
      {"1,145,1,49", XK_Scroll_Lock, alt},   {"1,93,1,49", XK_Menu, alt},
      {"1,226,1,49", XK_less, alt},          // the key beside the left Shift
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Calls(std::string("[[\"QxSet\", \"hotKey\", \"") + c.value + "\"]]"), std::vector<std::string>{"true"})
        << c.value;
    EXPECT_FALSE(other.Grab(c.held, c.mask)) << c.value << " is not held";
    EXPECT_EQ(Calls(R"([["QxSet", "hotKey", "1,81,1,49"]])"), std::vector<std::string>{"true"});
  }
  // A key this keyboard does not have fails the registration instead of being dropped.
  EXPECT_EQ(Calls(R"([["QxSet", "hotKey", "1,223,1,49"]])"), std::vector<std::string>{"false"});
}

TEST_F(InsertSteps, CtrlCCopiesThePageSelectionWithAnotherApplicationInFront) {
  const std::string log = StartTarget("copy - CAD pad");
  Start(Serve("remote"));
  ASSERT_EQ(Calls(R"([["selectText"]])"), std::vector<std::string>{"copied from the page ü"});
  Shell("xdotool windowactivate --sync " + windows_[0]);
  ASSERT_EQ(Calls(R"([["QxForm", "CtrlC"]])"), std::vector<std::string>{"undefined"});
  std::this_thread::sleep_for(500ms);  // the browser copies once the page's call has returned
  PasteWithKeys(windows_[0]);
  EXPECT_EQ(LogLines(log), std::vector<std::string>{"paste copied from the page ü"}) << "the copy went elsewhere";
}

TEST_F(InsertSteps, TheLastTextOutlivesTheProgramWithAClipboardManager) {
  const std::string log = StartTarget("keep - CAD pad");
  ChildProcess keeper({VEXLO_CLIPBOARD_KEEPER, temp_.path() + "/kept"});
  ASSERT_EQ(keeper.ReadLine(), "ready");
  Start(Serve("remote"));
  ASSERT_EQ(Calls(R"([["QxInsert", "kept é after exit"]])"), std::vector<std::string>{"true"});
  ASSERT_EQ(LogLines(log), std::vector<std::string>{"paste kept é after exit"});
  Send(R"([["QxForm", "quit"]])");
  ASSERT_TRUE(WaitForExit(20s)) << "the program did not quit";
  EXPECT_EQ(ReadFile(temp_.path() + "/kept"), "kept é after exit");
  PasteWithKeys(windows_[0]);
  EXPECT_EQ(LogLines(log, 2).back(), "paste kept é after exit");
}

}  // namespace
}  // namespace vexlo
