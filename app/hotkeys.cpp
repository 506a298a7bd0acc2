// TFmMain's two global hotkeys: show/hide toggles between the host and the target,
// insert asks the page to start an insertion.
#include "app/main_window.h"
#include "services/numbers.h"
#include "services/split_text.h"

namespace vexlo {
namespace {

// The identifiers the two hotkeys are registered under.
constexpr int32_t kHotKeyIdT = 1;
constexpr int32_t kHotKeyIdI = 2;

}  // namespace

bool TFmMain::RegisterHotKeys(const std::u16string& value) {
  const auto fields = SplitText(value, u",");
  if (fields.size() == 4) {
    int32_t* const stored[] = {&hotKeys_.showHide.modifiers, &hotKeys_.showHide.virtualKey, &hotKeys_.insert.modifiers,
                               &hotKeys_.insert.virtualKey};
    for (size_t i = 0; i < 4; ++i) {
      if (const int32_t number = ReadLenientInt(fields[i]); number != 0) *stored[i] = number;
    }
  }
  hotKeyIdT_ = kHotKeyIdT;
  hotKeyIdI_ = kHotKeyIdI;
  const HotKeyCombination& showHide = hotKeys_.showHide;
  const HotKeyCombination& insert = hotKeys_.insert;
  if (!services_.hotKeys.Register(hotKeyIdT_, showHide.modifiers, showHide.virtualKey)) return false;
  // The system refuses a combination twice; X11 lets one client grab it again, so
  // the second registration of the same combination is refused here.
  if (insert == showHide) return false;
  return services_.hotKeys.Register(hotKeyIdI_, insert.modifiers, insert.virtualKey);
}

bool TFmMain::UnregisterHotKeys() {
  bool ok = true;
  if (hotKeyIdT_ > 0) ok = services_.hotKeys.Unregister(hotKeyIdT_);
  if (hotKeyIdI_ > 0 && ok) ok = services_.hotKeys.Unregister(hotKeyIdI_);
  return ok;
}

void TFmMain::HotKeyPressed(int32_t modifiers, int32_t virtualKey) {
  gate_.RunWhenIdle([this, modifiers, virtualKey] {
    if (!offset_) return;
    const bool front = services_.desktop.ForegroundWindow() == services_.desktop.OwnWindow();
    const bool frontOrPinned = front || !offset_->Unpinned;
    const HotKeyCombination pressed{modifiers, virtualKey};
    if (pressed == hotKeys_.showHide) {
      if (offset_->DisplayMode == TDisplayMode::min) {
        QxFormExternal(offset_->WasSmall ? u"small" : u"normal");
        services_.view.BringToFront();
      } else if (!frontOrPinned) {
        services_.view.BringToFront();
      } else {
        QxFormExternal(u"min");
        ActivateTarget();
      }
    }
    if (!offset_) return;
    if (pressed == hotKeys_.insert && offset_->DisplayMode != TDisplayMode::min &&
        frontOrPinned) {
      CallPage(u"QxInsert");
    }
  });
}

}  // namespace vexlo
