// TFmMain's insert into the target application: find and activate its window, then
// put the text on the clipboard and type the keys that paste it.
#include <algorithm>
#include <initializer_list>

#include "app/insert_profiles.h"
#include "app/main_window.h"
#include "app/page_vocabulary.h"
#include "services/numbers.h"
#include "services/split_text.h"

namespace vexlo {

using platform::VirtualKey;

platform::WindowId TFmMain::ActivateTarget() {
  auto& desktop = services_.desktop;
  const int32_t kind = ReadLenientInt(targetKind_);
  platform::WindowId window = 0;
  if (kind == 0) {
    window = desktop.FindWindowByTitle(targetName_);
  } else if (kind == 1) {
    window = desktop.FindWindowByClass(targetName_);
  } else {
    window = desktop.ForegroundWindow();
  }
  if (window != 0 && window != desktop.ForegroundWindow()) desktop.ShowMaximizedAndActivate(window);
  return window;
}

namespace {

// The keys each sequence types; all must exist on the keyboard before the first goes out.
std::initializer_list<VirtualKey> KeysOf(uint8_t mode, LineKeys line) {
  using namespace platform;
  static constexpr std::initializer_list<VirtualKey> kSingle = {kVkControl, kVkV};
  static constexpr std::initializer_list<VirtualKey> kLineMenu = {kVkEscape, kVkMenu, kVkI,       kVkR,
                                                                  kVkHome,   kVkControl, kVkV, kVkDown};
  static constexpr std::initializer_list<VirtualKey> kLineCells = {kVkEscape, kVkShift, kVkSpace, kVkControl, kVkAdd,
                                                                   kVkHome,   kVkV,     kVkTab,   kVkDown};
  static constexpr std::initializer_list<VirtualKey> kPoint = {kVkEscape, kVkControl, kVkV, kVkTab, kVkLeft, kVkDown};
  switch (mode) {
    case 0: return kSingle;
    case 1: return line == LineKeys::kInsertMenu ? kLineMenu : kLineCells;
    case 2: return kPoint;
    default: return {};
  }
}

}  // namespace

Variant TFmMain::QxInsertExternal(const std::u16string& text) {
  auto& desktop = services_.desktop;
  const platform::WindowId target = ActivateTarget();
  if (target == 0) return Variant(false);
  const InsertProfile& profile = InsertProfileFor(desktop.WindowClass(target));
  for (VirtualKey key : KeysOf(insertMode_, profile.line)) {
    if (!desktop.HasKey(key)) return Variant(false);  // a half-typed sequence would leave the target in a mess
  }
  keysTarget_ = target;
  keysProfile_ = &profile;
  desktop.ReleaseHeldModifiers();
  try {
    switch (insertMode_) {
      case 0:
        InsertSingle(text);
        break;
      case 1:
        InsertLine(text);
        break;
      case 2:
        InsertPoint(text);
        break;
      default:  // an unknown mode name was set: nothing is pasted
        break;
    }
  } catch (...) {
    keysTarget_ = 0;
    throw;
  }
  keysTarget_ = 0;
  return Variant(true);
}

void TFmMain::Key(VirtualKey key) { Chord(std::nullopt, key); }

void TFmMain::Chord(std::optional<VirtualKey> modifier, VirtualKey key) {
  auto& desktop = services_.desktop;
  if (modifier) desktop.SendKey(*modifier, true);
  desktop.SendKey(key, true);
  desktop.SendKey(key, false);
  if (modifier) desktop.SendKey(*modifier, false);
  // One key at a time: a target still busy with the last one may drop or reorder the next.
  if (keysTarget_ != 0) desktop.WaitForKeys(keysTarget_, keysProfile_->keySettleMs);
}

void TFmMain::Paste() {
  auto& desktop = services_.desktop;
  desktop.ExpectPaste();
  desktop.SendKey(platform::kVkControl, true);
  desktop.SendKey(platform::kVkV, true);
  desktop.SendKey(platform::kVkV, false);
  desktop.SendKey(platform::kVkControl, false);
  desktop.WaitForPaste(keysTarget_, keysProfile_->pasteSettleMs);
}

void TFmMain::InsertSingle(const std::u16string& text) {
  services_.desktop.SetClipboard(text);
  Paste();
}

void TFmMain::InsertLine(const std::u16string& text) {
  auto& desktop = services_.desktop;
  if (keysProfile_->line == LineKeys::kRowAboveByCells) {
    // Pasting tab-separated text would ask for import options: the row is filled cell by cell.
    Key(platform::kVkEscape);
    Chord(platform::kVkShift, platform::kVkSpace);
    Chord(platform::kVkControl, platform::kVkAdd);
    Key(platform::kVkHome);
    for (const auto& field : SplitText(text, u",")) {
      if (!field.empty()) {
        desktop.SetClipboard(field);
        Paste();
      }
      Key(platform::kVkTab);
    }
    Key(platform::kVkHome);
    Key(platform::kVkDown);
    return;
  }
  std::u16string cells = text;
  std::replace(cells.begin(), cells.end(), u',', u'\t');
  desktop.SetClipboard(cells);
  Key(platform::kVkEscape);
  desktop.SendKey(platform::kVkMenu, true);
  Key(platform::kVkI);
  Key(platform::kVkR);
  desktop.SendKey(platform::kVkMenu, false);
  Key(platform::kVkHome);
  Paste();
  if (targetName_ == u"WPS") desktop.Pause(500);
  Key(platform::kVkDown);
}

void TFmMain::InsertPoint(const std::u16string& text) {
  auto& desktop = services_.desktop;
  const auto fields = SplitText(text, u",");
  Key(platform::kVkEscape);
  for (const auto& field : fields) {
    if (!field.empty()) {
      desktop.SetClipboard(field);
      Paste();
    }
    Key(platform::kVkTab);
    desktop.Pause(100);
  }
  for (size_t i = 0; i < fields.size(); ++i) Key(platform::kVkLeft);
  Key(platform::kVkDown);
}

}  // namespace vexlo
