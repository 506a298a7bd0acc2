// Other applications on an X11 desktop, through EWMH, XTest and the GTK clipboard.
//
// Implements: the title and class searches down the stacking order
// (_NET_CLIENT_LIST_STACKING; _NET_WM_NAME else WM_NAME; both parts of WM_CLASS, case
// ignored), the active window, maximizing and activating with a bounded wait for the
// window manager, the CLIPBOARD as UTF-8 text with a bounded wait until the target
// has fetched it after the paste keys, handed to the clipboard manager at exit,
// synthesized keys (XTest, every key x11_keys.h maps), a _NET_WM_PING round trip
// after keys to a target that supports it, and releasing modifiers the user holds.
// Cannot: learn when a target has finished applying a paste or a key; the ping says
// only that it has read them, the rest is the settle time of its key profile.
#pragma once

#include <gtk/gtk.h>

#include "platform/desktop.h"

namespace vexlo::linux_backend {

class X11Desktop : public platform::Desktop {
 public:
  explicit X11Desktop(GtkWidget* ownWindow) : own_(ownWindow) {}
  ~X11Desktop() override;

  platform::WindowId FindWindowByTitle(std::u16string_view text) override;
  platform::WindowId FindWindowByClass(std::u16string_view name) override;
  std::vector<std::u16string> WindowClass(platform::WindowId window) override;
  platform::WindowId ForegroundWindow() override;
  platform::WindowId OwnWindow() override;
  void ShowMaximizedAndActivate(platform::WindowId window) override;
  void SetClipboard(std::u16string_view text) override;
  void ReleaseHeldModifiers() override;
  bool HasKey(platform::VirtualKey key) override;
  void SendKey(platform::VirtualKey key, bool down) override;
  void ExpectPaste() override;
  void WaitForPaste(platform::WindowId target, int settleMs) override;
  void WaitForKeys(platform::WindowId target, int settleMs) override;
  bool WaitForFocus(platform::WindowId window) override;
  void Pause(int milliseconds) override;

 private:
  static void GetClipboard(GtkClipboard*, GtkSelectionData* data, guint, gpointer self);
  static GdkFilterReturn PingFilter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  // A _NET_WM_PING round trip (bounded); false when the window does not take part.
  bool Ping(unsigned long target);
  template <typename Done>
  void WaitUntil(Done done, int milliseconds);

  GtkWidget* own_;
  std::string clipboardText_;
  bool ownsClipboard_ = false;
  unsigned fetches_ = 0;      // how often a target took the clipboard
  unsigned fetchesSeen_ = 0;  // up to the last paste keys
  gint64 pasteKeysAt_ = 0;
  bool pingFilter_ = false;
  unsigned long pingSerial_ = 0;
  bool pingAnswered_ = false;
};

}  // namespace vexlo::linux_backend
