/*
 * Checks SaveRegValue, LoadRegValue, ReadStoredSetting and DeleteRegRoot over an in-memory value
 * store. A value is kept as its record (the text, "#-#-#" and the decimal checksum), scrambled
 * unit by unit, under a name matched without case. LoadRegValue gives empty text for a missing,
 * altered or unscrambled record. ReadStoredSetting says which of Valid, Missing or FailsCheck
 * applies. An unavailable store gives false or empty from the simple calls, while a value kind
 * that is not text throws.
 */
#include "services/registry_store.h"

#include <gtest/gtest.h>

#include "services/scramble.h"
#include "services/text.h"
#include "tests/fakes/memory_value_store.h"

namespace vexlo {
namespace {

using testing::MemoryValueStore;

// Lone surrogates, empty text and a value of 2^20 units must all come back unit for unit.
TEST(RegistryStore, RoundTripsAnyText) {
  MemoryValueStore store;
  const std::u16string values[] = {u"800,600,10,20", u"", u"grüße 😀", {0xD800, u'x', 0xDC00},
                                   std::u16string(1 << 20, u'q')};
  for (const auto& value : values) {
    ASSERT_TRUE(SaveRegValue(store, u"v", value));
    // Comparing with == inside EXPECT_TRUE means a failure prints only the value's length, not the
    // value itself.
    EXPECT_TRUE(LoadRegValue(store, u"v") == value) << "a value of " << value.size() << " units";
  }
}

// "ab" sums to 97 + 98 = 195, and empty text has checksum 0; the store holds the scrambled record.
TEST(RegistryStore, StoresTheScrambledRecord) {
  MemoryValueStore store;
  ASSERT_TRUE(SaveRegValue(store, u"name", u"ab"));
  EXPECT_EQ(store.Raw(u"name").data, ScrambleText(u"ab#-#-#195"));
  ASSERT_TRUE(SaveRegValue(store, u"name", u""));
  EXPECT_EQ(store.Raw(u"name").data, ScrambleText(u"#-#-#0"));
  EXPECT_EQ(LoadRegValue(store, u"name"), u"");
}

// A later save under another case overwrites the value and keeps the name as first written.
TEST(RegistryStore, NamesCompareWithoutRegardToCase) {
  MemoryValueStore store;
  ASSERT_TRUE(SaveRegValue(store, u"hotKey", u"1,81,1,49"));
  EXPECT_EQ(LoadRegValue(store, u"HOTKEY"), u"1,81,1,49");
  ASSERT_TRUE(SaveRegValue(store, u"HotKey", u"2"));
  EXPECT_EQ(store.ValueNames(), std::vector<std::u16string>{u"hotKey"});
  EXPECT_EQ(LoadRegValue(store, u"hotkey"), u"2");
}

// Values holding the separator, a NUL, or a unit that scrambles to NUL round-trip, since every
// unit of the record is scrambled and nothing is cut at a NUL. The stored size is the value's
// units plus 5 separator units plus the checksum digits.
TEST(RegistryStore, ValuesThatLookLikeTheRecordOrHoldNulRoundTrip) {
  MemoryValueStore store;
  const std::u16string values[] = {
      u"a#-#-#b",                                                     // holds the separator
      u"ends in #-",                                                  // runs into the separator
      std::u16string(u"nul\0inside", 10),                            // a NUL is just a unit
      {u'x', static_cast<char16_t>(0x10000 - kScrambleShift), u'y'},  // scrambles to NUL
      std::u16string(u"\0", 1),
  };
  for (const auto& value : values) {
    ASSERT_TRUE(SaveRegValue(store, u"v", value));
    EXPECT_EQ(store.Raw(u"v").data.size(), value.size() + 5 + DecimalText(TextChecksum(value)).size());
    EXPECT_TRUE(LoadRegValue(store, u"v") == value) << "a value of " << value.size() << " units";
    EXPECT_EQ(ReadStoredSetting(store, u"v").state, StoreReading::State::Valid);
  }
}

// Units after a NUL count toward the checksum, so changing one fails the check.
TEST(RegistryStore, ATamperedValueWithNulStillReadsAsEmpty) {
  MemoryValueStore store;
  ASSERT_TRUE(SaveRegValue(store, u"v", std::u16string(u"a\0b", 3)));
  store.Raw(u"v").data[2] += 1;  // after the NUL: counted too
  EXPECT_EQ(LoadRegValue(store, u"v"), u"");
  EXPECT_EQ(ReadStoredSetting(store, u"v").state, StoreReading::State::FailsCheck);
}

// A changed unit, a scrambled text without checksum, and a record never scrambled all read as
// empty.
TEST(RegistryStore, ValuesEditedOutsideReadAsEmpty) {
  MemoryValueStore store;
  ASSERT_TRUE(SaveRegValue(store, u"v", u"hello"));
  store.Raw(u"v").data[1] += 1;
  EXPECT_EQ(LoadRegValue(store, u"v"), u"");
  store.Raw(u"v").data = ScrambleText(u"hello");  // checksum removed
  EXPECT_EQ(LoadRegValue(store, u"v"), u"");
  store.Raw(u"v").data = u"hello#-#-#532";  // never scrambled
  EXPECT_EQ(LoadRegValue(store, u"v"), u"");
}

// Loading does not create the key; only a save does.
TEST(RegistryStore, MissingKeyAndValuesReadAsEmptyWithoutCreatingTheKey) {
  MemoryValueStore store;
  EXPECT_EQ(LoadRegValue(store, u"never"), u"");
  EXPECT_FALSE(store.keyExists);
  EXPECT_EQ(ReadStoredSetting(store, u"never").state, StoreReading::State::Missing);
  ASSERT_TRUE(SaveRegValue(store, u"one", u"1"));
  EXPECT_TRUE(store.keyExists);
  EXPECT_EQ(LoadRegValue(store, u"two"), u"");
}

// True only when there was something to delete, so a second call answers false.
TEST(RegistryStore, DeleteRegRootRemovesEverythingOnce) {
  MemoryValueStore store;
  EXPECT_FALSE(DeleteRegRoot(store));
  ASSERT_TRUE(SaveRegValue(store, u"a", u"1"));
  ASSERT_TRUE(SaveRegValue(store, u"b", u"2"));
  EXPECT_TRUE(DeleteRegRoot(store));
  EXPECT_EQ(LoadRegValue(store, u"a"), u"");
  EXPECT_FALSE(DeleteRegRoot(store));
}

// The name is cut at its first NUL, so "a\0b" stores under "a".
TEST(RegistryStore, NamesEndAtTheirFirstNul) {
  MemoryValueStore store;
  ASSERT_TRUE(SaveRegValue(store, std::u16string(u"a\0b", 3), u"x"));
  EXPECT_EQ(LoadRegValue(store, u"a"), u"x");
}

// Save and delete answer false and load gives empty, but ReadStoredSetting throws
// platform::StoreError instead.
TEST(RegistryStore, AnUnavailableStoreAnswersFalseAndEmpty) {
  MemoryValueStore store;
  ASSERT_TRUE(SaveRegValue(store, u"a", u"1"));
  store.broken = true;
  EXPECT_FALSE(SaveRegValue(store, u"a", u"2"));
  EXPECT_EQ(LoadRegValue(store, u"a"), u"");
  EXPECT_FALSE(DeleteRegRoot(store));
  EXPECT_THROW(ReadStoredSetting(store, u"a"), platform::StoreError);
}

// Expandable text counts as text and reads normally; any other kind throws StoreValueKindError.
TEST(RegistryStore, AValueThatIsNotTextFailsTheRead) {
  MemoryValueStore store;
  ASSERT_TRUE(SaveRegValue(store, u"a", u"1"));
  store.Raw(u"a").kind = platform::ValueKind::Other;
  EXPECT_THROW(LoadRegValue(store, u"a"), StoreValueKindError);
  store.Raw(u"a").kind = platform::ValueKind::ExpandableText;
  EXPECT_EQ(LoadRegValue(store, u"a"), u"1");
}

}  // namespace
}  // namespace vexlo
