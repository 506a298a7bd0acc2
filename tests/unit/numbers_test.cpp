#include "services/numbers.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

TEST(StrictInt, AcceptsDecimalAndHexadecimalForms) {
  const std::pair<std::u16string, int32_t> cases[] = {
      {u"0", 0},          {u"800", 800},       {u"-80", -80},           {u"+7", 7},
      {u"007", 7},        {u"$FF", 255},       {u"0x1f", 31},           {u"0X1F", 31},
      {u"-$10", -16},     {u"$FFFFFFFF", -1},  {u"2147483647", INT32_MAX}, {u"-2147483648", INT32_MIN},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadStrictInt(text), expected);
}

TEST(StrictInt, RejectsEverythingElse) {
  const std::u16string cases[] = {u"",   u"-",     u"$",     u"0x",     u"12a",        u" 1",
                                  u"1 ", u"1.5",   u"1e3",   u"$G",     u"2147483648", u"-2147483649",
                                  u"$100000000", u"clWhite", u"٣"};
  for (const auto& text : cases) EXPECT_THROW(ReadStrictInt(text), NumberFormatError) << std::string(text.begin(), text.end());
}

TEST(LenientInt, TakesLeadingDigitsAndNeverFails) {
  const std::pair<std::u16string, int32_t> cases[] = {
      {u"", 0},      {u"abc", 0},      {u"12abc", 12},      {u"12,5", 12},
      {u"-3", -3},   {u"-", 0},        {u"+4x", 4},         {u" 5", 0},
      {u"0x10", 0},  {u"99999999999", 999999999},            {u"-2147483648", INT32_MIN},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadLenientInt(text), expected);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const std::pair<double, int32_t> cases[] = {
      {626.5, 626}, {349.5, 350}, {0.5, 0},   {1.5, 2},     {2.5, 2},    {-0.5, 0},
      {-1.5, -2},   {-2.5, -2},   {2.4, 2},   {2.6, 3},     {-2.6, -3},  {7.0, 7},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
  // Centring a 667-wide window on screens 1366 and 1920 wide.
  EXPECT_EQ(RoundHalfEven((1366 - 667) / 2.0), 350);
  EXPECT_EQ(RoundHalfEven((1920 - 667) / 2.0), 626);
}

}  // namespace
}  // namespace vexlo
