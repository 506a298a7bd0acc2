/*
 * Checks Variant, the value type passed between the page and the program. FromNumber keeps
 * integral doubles within int32 range as Int32 and everything else, NaN included, as Double.
 * TextForm gives the text a text parameter receives, NumberText writes doubles in the style of
 * script, and Currency is read as a number.
 */
#include "services/variant.h"

#include <gtest/gtest.h>

#include "tests/support/print_variant.h"

#include <cmath>
#include <limits>

namespace vexlo {
namespace {

TEST(Variant, PageNumbersKeepIntegersAsIntegers) {
  EXPECT_EQ(Variant::FromNumber(42).kind(), Variant::Kind::Int32);
  // The lowest int32 still fits, while 2147483648 is one past the highest and so stays a double.
  EXPECT_EQ(Variant::FromNumber(-2147483648.0), Variant(INT32_MIN));
  EXPECT_EQ(Variant::FromNumber(2147483648.0).kind(), Variant::Kind::Double);
  EXPECT_EQ(Variant::FromNumber(1.5), Variant(1.5));
  EXPECT_EQ(Variant::FromNumber(std::nan("")).kind(), Variant::Kind::Double);
}

TEST(Variant, TextFormIsWhatATextParameterReceives) {
  const std::pair<Variant, std::u16string> cases[] = {
      {Variant(), u""},
      {Variant::ParamNotFound(), u""},
      {Variant::Null(), u"null"},
      {Variant(true), u"true"},
      {Variant(false), u"false"},
      {Variant(-7), u"-7"},
      {Variant(u"text"), u"text"},
      {Variant::Currency(12345), u"1.2345"},
      {Variant::Currency(-10000), u"-1"},
      {Variant::Object(u"1,2"), u"1,2"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(value.TextForm(), text);
}

TEST(Variant, NumbersAreWrittenAsScriptWritesThem) {
  const std::pair<double, std::u16string> cases[] = {
      {0.0, u"0"},           {-0.0, u"0"},          {1.5, u"1.5"},
      {0.1, u"0.1"},         {-2.25, u"-2.25"},     {100, u"100"},
      {1e21, u"1e+21"},      {123e18, u"123000000000000000000"},
      {1e-6, u"0.000001"},   {1e-7, u"1e-7"},       {1.5e-10, u"1.5e-10"},
      {1.7976931348623157e308, u"1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), u"Infinity"},
      {-std::numeric_limits<double>::infinity(), u"-Infinity"},
      {std::nan(""), u"NaN"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(NumberText(number), text) << number;
}

TEST(Variant, CurrencyIsANumberToThePage) {
  EXPECT_DOUBLE_EQ(Variant::Currency(2'0000).AsNumber(), 2.0);
  // AsNumber does not parse text: a string throws instead of converting.
  EXPECT_THROW(Variant(u"2").AsNumber(), std::bad_variant_access);
}

}  // namespace
}  // namespace vexlo
