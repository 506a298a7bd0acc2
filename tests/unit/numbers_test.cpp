/*
 * Checks the text-to-number readers against tables, each test taking one reader and checking the
 * value, empty optional or NumberFormatError it gives for each input. The strict integer reader
 * takes a whole signed decimal, or a hex form marked by "$" or "0x" that wraps into 32 bits. The
 * lenient reader keeps leading digits and gives 0 instead of failing. The decimal readers answer
 * with an optional, and RoundHalfEven sends exact halves to the even neighbour.
 */
#include "services/numbers.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

// "$FFFFFFFF" reads as -1, so hex forms cover the whole 32-bit pattern and wrap into the signed
// range, while decimal forms must fit INT32_MIN..INT32_MAX; "-$10" gives -16, so a sign may come
// before the "$".
TEST(StrictInt, AcceptsDecimalAndHexadecimalForms) {
  const std::pair<std::u16string, int32_t> cases[] = {
      {u"0", 0},          {u"800", 800},       {u"-80", -80},           {u"+7", 7},
      {u"007", 7},        {u"$FF", 255},       {u"0x1f", 31},           {u"0X1F", 31},
      {u"-$10", -16},     {u"$FFFFFFFF", -1},  {u"2147483647", INT32_MAX}, {u"-2147483648", INT32_MIN},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadStrictInt(text), expected);
}

// Surrounding space, a fraction, an exponent, a bad hex digit, a name or a non-ASCII digit must
// throw rather than read partly; "$100000000" needs 33 bits, so it fails although "$FFFFFFFF"
// passes.
TEST(StrictInt, RejectsEverythingElse) {
  const std::u16string cases[] = {u"",   u"-",     u"$",     u"0x",     u"12a",        u" 1",
                                  u"1 ", u"1.5",   u"1e3",   u"$G",     u"2147483648", u"-2147483649",
                                  u"$100000000", u"clWhite", u"٣"};
  // The message narrows each UTF-16 unit to a char so a failing case shows its input; units above
  // 0x7F print garbled.
  for (const auto& text : cases) EXPECT_THROW(ReadStrictInt(text), NumberFormatError) << std::string(text.begin(), text.end());
}

// Reading stops at the first non-digit after an optional sign, so "12,5" gives 12, a leading space
// gives 0 and "0x10" gives 0. "99999999999" yields 999999999: the digit that would pass 32 bits is
// dropped instead of wrapping.
TEST(LenientInt, TakesLeadingDigitsAndNeverFails) {
  const std::pair<std::u16string, int32_t> cases[] = {
      {u"", 0},      {u"abc", 0},      {u"12abc", 12},      {u"12,5", 12},
      {u"-3", -3},   {u"-", 0},        {u"+4x", 4},         {u" 5", 0},
      {u"0x10", 0},  {u"99999999999", 999999999},            {u"-2147483648", INT32_MIN},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadLenientInt(text), expected);
}

// Unlike ReadStrictInt, no hex prefix is taken and failure is an empty optional, not an exception;
// a lone sign or an Arabic-Indic digit is no number.
TEST(DecimalInt, TakesTheWholeTextAsASignedDecimal) {
  const std::pair<std::u16string, std::optional<int32_t>> cases[] = {
      {u"12", 12},           {u"+12", 12},           {u"-3", -3},             {u"007", 7},
      {u"2147483647", INT32_MAX}, {u"2147483648", std::nullopt}, {u"", std::nullopt}, {u"+", std::nullopt},
      {u" 1", std::nullopt},  {u"1.0", std::nullopt},  {u"$10", std::nullopt},
      {u"١", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadDecimalInt(text), expected) << std::string(text.begin(), text.end());
}

// No leading "+", space, comma, hex or fullwidth digit is accepted, but a leading point and an
// exponent are.
TEST(Decimal, ReadsTheProgrammersFormOnly) {
  const std::pair<std::u16string, std::optional<double>> cases[] = {
      {u"1.5", 1.5},         {u"-2", -2.0},          {u".25", 0.25},          {u"1e3", 1000.0},
      {u"+1", std::nullopt},  {u" 1", std::nullopt},  {u"1,5", std::nullopt},  {u"0x10", std::nullopt},
      {u"", std::nullopt},    {u"1.5x", std::nullopt}, {u"１", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadDecimal(text), expected) << std::string(text.begin(), text.end());
}

// Leading whitespace, "+" and hex floats read as strtod would with a point, but any unit left
// over, even a trailing space, fails the whole text.
TEST(LooseDecimal, ReadsAsTheCLibraryDoesWithAPoint) {
  const std::pair<std::u16string, std::optional<double>> cases[] = {
      {u"1.5", 1.5},          {u"+1.5", 1.5},          {u"-1.5", -1.5},         {u" \t2.5", 2.5},
      {u"1e2", 100.0},        {u"0x1.8p1", 3.0},       {u"-0x10", -16.0},       {u"5.", 5.0},
      {u"1,5", std::nullopt}, {u"2.5 ", std::nullopt}, {u"--1", std::nullopt},  {u"+-1", std::nullopt},
      {u"", std::nullopt},    {u"0x", std::nullopt},   {u"max", std::nullopt},  {u"1.5€", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadLooseDecimal(text), expected) << std::string(text.begin(), text.end());
}

// Exact halves go to the even integer on both sides of zero (-0.5 to 0, -2.5 to -2); other values
// round to the nearest.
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
