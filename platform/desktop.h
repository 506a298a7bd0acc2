// The other applications on the desktop, as the insert sees them: finding and
// activating a window, the clipboard and synthesized keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo::platform {

using WindowId = uint64_t;  // 0: no window

// The Windows virtual-key codes the host sends; each backend maps them.
enum VirtualKey : uint8_t {
  kVkTab = 0x09,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkDown = 0x28,
  kVkC = 0x43,
  kVkI = 0x49,
  kVkR = 0x52,
  kVkV = 0x56,
  kVkAdd = 0x6B,  // the numeric keypad's +
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The first top-level window, from the top of the stacking order down, whose
  // title contains text (case-sensitive); 0 for none or an empty text.
  virtual WindowId FindWindowByTitle(std::u16string_view text) = 0;
  // The topmost top-level window whose class (either part) equals name without regard to case.
  virtual WindowId FindWindowByClass(std::u16string_view name) = 0;
  // Both parts of a window's class (instance, class); empty when it has none.
  virtual std::vector<std::u16string> WindowClass(WindowId window) = 0;
  virtual WindowId ForegroundWindow() = 0;
  virtual WindowId OwnWindow() = 0;

  // Shows the window maximized (restoring it when minimized), makes it the active
  // window, and returns once the window manager reports it active (bounded wait).
  virtual void ShowMaximizedAndActivate(WindowId window) = 0;

  // Replaces the clipboard's content with the text.
  virtual void SetClipboard(std::u16string_view text) = 0;
  // Keys the user still holds (the hotkey's Alt) would mix with the synthesized ones.
  virtual void ReleaseHeldModifiers() = 0;
  // Whether the keyboard in use has the key (else sending it would type nothing).
  virtual bool HasKey(VirtualKey key) = 0;
  virtual void SendKey(VirtualKey key, bool down) = 0;
  // The paste keys follow: only the target's requests for the clipboard from now on
  // count as its fetch of the paste.
  virtual void ExpectPaste() = 0;
  // After the paste keys: waits (bounded) until the target has fetched the clipboard
  // and handled what came before, then settleMs more.
  virtual void WaitForPaste(WindowId target, int settleMs) = 0;
  // Waits (bounded) until the target has handled the keys sent so far, then settleMs more.
  virtual void WaitForKeys(WindowId target, int settleMs) = 0;
  // Waits (bounded) until the window holds the keyboard focus; false when it does not.
  virtual bool WaitForFocus(WindowId window) = 0;
  // Waits; the window keeps painting.
  virtual void Pause(int milliseconds) = 0;
};

}  // namespace vexlo::platform
