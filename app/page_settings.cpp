/*
 * Turns the page's semicolon-separated settings string into a PageSettings record. Each
 * whole-number field goes through WholeNumberField, which reads it strictly and clamps it to the
 * window system's range. Any failure there is rethrown as a PageSettingsError carrying the 1-based
 * field number. Field 7 is a colour: ReadColour tries the name table first, then reads it as a
 * number.
 */
#include "app/page_settings.h"

#include <algorithm>
#include <array>
#include <string>

#include "services/numbers.h"
#include "services/split_text.h"
#include "services/text.h"

namespace vexlo {
namespace {

struct NamedColour {
  std::u16string_view name;
  uint32_t value;
};

// Puts the index in the low byte under an FF high byte, the form TColor::IsSystemColour tests for:
// System(15) is 0xFF00000F, and SystemIndex gives back 15.
constexpr uint32_t System(uint32_t index) { return 0xFF000000u + index; }

// ReadColour scans this in order and ignores ASCII case, so "CLWHITE" and "clwhite" both give the
// clWhite entry.
constexpr std::array<NamedColour, 52> kColourNames = {{
    {u"clBlack", 0x000000},         {u"clMaroon", 0x000080},
    {u"clGreen", 0x008000},         {u"clOlive", 0x008080},
    {u"clNavy", 0x800000},          {u"clPurple", 0x800080},
    {u"clTeal", 0x808000},          {u"clGray", 0x808080},
    {u"clSilver", 0xC0C0C0},        {u"clRed", 0x0000FF},
    {u"clLime", 0x00FF00},          {u"clYellow", 0x00FFFF},
    {u"clBlue", 0xFF0000},          {u"clFuchsia", 0xFF00FF},
    {u"clAqua", 0xFFFF00},          {u"clWhite", 0xFFFFFF},
    {u"clMoneyGreen", 0xC0DCC0},    {u"clSkyBlue", 0xF0CAA6},
    {u"clCream", 0xF0FBFF},         {u"clMedGray", 0xA4A0A0},
    {u"clScrollBar", System(0)},    {u"clBackground", System(1)},
    {u"clActiveCaption", System(2)}, {u"clInactiveCaption", System(3)},
    {u"clMenu", System(4)},         {u"clWindow", System(5)},
    {u"clWindowFrame", System(6)},  {u"clMenuText", System(7)},
    {u"clWindowText", System(8)},   {u"clCaptionText", System(9)},
    {u"clActiveBorder", System(10)}, {u"clInactiveBorder", System(11)},
    {u"clAppWorkSpace", System(12)}, {u"clHighlight", System(13)},
    {u"clHighlightText", System(14)}, {u"clBtnFace", System(15)},
    {u"clBtnShadow", System(16)},   {u"clGrayText", System(17)},
    {u"clBtnText", System(18)},     {u"clInactiveCaptionText", System(19)},
    {u"clBtnHighlight", System(20)}, {u"cl3DDkShadow", System(21)},
    {u"cl3DLight", System(22)},     {u"clInfoText", System(23)},
    {u"clInfoBk", System(24)},      {u"clHotLight", System(26)},
    {u"clGradientActiveCaption", System(27)}, {u"clGradientInactiveCaption", System(28)},
    {u"clMenuHighlight", System(29)}, {u"clMenuBar", System(30)},
    {u"clNone", TColor::kNone},     {u"clDefault", TColor::kDefault},
}};

// number is 1-based: with eight fields, asking for field 9 fails the size test and throws "the
// settings string has no field 9".
int32_t WholeNumberField(const std::vector<std::u16string>& fields, size_t number) {
  if (fields.size() < number) {
    throw PageSettingsError("the settings string has no field " + std::to_string(number));
  }
  try {
    return ClampToWindowSystem(ReadStrictInt(fields[number - 1]));
  } catch (const NumberFormatError& error) {
    throw PageSettingsError("settings field " + std::to_string(number) + ": " + error.what());
  }
}

}  // namespace

int32_t ClampToWindowSystem(int32_t number) {
  return std::clamp(number, kSmallestWindowNumber, kLargestWindowNumber);
}

// Names are tried before numbers, so a name never reaches ReadStrictInt. A number is not clamped,
// and a negative one wraps on the cast to uint32_t.
TColor ReadColour(std::u16string_view text) {
  for (const auto& named : kColourNames) {
    if (EqualsIgnoringAsciiCase(text, named.name)) return TColor{named.value};
  }
  try {
    return TColor{static_cast<uint32_t>(ReadStrictInt(text))};
  } catch (const NumberFormatError&) {
    throw PageSettingsError("\"" + ToUtf8(text) + "\" is not a colour");
  }
}

PageSettings ParsePageSettings(std::u16string_view settings) {
  const auto fields = SplitText(settings, u";");
  PageSettings parsed;
  parsed.normalWidth = WholeNumberField(fields, 1);
  parsed.normalHeight = WholeNumberField(fields, 2);
  parsed.minWidth = WholeNumberField(fields, 3);
  parsed.minHeight = WholeNumberField(fields, 4);
  parsed.minLeftFromRight = WholeNumberField(fields, 5);
  parsed.minTop = WholeNumberField(fields, 6);
  // Field 7 is a colour, not a whole number, so it gets its own presence check, and its error is
  // given the same "settings field" prefix here.
  if (fields.size() < 7) throw PageSettingsError("the settings string has no field 7");
  try {
    parsed.colour = ReadColour(fields[6]);
  } catch (const PageSettingsError& error) {
    throw PageSettingsError(std::string("settings field 7: ") + error.what());
  }
  parsed.border = WholeNumberField(fields, 8);
  parsed.radius = WholeNumberField(fields, 9);
  // Fields 10 and 11 are read only when there are eleven or more fields, which also guarantees
  // that field 11 exists. With exactly ten fields, the tenth is ignored.
  if (fields.size() > 10) {
    parsed.smallWidth = WholeNumberField(fields, 10);
    parsed.smallHeight = WholeNumberField(fields, 11);
  }
  return parsed;
}

}  // namespace vexlo
