// The main window as the core sees it: a borderless window with the start-up panel
// above the browser panel. The core computes every rectangle; the view applies it
// with exact pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo::platform {

struct ScreenMetrics {
  int width = 0;            // of the primary screen, in pixels
  int height = 0;
  int workAreaHeight = 0;  // the screen less panels and docks
};

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// The window's client size at start, before any stored or page-set bounds: the view
// opens at it and the core centres it.
inline constexpr int kStartClientWidth = 667;
inline constexpr int kStartClientHeight = 222;

enum class FailureAnswer { Retry, Cancel };

class MainWindowView {
 public:
  virtual ~MainWindowView() = default;

  virtual ScreenMetrics Screen() = 0;
  virtual void MoveTo(int left, int top) = 0;
  // The window never grows taller than this.
  virtual void LimitHeight(int maxHeight) = 0;
  virtual void ShowWindow() = 0;
  // Hidden in the tray, with its taskbar button; RestoreWindow shows it in front again.
  virtual void HideWindow() = 0;
  virtual void RestoreWindow() = 0;
  // For a desktop without a tray: minimized, with its taskbar button; the user's
  // restoring it from the taskbar is reported. ShowWindow and RestoreWindow also bring it back.
  virtual void MinimizeToTaskbar() = 0;

  // The start-up panel's progress label, and freeing the panel (once).
  virtual void SetProgressCaption(const std::u16string& caption) = 0;
  virtual void FreeStartPanel() = 0;

  // The splash: the picture in a borderless window of its size, centred in the work
  // area, transparent where the picture is. Throws when the picture cannot be read.
  virtual void ShowSplash(std::u16string_view picture) = 0;
  virtual void CloseSplash() = 0;
  // While the splash is up the main window stays out of sight (X11 window managers
  // keep windows on the screen, so moving it away does not hide it).
  virtual void KeepOutOfSight(bool outOfSight) = 0;

  // The modal network-failure box with Retry and Cancel and a warning icon.
  virtual FailureAnswer AskRetryOrCancel(const std::u16string& text, const std::u16string& caption) = 0;

  // Destroys the window and ends the program's main loop.
  virtual void DestroyAndQuit() = 0;

  // Geometry. SetBounds returns once the window manager has answered (bounded), and
  // Bounds is the rectangle the window really has (the request when no answer came).
  // Moves and resizes the core did not ask for are reported as events.
  virtual Rect Bounds() = 0;
  virtual void SetBounds(const Rect& bounds) = 0;
  virtual bool IsMaximized() = 0;
  virtual void Maximize() = 0;
  virtual void Unmaximize() = 0;
  virtual void SetKeepAbove(bool above) = 0;

  // The browser panel's rectangle inside the window, and the rounded corners of the
  // window and of the browser panel (an ellipse radius wide and high; 0: square).
  virtual void SetBrowserPanelBounds(const Rect& bounds) = 0;
  virtual void SetCornerShape(int radius) = 0;

  // 0x00BBGGRR, or 0xFF000000 + a system colour index (the theme's matching colour).
  virtual void SetBackgroundColour(uint32_t colour) = 0;

  // A frame the user can drag to resize the window, with a one-pixel border.
  virtual void SetResizeFrame(bool resizable) = 0;

  // Lets the user drag the window with the mouse button that is down; returns when
  // it is released (at once when no button is down).
  virtual void MoveWithMouse() = 0;

  // Focus: the window normally takes none; BringToFront makes it the active window.
  virtual void SetNonActivating() = 0;
  virtual void BringToFront() = 0;

  // The pass-through mouse observer (the mouse hook).
  virtual void SetMouseHook(bool installed) = 0;
};

}  // namespace vexlo::platform
