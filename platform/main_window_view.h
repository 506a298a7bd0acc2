// The main window as the core sees it: a borderless window with the start-up panel
// above the browser panel.
#pragma once

#include <string>

namespace vexlo::platform {

struct ScreenMetrics {
  int width = 0;            // of the primary screen, in pixels
  int height = 0;
  int workAreaHeight = 0;  // the screen less panels and docks
};

enum class FailureAnswer { Retry, Cancel };

class MainWindowView {
 public:
  virtual ~MainWindowView() = default;

  virtual ScreenMetrics Screen() = 0;
  virtual void MoveTo(int left, int top) = 0;
  // The window never grows taller than this.
  virtual void LimitHeight(int maxHeight) = 0;
  virtual void ShowWindow() = 0;

  // The start-up panel's progress label, and freeing the panel (once).
  virtual void SetProgressCaption(const std::u16string& caption) = 0;
  virtual void FreeStartPanel() = 0;

  // The modal network-failure box with Retry and Cancel and a warning icon.
  virtual FailureAnswer AskRetryOrCancel(const std::u16string& text, const std::u16string& caption) = 0;

  // Destroys the window and ends the program's main loop.
  virtual void DestroyAndQuit() = 0;
};

}  // namespace vexlo::platform
