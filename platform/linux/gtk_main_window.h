// The main window on GTK3/X11: borderless, with the start-up panel (picture, "X",
// progress label) above the browser panel.
//
// Implements: exact placement, the start-up panel and its progress, the
// network-failure box, destroy-and-quit. Window shapes, modes and pinning come with
// the display-mode work.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "platform/main_window_view.h"

namespace vexlo::linux_backend {

class GtkMainWindow : public platform::MainWindowView {
 public:
  // onCloseRequest: the window manager asks the window to close.
  GtkMainWindow(std::function<void()> onCloseRequest, std::function<void()> onShow);
  ~GtkMainWindow() override;

  // Puts the browser widget into the browser panel.
  void SetBrowserWidget(GtkWidget* browser);
  GtkWindow* Window() const { return GTK_WINDOW(window_); }

  platform::ScreenMetrics Screen() override;
  void MoveTo(int left, int top) override;
  void LimitHeight(int maxHeight) override;
  void ShowWindow() override;
  void SetProgressCaption(const std::u16string& caption) override;
  void FreeStartPanel() override;
  platform::FailureAnswer AskRetryOrCancel(const std::u16string& text, const std::u16string& caption) override;
  void DestroyAndQuit() override;

 private:
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean DrawStartPicture(GtkWidget* widget, cairo_t* cr, gpointer);

  std::function<void()> onCloseRequest_;
  std::function<void()> onShow_;
  GtkWidget* window_ = nullptr;
  GtkWidget* client_ = nullptr;  // lays the panels out at exact pixels and clips them
  GtkWidget* pnlWeb_ = nullptr;
  GtkWidget* pnlStart_ = nullptr;
  GtkWidget* lbLoad_ = nullptr;
};

}  // namespace vexlo::linux_backend
