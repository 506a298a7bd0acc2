// The other applications on the desktop, as the insert sees them: finding and
// activating a window, the clipboard and synthesized keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo::platform {

using WindowId = uint64_t;  // 0: no window

// The Windows virtual-key codes the host sends; each backend maps them.
enum VirtualKey : uint8_t {
  kVkTab = 0x09,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkEscape = 0x1B,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkDown = 0x28,
  kVkC = 0x43,
  kVkI = 0x49,
  kVkR = 0x52,
  kVkV = 0x56,
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The first top-level window, from the top of the stacking order down, whose
  // title contains text (case-sensitive); 0 for none or an empty text.
  virtual WindowId FindWindowByTitle(std::u16string_view text) = 0;
  // A top-level window whose class (either part) equals name without regard to case.
  virtual WindowId FindWindowByClass(std::u16string_view name) = 0;
  virtual WindowId ForegroundWindow() = 0;
  virtual WindowId OwnWindow() = 0;

  // Shows the window maximized (restoring it when minimized), makes it the active
  // window, and returns once the window manager reports it active (bounded wait).
  virtual void ShowMaximizedAndActivate(WindowId window) = 0;

  // Replaces the clipboard's content with the text.
  virtual void SetClipboard(std::u16string_view text) = 0;
  // Keys the user still holds (the hotkey's Alt) would mix with the synthesized ones.
  virtual void ReleaseHeldModifiers() = 0;
  virtual void SendKey(VirtualKey key, bool down) = 0;
  // After a paste key: waits (bounded) until the target has taken the clipboard.
  virtual void WaitForPaste() = 0;
  // Waits; the window keeps painting.
  virtual void Pause(int milliseconds) = 0;
};

}  // namespace vexlo::platform
