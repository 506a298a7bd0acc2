// TFmMain's page settings: the settings string applied on the first completed
// document, and the page's QxSet keys.
#include "app/main_window.h"
#include "app/page_settings.h"
#include "app/page_vocabulary.h"
#include "app/setting_names.h"
#include "bridge/script_call_error.h"
#include "services/numbers.h"
#include "services/registry_store.h"
#include "services/split_text.h"

namespace vexlo {

// Parses the string, centres the normal rectangle on the screen, overlays stored positions, then
// shows the window at its small rectangle and registers the stored hotkeys. An exception from
// parsing or from LayStoredOffsetOver stops it before the window is placed.
void TFmMain::ApplyPageSettings(const std::u16string& settings) {
  // The record exists before anything can fail: a bad string is not tried again.
  offset_.emplace();
  TOffset& o = *offset_;
  const auto screen = services_.view.Screen();
  const PageSettings parsed = ParsePageSettings(settings);
  o.NormalWidth = parsed.normalWidth;
  o.NormalHeight = parsed.normalHeight;
  // Centres the normal window: a 1920-wide screen and a 600-wide window give (1920 - 600) / 2 =
  // 660.
  o.NormalLeft = RoundHalfEven((screen.width - o.NormalWidth) / 2.0);
  o.NormalTop = RoundHalfEven((screen.height - o.NormalHeight) / 2.0);
  o.MinWidth = parsed.minWidth;
  o.MinHeight = parsed.minHeight;
  // The page gives the minimised left edge relative to the right of the screen: -200 on a
  // 1920-wide screen puts it at 1720.
  o.MinLeft = parsed.minLeftFromRight + screen.width;
  o.MinTop = parsed.minTop;
  // Only a concrete colour is applied; the two special values leave the view's background as it
  // is.
  if (parsed.colour.value != TColor::kNone && parsed.colour.value != TColor::kDefault) {
    services_.view.SetBackgroundColour(parsed.colour.value);
  }
  o.Border = parsed.border;
  o.Radius = parsed.radius;
  // smallHeight is set whenever smallWidth is, since both come from the same test in
  // ParsePageSettings. The small window hugs the right screen edge and is centred on the work
  // area's height. Without these fields the small rectangle stays zero unless stored positions
  // fill it.
  if (parsed.smallWidth) {
    o.SmallWidth = *parsed.smallWidth;
    o.SmallLeft = screen.width - o.SmallWidth;
    o.SmallHeight = *parsed.smallHeight;
    o.SmallTop = RoundHalfEven((screen.workAreaHeight - o.SmallHeight) / 2.0);
  }
  // Stored positions override the computed ones, so this must run after every field above is set
  // and before the small bounds are applied.
  LayStoredOffsetOver(o);
  o.WasSmall = true;
  o.DisplayMode = TDisplayMode::small;
  o.Unpinned = true;
  ApplyBounds({o.SmallLeft, o.SmallTop, o.SmallWidth, o.SmallHeight});
  RegisterHotKeys(LoadRegValue(services_.store, setting_names::kHotKey));
}

// Overlays the comma-separated stored offset onto o, one 1-based item at a time. Four or more
// items set the normal and minimised positions. More than four need all ten, since a missing item
// throws after the earlier ones are already laid. A value of zero or below after clamping leaves
// the field as computed.
void TFmMain::LayStoredOffsetOver(TOffset& o) {
  const auto items = SplitText(LoadRegValue(services_.store, setting_names::kOffset), u",");
  auto lay = [&](size_t item, int32_t& field) {
    if (item > items.size()) throw PageSettingsError("the stored window positions are incomplete");
    const int32_t value = ClampToWindowSystem(ReadLenientInt(items[item - 1]));
    if (value > 0) field = value;
  };
  if (items.size() >= 4) {
    lay(1, o.NormalLeft);
    lay(2, o.NormalTop);
    lay(3, o.MinLeft);
    lay(4, o.MinTop);
  }
  if (items.size() > 4) {
    lay(5, o.SmallLeft);
    lay(6, o.SmallTop);
    lay(7, o.NormalWidth);
    lay(8, o.NormalHeight);
    lay(9, o.SmallWidth);
    lay(10, o.SmallHeight);
  }
}

// The null check comes before the key lookup, so null throws even for an unknown key, which
// otherwise answers an empty Variant. Empty text reads the stored value (bounds reads the live
// window); any other text writes. Only hotKey accepts a non-text argument, through its TextForm.
Variant TFmMain::QxSetExternal(const std::u16string& func, const Variant& param) {
  const auto key = Ordinal(kQxSetKeys, func);
  if (param.kind() == Variant::Kind::Null) throw bridge::ScriptCallError("QxSet cannot take null");
  if (!key) return Variant();
  const std::u16string text = param.TextForm();
  const auto fields = SplitText(text, u",");
  const bool isText = param.kind() == Variant::Kind::Text || param.IsEmpty();
  const bool reading = isText && text.empty();
  if (!isText && static_cast<TQxSet>(*key) != TQxSet::hotKey) {
    throw bridge::ScriptCallError("QxSet(\"" + ToUtf8(func) + "\") takes text");
  }
  switch (static_cast<TQxSet>(*key)) {
    case TQxSet::target:
      if (reading) return Variant(LoadRegValue(services_.store, setting_names::kInsertTarget));
      if (fields.empty()) throw bridge::ScriptCallError("QxSet(\"target\") needs a kind and a name");
      // targetKind_ is assigned before the second field is checked, so a one-field value changes
      // it and then throws.
      targetKind_ = fields[0];
      if (fields.size() < 2) throw bridge::ScriptCallError("QxSet(\"target\") needs a kind and a name");
      targetName_ = fields[1];
      return Variant(SaveRegValue(services_.store, setting_names::kInsertTarget, text));
    case TQxSet::mode:
      if (reading) return Variant(LoadRegValue(services_.store, setting_names::kInsertMode));
      // An unknown name selects no mode: inserting then does nothing.
      insertMode_ = static_cast<uint8_t>(Ordinal(kQxModes, text).value_or(kQxModes.size()));
      // The text is stored as given, even when it names no mode.
      return Variant(SaveRegValue(services_.store, setting_names::kInsertMode, text));
    case TQxSet::field:
      if (reading) return Variant(LoadRegValue(services_.store, setting_names::kInsertField));
      return Variant(SaveRegValue(services_.store, setting_names::kInsertField, text));
    case TQxSet::bounds: {
      if (reading) {
        const platform::Rect r = services_.view.Bounds();
        // Answers "left,top,width,height", for example "10,20,667,222".
        return Variant(DecimalText(r.left) + u"," + DecimalText(r.top) + u"," + DecimalText(r.width) + u"," +
                       DecimalText(r.height));
      }
      if (fields.size() < 4) throw bridge::ScriptCallError("QxSet(\"bounds\") needs left, top, width and height");
      // Fields beyond the fourth are ignored. A non-number throws from ReadStrictInt before any
      // bounds are applied.
      const auto number = [&](size_t i) { return ClampToWindowSystem(ReadStrictInt(fields[i])); };
      const platform::Rect bounds{number(0), number(1), number(2), number(3)};
      ApplyBounds(bounds);
      return Variant(true);
    }
    case TQxSet::hotKey: {
      // Each step runs only if the one before succeeded, and the answer is whether all did. Empty
      // text is saved and registered like any other.
      bool ok = SaveRegValue(services_.store, setting_names::kHotKey, text);
      if (ok) ok = UnregisterHotKeys();
      if (ok) ok = RegisterHotKeys(text);
      return Variant(ok);
    }
  }
  // Every ordinal of kQxSetKeys has a case above; this return keeps the function from ending
  // without a value.
  return Variant();
}

}  // namespace vexlo
