// Windows virtual-key codes as keys of the X11 keyboard in use.
//
// Implements: every virtual key that a keyboard here can have: letters, digits, the
// keypad, F1-F24, the named and modifier keys, the browser, media and launch keys
// (XF86 keysyms), and the layout-dependent punctuation keys (VK_OEM_1 ... VK_OEM_7,
// the OEM plus, comma, minus and period keys, VK_OEM_102) by their position on the US
// layout, through the keyboard's XKB key names.
// Cannot: VK_OEM_8 (it has no key on the US layout), mouse buttons and the IME keys
// without an X11 keysym; those, and keys the keyboard in use lacks, give 0.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace vexlo::linux_backend {

// The keycode of the key, or 0 when this keyboard has none.
KeyCode KeyCodeOfVirtualKey(Display* display, int32_t virtualKey);

}  // namespace vexlo::linux_backend
