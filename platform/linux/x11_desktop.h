// Other applications on an X11 desktop, through EWMH, XTest and the GTK clipboard.
//
// Implements: the title search down the stacking order (_NET_CLIENT_LIST_STACKING,
// _NET_WM_NAME else WM_NAME), the class search (both parts of WM_CLASS, case
// ignored), the active window, maximizing and activating with a bounded wait for the
// window manager, the CLIPBOARD as UTF-8 text with a bounded wait until the target
// has fetched it, synthesized keys (XTest) and releasing modifiers the user holds.
#pragma once

#include <gtk/gtk.h>

#include "platform/desktop.h"

namespace vexlo::linux_backend {

class X11Desktop : public platform::Desktop {
 public:
  explicit X11Desktop(GtkWidget* ownWindow) : own_(ownWindow) {}

  platform::WindowId FindWindowByTitle(std::u16string_view text) override;
  platform::WindowId FindWindowByClass(std::u16string_view name) override;
  platform::WindowId ForegroundWindow() override;
  platform::WindowId OwnWindow() override;
  void ShowMaximizedAndActivate(platform::WindowId window) override;
  void SetClipboard(std::u16string_view text) override;
  void ReleaseHeldModifiers() override;
  void SendKey(platform::VirtualKey key, bool down) override;
  void WaitForPaste() override;
  void Pause(int milliseconds) override;

 private:
  static void GetClipboard(GtkClipboard*, GtkSelectionData* data, guint, gpointer self);
  template <typename Done>
  void WaitUntil(Done done, int milliseconds);

  GtkWidget* own_;
  std::string clipboardText_;
  unsigned fetches_ = 0;       // how often a target took the clipboard
  unsigned fetchesSeen_ = 0;   // up to the last paste that was waited for
};

}  // namespace vexlo::linux_backend
