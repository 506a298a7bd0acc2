/*
 * Checks ParsePageSettings, which splits a ";"-separated string into sizes, limits, a colour,
 * border, radius and optional small sizes. The first nine fields are required, and an eleventh
 * adds the small sizes. Each number is clamped into the 16-bit signed range and the colour is read
 * by ReadColour. A missing, empty or malformed field throws PageSettingsError.
 */
#include "app/page_settings.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

TEST(PageSettings, ReadsTheFieldsOfACompleteString) {
  // The twelfth field is not a number yet parsing succeeds, so nothing after the eleventh field is
  // read.
  const auto s = ParsePageSettings(u"800;600;60;200;-80;150;clWhite;2;10;320;560;ignored");
  EXPECT_EQ(s.normalWidth, 800);
  EXPECT_EQ(s.normalHeight, 600);
  EXPECT_EQ(s.minWidth, 60);
  EXPECT_EQ(s.minHeight, 200);
  EXPECT_EQ(s.minLeftFromRight, -80);
  EXPECT_EQ(s.minTop, 150);
  EXPECT_EQ(s.colour, TColor{0xFFFFFF});
  EXPECT_EQ(s.border, 2);
  EXPECT_EQ(s.radius, 10);
  EXPECT_EQ(s.smallWidth, 320);
  EXPECT_EQ(s.smallHeight, 560);
}

// A tenth field alone leaves smallWidth empty; it is set only once an eleventh field exists, and
// an empty eleventh field throws instead of being skipped.
TEST(PageSettings, SmallSizesOnlyWithMoreThanTenFields) {
  EXPECT_FALSE(ParsePageSettings(u"1;2;3;4;5;6;0;0;0").smallWidth);
  EXPECT_FALSE(ParsePageSettings(u"1;2;3;4;5;6;0;0;0;320").smallWidth);
  EXPECT_FALSE(ParsePageSettings(u"1;2;3;4;5;6;0;0;0;320;").smallWidth);  // a trailing ";" adds no field
  EXPECT_THROW(ParsePageSettings(u"1;2;3;4;5;6;0;0;0;320;;x"), PageSettingsError);
}

// An empty field or "2.5" throws rather than reading as 0, and a trailing ";" cannot stand in for
// the ninth field.
TEST(PageSettings, BadStringsFail) {
  const std::u16string bad[] = {u"",
                                u"800;600;60;200;-80;150;clWhite;2",        // field 9 missing
                                u"800;600;60;200;-80;150;clWhite;2;",       // trailing ";" is no field
                                u"800;six;60;200;-80;150;clWhite;2;10",     // not a whole number
                                u"800;600;60;200;-80;150;clWhitish;2;10",   // not a colour
                                u"800;;60;200;-80;150;clWhite;2;10",        // empty field
                                u"800;600;60;200;-80;150;clWhite;2.5;10"};
  for (const auto& settings : bad) EXPECT_THROW(ParsePageSettings(settings), PageSettingsError);
}

// INT32_MAX becomes 32767 in every numeric field, the small sizes included.
TEST(PageSettings, NumbersAreClampedToWhatTheWindowSystemHolds) {
  const auto huge = ParsePageSettings(
      u"2147483647;2147483647;2147483647;2147483647;2147483647;2147483647;clWhite;2147483647;2147483647;"
      u"2147483647;2147483647");
  for (int32_t field : {huge.normalWidth, huge.normalHeight, huge.minWidth, huge.minHeight, huge.minLeftFromRight,
                        huge.minTop, huge.border, huge.radius, *huge.smallWidth, *huge.smallHeight}) {
    EXPECT_EQ(field, 32767);
  }
  // The colour field "0" is a number, not a name, so numeric colours pass; the negatives floor at
  // -32768.
  const auto tiny = ParsePageSettings(u"1;1;1;1;-2147483648;-40000;0;0;-2147483648");
  EXPECT_EQ(tiny.minLeftFromRight, -32768);
  EXPECT_EQ(tiny.minTop, -32768);
  EXPECT_EQ(tiny.radius, -32768);
  // Both limits are inclusive: 32767 and -32768 pass through, and one beyond either end is pulled
  // back.
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {32767, 32767}, {32768, 32767}, {-32768, -32768},
                                               {-32769, -32768}, {INT32_MAX, 32767}, {INT32_MIN, -32768}};
  for (const auto& [number, clamped] : cases) EXPECT_EQ(ClampToWindowSystem(number), clamped) << number;
}

// Names match without case ("CLRED"), and plain colours are in blue-green-red order, so clRed is
// 0x0000FF. System colours carry 0xFF in the top byte and their index in the low byte. "$", "0x"
// and plain decimal read as numbers.
TEST(PageSettings, ColoursByNameOrNumber) {
  const std::pair<std::u16string, uint32_t> cases[] = {
      {u"clRed", 0x0000FF},        {u"CLRED", 0x0000FF},     {u"clSkyBlue", 0xF0CAA6},
      {u"clBtnFace", 0xFF00000F},  {u"clMenuBar", 0xFF00001E}, {u"clHotLight", 0xFF00001A},
      {u"clNone", 0x1FFFFFFF},     {u"clDefault", 0x20000000}, {u"$00FF8000", 0xFF8000},
      {u"255", 255},               {u"0x10", 16},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ReadColour(text).value, value);
  EXPECT_TRUE(ReadColour(u"clWindow").IsSystemColour());
  EXPECT_EQ(ReadColour(u"clWindow").SystemIndex(), 5);
  EXPECT_FALSE(ReadColour(u"clWhite").IsSystemColour());
  // A name without the "cl" prefix is no colour and throws.
  EXPECT_THROW(ReadColour(u"white"), PageSettingsError);
}

}  // namespace
}  // namespace vexlo
