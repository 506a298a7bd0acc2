// A main window that records what the core asks of it, for tests of the core.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/main_window_view.h"

namespace vexlo::testing {

// Keeps in its fields what the core last asked of the window; only bounds, maximize, unmaximize
// and mouse hook calls go into `log`.
struct FakeMainWindowView : platform::MainWindowView {
  platform::ScreenMetrics screen{1366, 768, 740};
  // Stays at (-1, -1) until MoveTo is called.
  std::pair<int, int> position{-1, -1};
  int maxHeight = 0;
  std::u16string progress = u"\u25AA";
  bool startPanel = true;
  bool destroyed = false;
  // One scripted answer is taken from the front for each AskRetryOrCancel, so a test must queue at
  // least as many answers as boxes the core shows.
  std::deque<platform::FailureAnswer> answers;
  int boxes = 0;
  std::u16string boxText, boxCaption;

  // `bounds` holds the rectangle after any windowManager change; `boundsSet` keeps each rectangle
  // as it was asked for.
  platform::Rect bounds{0, 0, 667, 222};
  std::vector<platform::Rect> boundsSet;
  bool maximized = false;
  int keepAboveCalls = 0;
  bool keepAbove = false;
  platform::Rect panel{1, 1, 216, 88};
  int cornerRadius = 0;
  uint32_t colour = 0xFFFFFF;
  bool resizeFrame = false;
  bool nonActivating = false;
  int broughtToFront = 0;
  int moves = 0;
  bool mouseHook = false;
  std::vector<std::string> log;  // mode-relevant calls in order

  platform::ScreenMetrics Screen() override { return screen; }
  void MoveTo(int left, int top) override { position = {left, top}; }
  void LimitHeight(int height) override { maxHeight = height; }
  int shows = 0;
  // ShowWindow and RestoreWindow both clear `hidden` and `minimized`, but only ShowWindow counts
  // `shows` and only RestoreWindow counts `restores`.
  void ShowWindow() override {
    ++shows;
    hidden = false;
    minimized = false;
  }
  bool hidden = false;
  int restores = 0;
  void HideWindow() override { hidden = true; }
  void RestoreWindow() override {
    hidden = false;
    minimized = false;
    ++restores;
  }
  bool minimized = false;
  void MinimizeToTaskbar() override { minimized = true; }
  void SetProgressCaption(const std::u16string& caption) override { progress = caption; }
  void FreeStartPanel() override { startPanel = false; }
  // Records the text and caption of the last box and counts every box shown.
  platform::FailureAnswer AskRetryOrCancel(const std::u16string& text, const std::u16string& caption) override {
    ++boxes;
    boxText = text;
    boxCaption = caption;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void DestroyAndQuit() override { destroyed = true; }
  std::u16string splash;  // the picture shown, empty when none
  bool splashBroken = false;
  // With splashBroken set it throws and `splash` keeps its earlier picture.
  void ShowSplash(std::u16string_view picture) override {
    if (splashBroken) throw std::runtime_error("cannot decode");
    splash = picture;
  }
  void CloseSplash() override { splash.clear(); }
  bool outOfSight = false;
  void KeepOutOfSight(bool away) override { outOfSight = away; }
  platform::Rect Bounds() override { return bounds; }
  // Stands in for a window manager that changes the rectangle asked for.
  std::function<platform::Rect(const platform::Rect&)> windowManager;
  // A windowManager that shrinks the rectangle makes Bounds() return the shrunk one, while
  // boundsSet keeps the one asked for; without one both are the same.
  void SetBounds(const platform::Rect& r) override {
    bounds = windowManager ? windowManager(r) : r;
    boundsSet.push_back(r);
    log.push_back("bounds");
  }
  bool IsMaximized() override { return maximized; }
  void Maximize() override {
    maximized = true;
    log.push_back("maximize");
  }
  void Unmaximize() override {
    maximized = false;
    log.push_back("unmaximize");
  }
  // Counts every call, even one that repeats the current state.
  void SetKeepAbove(bool above) override {
    ++keepAboveCalls;
    keepAbove = above;
  }
  void SetBrowserPanelBounds(const platform::Rect& r) override { panel = r; }
  void SetCornerShape(int radius) override { cornerRadius = radius; }
  void SetBackgroundColour(uint32_t c) override { colour = c; }
  void SetResizeFrame(bool resizable) override { resizeFrame = resizable; }
  void MoveWithMouse() override { ++moves; }
  void SetNonActivating() override { nonActivating = true; }
  void BringToFront() override { ++broughtToFront; }
  // Logs "hook" or "unhook", so a test can check the hook's order against bounds and maximize
  // calls.
  void SetMouseHook(bool installed) override {
    mouseHook = installed;
    log.push_back(installed ? "hook" : "unhook");
  }
};

}  // namespace vexlo::testing
