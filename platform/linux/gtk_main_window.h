// The main window on GTK3/X11: borderless, with the start-up panel (picture, "X",
// progress label) above the browser panel.
//
// Implements: exact placement and sizing whatever the children ask for, the
// start-up panel and its progress, the network-failure box, maximizing (waiting,
// bounded, for the window manager), keep-above, rounded corners as X11 shapes, the
// window colour (system colours from the GTK theme), the resize frame, the mouse
// drag of the move verb, a window that takes no focus until asked, and the
// pass-through mouse observer, the splash (per-pixel alpha with a compositor; without
// one, blended once over a capture of what is behind it and shaped where the picture
// is not fully transparent).
// Geometry: X11 carries out moves and resizes late, after the window manager has had
// its say; a change the host asks for waits (bounded) for that answer, and Bounds is
// what X11 reported. Changes the host did not ask for are reported as events.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/main_window_view.h"

namespace vexlo::linux_backend {

class GtkMainWindow : public platform::MainWindowView {
 public:
  // What the window tells its owner; until Connect, nothing is told.
  struct Events {
    std::function<void()> closeRequest = [] {};        // the window manager asks the window to close
    std::function<void()> shown = [] {};               // the window became visible
    std::function<void(int, int)> moved = [](int, int) {};  // moved without the core asking
    std::function<void()> resized = [] {};             // resized without the core asking
    std::function<void()> restoredFromTaskbar = [] {}; // the user restored it after MinimizeToTaskbar
  };
  GtkMainWindow();
  void Connect(Events events) { events_ = std::move(events); }
  ~GtkMainWindow() override;

  // Puts the browser widget into the browser panel, also once the window is shown.
  void SetBrowserWidget(GtkWidget* browser);
  // Runs the main loop until the start-up panel has been painted, at most a second;
  // at once when the window is kept out of sight or has been closed.
  void WaitUntilStartPanelPainted();
  // Whether the window has gone for good (DestroyAndQuit).
  bool Closed() const { return window_ == nullptr; }
  // The mouse button, place and time of the last press on the page, for the move verb.
  void NotePress(const GdkEventButton& press);
  GtkWindow* Window() const { return GTK_WINDOW(window_); }

  platform::ScreenMetrics Screen() override;
  void MoveTo(int left, int top) override;
  void LimitHeight(int maxHeight) override;
  void ShowWindow() override;
  void HideWindow() override;
  void RestoreWindow() override;
  void MinimizeToTaskbar() override;
  void SetProgressCaption(const std::u16string& caption) override;
  void FreeStartPanel() override;
  platform::FailureAnswer AskRetryOrCancel(const std::u16string& text, const std::u16string& caption) override;
  void DestroyAndQuit() override;
  void ShowSplash(std::u16string_view picture) override;
  void CloseSplash() override;
  void KeepOutOfSight(bool outOfSight) override;
  platform::Rect Bounds() override { return known_; }
  void SetBounds(const platform::Rect& bounds) override;
  bool IsMaximized() override { return maximized_; }
  void Maximize() override;
  void Unmaximize() override;
  void SetKeepAbove(bool above) override;
  void SetBrowserPanelBounds(const platform::Rect& bounds) override;
  void SetCornerShape(int radius) override;
  void SetBackgroundColour(uint32_t colour) override;
  void SetResizeFrame(bool resizable) override;
  void MoveWithMouse() override;
  void SetNonActivating() override;
  void BringToFront() override;
  void SetMouseHook(bool installed) override;

 private:
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnFramePress(GtkWidget*, GdkEventButton* event, gpointer self);
  // After the page has drawn: the window's background outside the panel's rounded corners.
  static gboolean PaintPanelCorners(GtkWidget* panel, cairo_t* cr, gpointer self);
  static gboolean DrawStartPicture(GtkWidget* widget, cairo_t* cr, gpointer);
  // Runs the main loop until done() holds or the time is up.
  template <typename Done>
  void WaitUntil(Done done, int milliseconds);
  // Makes a request of the window manager and, when an answer is due, waits (bounded)
  // until it has reported, settled() holds, and the answer is expected() or no more
  // reports come for a moment. What X11 reports meanwhile is the window's rectangle.
  template <typename Request, typename Expected, typename Settled>
  void AwaitWindowManager(Request request, Expected expected, Settled settled, bool answered);
  bool AnyButtonDown();
  guint32 ServerTime();

  Events events_;
  platform::Rect known_{0, 0, 667, 222};
  int configures_ = 0;        // reports from X11 since the last request
  gint64 lastConfigure_ = 0;  // when the last one came
  bool absorbing_ = false;    // while waiting for the answer to the host's own request
  bool maximized_ = false;
  bool hidden_ = false;     // by HideWindow
  bool minimized_ = false;  // by MinimizeToTaskbar, until it is restored
  bool resizable_ = false;
  bool nonActivating_ = false;
  bool mouseHook_ = false;
  int radius_ = 0;
  GdkEventButton lastPress_{};
  GtkCssProvider* colour_ = nullptr;
  GtkWidget* splash_ = nullptr;
  bool outOfSight_ = false;
  GtkWidget* window_ = nullptr;
  gulong firstPaint_ = 0;  // the handler that notes the start-up panel's first paint
  bool startPanelPainted_ = false;
  GtkWidget* client_ = nullptr;  // lays the panels out at exact pixels and clips them
  GtkWidget* pnlWeb_ = nullptr;
  GtkWidget* pnlStart_ = nullptr;
  GtkWidget* lbLoad_ = nullptr;
};

}  // namespace vexlo::linux_backend
