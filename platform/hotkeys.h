// System-wide hotkeys, in the Windows terms the page and the store use: modifier
// flags (Alt 1, Control 2, Shift 4, Win 8) and virtual-key codes.
#pragma once

#include <cstdint>

namespace vexlo::platform {

class HotKeys {
 public:
  virtual ~HotKeys() = default;
  // False when the combination cannot be had (another program holds it, or the key
  // has no equivalent here).
  virtual bool Register(int32_t id, int32_t modifiers, int32_t virtualKey) = 0;
  // True when the hotkey is free afterwards, also when it was not registered (so a
  // registration that failed once does not block every later one).
  virtual bool Unregister(int32_t id) = 0;
};

}  // namespace vexlo::platform
