// TFmMain: the main window's behaviour. Start-up, loading the start page, the
// page's window verbs, and the orderly close. Every native effect goes through the
// platform views.
#pragma once

#include <cstdint>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/call_gate.h"
#include "app/offset.h"
#include "app/reload_budget.h"
#include "bridge/qx_external.h"
#include "platform/autostart.h"
#include "platform/browser_view.h"
#include "platform/desktop.h"
#include "platform/hotkeys.h"
#include "platform/main_window_view.h"
#include "platform/tray.h"
#include "platform/value_store.h"
#include "platform/web_cache.h"

namespace vexlo {

struct InsertProfile;

// The page interface's version, which QxForm("version") answers: 2013.23 as a currency
// value (scaled by 10000).
inline constexpr int64_t kPageInterfaceVersion = 2013'2300;
// Its text, "2013.23", for the command line's --version.
std::string PageInterfaceVersionText();

// A global hotkey: the modifiers (1 Alt, 2 Control, 4 Shift, 8 Windows) and the key.
struct HotKeyCombination {
  int32_t modifiers = 0;
  int32_t virtualKey = 0;
  bool operator==(const HotKeyCombination&) const = default;
};

// The two hotkeys, stored as "showHide modifiers,key,insert modifiers,key".
struct HotKeyCombinations {
  HotKeyCombination showHide{1, 81};  // Alt+Q
  HotKeyCombination insert{1, 49};    // Alt+1
  bool operator==(const HotKeyCombinations&) const = default;
};

class TFmMain {
 public:
  struct Services {
    platform::MainWindowView& view;
    platform::BrowserView& browser;
    platform::ValueStore& store;
    bridge::LocalServices local;
    platform::Desktop& desktop;
    platform::HotKeys& hotKeys;
    platform::Autostart& autostart;
    platform::WebCache& webCache;
    platform::Tray& tray;
    std::function<void(CallGate::Task)> post;  // runs a task later from the main loop
  };

  TFmMain(Services services, std::string startPage);

  // Centres the window, wires the external object's events and opens the start page.
  void FormCreate();

  // Each time the window becomes visible.
  void FormShow();

  // Browser events.
  void QXWebProgressChange();
  void QXWebDocumentComplete();
  // The page's web process died (a crash, its memory limit): the page loads again,
  // three times a minute at most, then the user is asked as for a network failure.
  void QXWebProcessGone();

  // The window moved or changed size without the core asking (the user, the window
  // manager): WM_MOVE and the resize handler.
  void WindowMoved(int left, int top);
  void FormResize();

  // A call of the page into window.external; throws what reaches the page as a script exception.
  Variant PageCall(bridge::Method method, std::vector<Variant> args);

  // The page's three window-level calls.
  Variant QxFormExternal(const std::u16string& func);
  Variant QxSetExternal(const std::u16string& func, const Variant& param);
  Variant QxInsertExternal(const std::u16string& text);

  // A hotkey was pressed (WM_HOTKEY): its modifier flags and virtual key.
  void HotKeyPressed(int32_t modifiers, int32_t virtualKey);

  // The user restored the window from the taskbar after notify minimized it there
  // (a desktop without a tray): what a click on the tray icon does.
  void RestoredFromTaskbar();

  // A close asked for from outside (the window manager, the tray): waits for any call in progress.
  void RequestClose();
  // Closes now: the page's QxClose, then the window goes and the program ends.
  void Close();

  const std::optional<TOffset>& Offset() const { return offset_; }
  bool MouseHookInstalled() const { return mouseHookInstalled_; }
  uint8_t InsertMode() const { return insertMode_; }
  const std::u16string& TargetKind() const { return targetKind_; }
  const std::u16string& TargetName() const { return targetName_; }
  const HotKeyCombinations& HotKeys() const { return hotKeys_; }
  CallGate& Gate() { return gate_; }

 private:
  void FormClose();
  void ShowSplashWhenConfigured();
  void ApplyPageSettings(const std::u16string& settings);
  void LayStoredOffsetOver(TOffset& offset);
  void SaveOffset();

  // Display modes and pinning; each does nothing while there is no geometry record
  // or the window is already in the requested state.
  void SwitchTo(TDisplayMode mode);
  void Pin(bool pinned);
  void SetResizeFrame(bool resizable);
  void ApplyBounds(const platform::Rect& bounds);
  void InstallMouseHook();
  void RemoveMouseHook();

  // Insert into the target application.
  platform::WindowId ActivateTarget();
  void InsertSingle(const std::u16string& text);
  void InsertLine(const std::u16string& text);
  void InsertPoint(const std::u16string& text);
  // Keys and pastes; during an insert each waits until the target has handled it.
  void Key(platform::VirtualKey key);  // down and up
  void Chord(std::optional<platform::VirtualKey> modifier, platform::VirtualKey key);
  void Paste();  // Ctrl+V, then waits until the target took the text

  // The tray icon.
  void MinimizeToTray();
  void RestoreFromTray();

  // Autostart, and handing it over between two copies of the program.
  bool SetAutoRun();
  bool ClearAutoRun();
  bool CheckAutoRun();
  void Mark();
  void Del();
  bool RestoreDefaults();

  bool RegisterHotKeys(const std::u16string& value);
  bool UnregisterHotKeys();
  void CallPage(std::u16string_view function);
  void RestoreInsertSettings();
  void AskAfterNetworkFailure();

  Services services_;
  std::string startPage_;
  CallGate gate_;
  bridge::TQXExternal external_;
  std::optional<TOffset> offset_;
  std::u16string progressCaption_ = u"\u25AA";
  bool loadHandlersAttached_ = true;
  bool startPanelPresent_ = true;
  bool splashShown_ = false;
  bool trayIconAdded_ = false;
  bool closing_ = false;
  bool mouseHookInstalled_ = false;
  bool resizeFrame_ = false;
  static constexpr int kResizeFrameWidth = 1;
  ReloadBudget crashReloads_{3, std::chrono::minutes(1)};

  // Insert settings, restored from the store once the page has loaded.
  uint8_t insertMode_ = 0;
  std::u16string targetKind_ = u"0";
  std::u16string targetName_ = u"CAD";
  // The window an insert in progress types into, and its key profile.
  platform::WindowId keysTarget_ = 0;
  const InsertProfile* keysProfile_ = nullptr;

  HotKeyCombinations hotKeys_;
  int32_t hotKeyIdT_ = 0, hotKeyIdI_ = 0;
};

}  // namespace vexlo
