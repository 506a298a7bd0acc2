// Global hotkeys on X11: grabs on the root window.
//
// Implements: Alt, Control, Shift and Win modifiers (Alt and Win looked up in the
// modifier map), every key x11_keys.h maps; every combination with CapsLock, NumLock
// and ScrollLock, so a hotkey works whatever locks are on; a combination another
// client holds fails the registration.
// Cannot: keys the keyboard in use lacks (the registration fails).
#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <map>

#include "platform/hotkeys.h"

namespace vexlo::linux_backend {

class X11HotKeys : public platform::HotKeys {
 public:
  X11HotKeys();
  ~X11HotKeys() override;
  // pressed: the modifiers and virtual key of a registered hotkey that was pressed;
  // until then a press is dropped.
  void Connect(std::function<void(int32_t, int32_t)> pressed) { pressed_ = std::move(pressed); }

  bool Register(int32_t id, int32_t modifiers, int32_t virtualKey) override;
  bool Unregister(int32_t id) override;

 private:
  struct Grab {
    int keycode;
    unsigned mask;
    int32_t modifiers, virtualKey;
  };
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  void Ungrab(const Grab& grab);

  std::function<void(int32_t, int32_t)> pressed_ = [](int32_t, int32_t) {};
  std::map<int32_t, Grab> grabs_;
};

}  // namespace vexlo::linux_backend
