/*
 * Checks conversion between UTF-16 and UTF-8 and the two text comparisons. Conversion has two
 * modes for lone surrogates: the default writes the replacement character and refuses such forms
 * when reading, while Wtf8 keeps them as three-byte forms in both directions.
 * EqualsIgnoringAsciiCase folds only ASCII letters, and UpperCaseForComparison folds letters of
 * several scripts while leaving ß as it is.
 */
#include "services/text.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

TEST(Utf8, RoundTripsEveryPlane) {
  // The explicit length keeps the NUL inside the string, and every text must come back unchanged
  // in both modes.
  const std::u16string texts[] = {u"", u"plain", u"grüße", u"日本語", u"emoji 😀 and 𝄞", std::u16string(u"nul\0inside", 10)};
  for (const auto& text : texts) {
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf8(ToUtf8(text, LoneSurrogates::Wtf8), LoneSurrogates::Wtf8), text);
  }
  EXPECT_EQ(ToUtf8(u"😀"), "\xF0\x9F\x98\x80");
}

TEST(Utf8, LoneSurrogatesAreReplacedForPeopleAndKeptForFiles) {
  // 0xD800 is a lone high surrogate and 0xDFFF a lone low one, each with no partner beside it.
  const std::u16string lone = {u'a', 0xD800, u'b', 0xDFFF};
  EXPECT_EQ(ToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  const std::string wtf8 = ToUtf8(lone, LoneSurrogates::Wtf8);
  EXPECT_EQ(wtf8, "a\xED\xA0\x80" "b\xED\xBF\xBF");
  EXPECT_EQ(FromUtf8(wtf8, LoneSurrogates::Wtf8), lone);
  // Default reading refuses the three-byte surrogate forms that Wtf8 wrote.
  EXPECT_THROW(FromUtf8(wtf8), TextError);
  // A high and a low surrogate written apart are a pair in disguise: only the
  // four-byte form is valid, else a text could have two encodings.
  EXPECT_THROW(FromUtf8("\xED\xA0\xBD\xED\xB8\x80", LoneSurrogates::Wtf8), TextError);
}

TEST(Utf8, RejectsMalformedInput) {
  const char* bad[] = {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xE6\x97", "a\xFF", "\xF0\x9F\x98"};
  for (const char* bytes : bad) EXPECT_THROW(FromUtf8(bytes), TextError) << bytes;
}

TEST(TextCompare, AsciiCaseOnlyForVerbs) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"hotKey", u"HOTKEY"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"hotKey", u"hotKeys"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"ä", u"Ä"));
}

TEST(TextCompare, StoreNamesFoldAcrossScripts) {
  EXPECT_EQ(UpperCaseForComparison(u"offset"), UpperCaseForComparison(u"OFFSET"));
  EXPECT_EQ(UpperCaseForComparison(u"grüße"), u"GRÜßE");
  EXPECT_EQ(UpperCaseForComparison(u"ÿ"), u"Ÿ");
  EXPECT_EQ(UpperCaseForComparison(u"łódź"), u"ŁÓDŹ");
  // Final sigma folds to the same capital as sigma, so both forms compare equal.
  EXPECT_EQ(UpperCaseForComparison(u"αβγ σς"), u"ΑΒΓ ΣΣ");
  EXPECT_EQ(UpperCaseForComparison(u"привет ё"), u"ПРИВЕТ Ё");
  EXPECT_EQ(UpperCaseForComparison(u"÷×日本"), u"÷×日本");
}

}  // namespace
}  // namespace vexlo
