#include "services/scramble.h"

#include <gtest/gtest.h>

#include "services/stored_record.h"

namespace vexlo {
namespace {

TEST(TextChecksum, SumsUnitsBeforeTheFirstNulAndWraps) {
  EXPECT_EQ(TextChecksum(u""), 0);
  EXPECT_EQ(TextChecksum(u"ab"), 195);
  EXPECT_EQ(TextChecksum(std::u16string(u"ab\0zz", 5)), 195);
  EXPECT_EQ(TextChecksum(u"😀"), 0xD83D + 0xDE00);
  // 32769 units of 0xFFFF add up past 2^31 and wrap to a negative number.
  const std::u16string big(32769, 0xFFFF);
  EXPECT_EQ(TextChecksum(big), static_cast<int32_t>(32769u * 0xFFFFu));
  EXPECT_LT(TextChecksum(big), 0);
}

TEST(ScrambleText, KnownTextsUnderTheShippedShift) {
  if (kScrambleShift != 0x5A17) GTEST_SKIP() << "built with another shift";
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"", u""},
      {u"ab", {0x5A78, 0x5A79}},
      {u"#-#-#0", {0x5A3A, 0x5A44, 0x5A3A, 0x5A44, 0x5A3A, 0x5A47}},
      {{0xFFFF, 0xA5E9}, {0x5A16, 0x0000}},  // wraps modulo 65536; this unit becomes NUL
      {{u'a', 0, u'b'}, {0x5A78, 0, u'b'}},  // units from the first NUL on stay as they are
  };
  for (const auto& [plain, scrambled] : cases) {
    EXPECT_EQ(ScrambleText(plain), scrambled);
    if (scrambled.find(u'\0') == std::u16string::npos || plain.find(u'\0') != std::u16string::npos) {
      EXPECT_EQ(UnscrambleText(scrambled), plain);
    }
  }
}

TEST(ScrambleText, RoundTripsAndHidesText) {
  const std::u16string texts[] = {u"offset", u"800,600,1,2", u"grüße 😀", std::u16string(1 << 20, u'x'),
                                  {0xD800, 0xDFFF, 0xFFFF, 1}};
  for (const auto& text : texts) {
    const auto scrambled = ScrambleText(text);
    ASSERT_EQ(scrambled.size(), text.size());
    EXPECT_EQ(UnscrambleText(scrambled), text);
    for (size_t i = 0; i < text.size(); ++i) EXPECT_NE(scrambled[i], text[i]);
  }
}

TEST(StoredRecord, AppendsSeparatorAndChecksum) {
  EXPECT_EQ(BuildStoredRecord(u"ab"), u"ab#-#-#195");
  EXPECT_EQ(BuildStoredRecord(u""), u"#-#-#0");
  // 32769 units of 0xFFFF wrap to -2147450881.
  const std::u16string big(32769, 0xFFFF);
  EXPECT_TRUE(BuildStoredRecord(big) == big + u"#-#-#-2147450881");
}

TEST(StoredRecord, ReadsBackOnlyIntactRecords) {
  const std::u16string big(32769, 0xFFFF);
  const struct {
    std::u16string record;
    std::optional<std::u16string> plain;
  } cases[] = {
      {u"ab#-#-#195", u"ab"},
      {u"#-#-#0", u""},
      {big + u"#-#-#-2147450881", big},
      {u"ab#-#-#196", std::nullopt},      // changed checksum
      {u"ac#-#-#195", std::nullopt},      // changed text
      {u"ab", std::nullopt},              // checksum removed
      {u"ab#-#-#", std::nullopt},         // empty checksum
      {u"a#-#-#b#-#-#195", std::nullopt},  // a value that holds the separator itself
      {u"ab#-#-#+195", std::nullopt},     // only the store's own number form counts
      {u"ab#-#-# 195", std::nullopt},
      {u"ab#-#-#0xC3", std::nullopt},
      {u"ab#-#-#0195", u"ab"},
      {u"#-#-#99999999999", std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(ParseStoredRecord(cases[i].record) == cases[i].plain) << "case " << i;
  // A value ending in "#-" makes the appended separator not the first one.
  EXPECT_EQ(ParseStoredRecord(BuildStoredRecord(u"x#-")), std::nullopt);
}

}  // namespace
}  // namespace vexlo
