#include "services/scramble.h"

#include <gtest/gtest.h>

#include "services/stored_record.h"

namespace vexlo {
namespace {

TEST(TextChecksum, SumsEveryUnitAndWraps) {
  EXPECT_EQ(TextChecksum(u""), 0);
  EXPECT_EQ(TextChecksum(u"ab"), 195);
  EXPECT_EQ(TextChecksum(std::u16string(u"ab\0zz", 5)), 195 + 2 * 'z');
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

TEST(ScrambleEveryUnit, MovesNulAndWhatFollowsIt) {
  const std::u16string plain{u'a', 0, u'b', static_cast<char16_t>(0x10000 - kScrambleShift)};
  const std::u16string scrambled = ScrambleEveryUnit(plain);
  ASSERT_EQ(scrambled.size(), plain.size());
  EXPECT_EQ(scrambled[1], kScrambleShift);
  EXPECT_EQ(scrambled[3], 0);  // becomes NUL, and is just a unit
  EXPECT_EQ(UnscrambleEveryUnit(scrambled), plain);
  // A text without NUL has the same form as in the data files.
  EXPECT_EQ(ScrambleEveryUnit(u"ab#-#-#195"), ScrambleText(u"ab#-#-#195"));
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
      {u"a#-#-#b#-#-#390", u"a#-#-#b"},  // read at the last separator
      {u"a#-#-#b#-#-#195", std::nullopt},  // ... whose checksum covers the whole value
      {u"ab#-#-#+195", std::nullopt},     // only the store's own number form counts
      {u"ab#-#-# 195", std::nullopt},
      {u"ab#-#-#0xC3", std::nullopt},
      {u"ab#-#-#0195", u"ab"},
      {u"#-#-#99999999999", std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(ParseStoredRecord(cases[i].record) == cases[i].plain) << "case " << i;
  // Whatever the value holds, its record reads back as the value.
  const std::u16string values[] = {u"x#-", u"#-", u"#-#-#", u"a#-#-#b#-", std::u16string(u"nul\0inside", 10), u"-1#-#-#5"};
  for (const auto& value : values) EXPECT_TRUE(ParseStoredRecord(BuildStoredRecord(value)) == value);
}

}  // namespace
}  // namespace vexlo
