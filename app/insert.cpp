// TFmMain's insert into the target application: find and activate its window, then
// put the text on the clipboard and type the keys that paste it.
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

Variant TFmMain::QxInsertExternal(const std::u16string& text) {
  if (ActivateTarget() == 0) return Variant(false);
  services_.desktop.ReleaseHeldModifiers();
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
  return Variant(true);
}

void TFmMain::Key(VirtualKey key) {
  services_.desktop.SendKey(key, true);
  services_.desktop.SendKey(key, false);
}

void TFmMain::Paste() {
  auto& desktop = services_.desktop;
  desktop.SendKey(platform::kVkControl, true);
  Key(platform::kVkV);
  desktop.SendKey(platform::kVkControl, false);
  desktop.WaitForPaste();
}

void TFmMain::InsertSingle(const std::u16string& text) {
  services_.desktop.SetClipboard(text);
  Paste();
}

void TFmMain::InsertLine(const std::u16string& text) {
  auto& desktop = services_.desktop;
  std::u16string cells = text;
  for (auto& c : cells) {
    if (c == u',') c = u'\t';
  }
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
