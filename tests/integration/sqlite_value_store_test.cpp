/*
 * Exercises the SQLite settings store through the registry helpers. It checks that values survive
 * reopening, that names match regardless of case, that nothing is stored in readable form, and
 * that files the store cannot use are left untouched. The last two tests run store_writer, through
 * VEXLO_STORE_WRITER, as separate processes that write at the same time or are killed mid-write.
 * SQLite's integrity check then judges the file.
 */
#include "platform/linux/sqlite_value_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "services/registry_store.h"
#include "services/text.h"
#include "tests/integration/store_check.h"
#include "tests/support/child_process.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using linux_backend::SqliteValueStore;
using testing::ChildProcess;
using testing::TempFolder;
using testing::IntegrityCheck;

// A missing file reads as an empty string, so StoreBytes also works when there is no -wal file.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The database and its write-ahead log together: everything the store left on disk.
std::string StoreBytes(const fs::path& file) { return FileBytes(file) + FileBytes(file.string() + "-wal"); }

TEST(SqliteValueStore, KeepsValuesAcrossOpeningsWithTheRegistryRules) {
  TempFolder temp;
  const fs::path file = fs::path(temp.path()) / "QxVLO" / "store.db";
  SqliteValueStore store(file);
  // The QxVLO folder does not exist yet; reads and a delete must report nothing without creating
  // the file.
  EXPECT_FALSE(store.KeyExists());
  EXPECT_EQ(LoadRegValue(store, u"offset"), u"");
  EXPECT_FALSE(fs::exists(file)) << "a read must not create the store";
  EXPECT_FALSE(DeleteRegRoot(store));

  // Lone surrogate halves, a tab and a character outside the basic plane must all come back
  // unchanged.
  const std::u16string awkward = std::u16string{u'x', 0xD800, u'\t', 0xDFFF} + u"😀";
  ASSERT_TRUE(SaveRegValue(store, u"Offset", u"10,20,30,40"));
  ASSERT_TRUE(SaveRegValue(store, u"ключ", awkward));
  ASSERT_TRUE(SaveRegValue(store, u"big", std::u16string(1 << 20, u'z')));
  // The first save creates the missing folder with rights for its owner only.
  EXPECT_EQ((fs::status(file.parent_path()).permissions() & fs::perms::all), fs::perms::owner_all);

  SqliteValueStore reopened(file);
  EXPECT_TRUE(reopened.KeyExists());
  EXPECT_EQ(LoadRegValue(reopened, u"OFFSET"), u"10,20,30,40");
  EXPECT_EQ(LoadRegValue(reopened, u"КЛЮЧ"), awkward);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two 1,048,576-character values.
  EXPECT_TRUE(LoadRegValue(reopened, u"big") == std::u16string(1 << 20, u'z'));
  ASSERT_TRUE(SaveRegValue(reopened, u"offset", u"1"));
  // Saving offset updated the value under its first spelling, Offset, rather than adding a name.
  // The listed order is neither save order nor code-unit order, where O (0x4F) would sort before b
  // (0x62).
  EXPECT_EQ(reopened.ValueNames(), (std::vector<std::u16string>{u"big", u"Offset", u"ключ"}));

  EXPECT_TRUE(DeleteRegRoot(reopened));
  EXPECT_FALSE(reopened.KeyExists());
  EXPECT_EQ(LoadRegValue(reopened, u"offset"), u"");
  EXPECT_FALSE(DeleteRegRoot(reopened));
}

TEST(SqliteValueStore, NoStoredTextInTheClear) {
  TempFolder temp;
  const fs::path file = fs::path(temp.path()) / "store.db";
  SqliteValueStore store(file);
  ASSERT_TRUE(SaveRegValue(store, u"secret", u"PlainTextMarker 1234"));
  const std::string bytes = StoreBytes(file);
  EXPECT_EQ(bytes.find("PlainTextMarker"), std::string::npos);
  EXPECT_EQ(bytes.find(ToUtf8(u"PlainTextMarker").insert(1, 1, '\0')), std::string::npos);
  EXPECT_EQ(bytes.find("#-#-#"), std::string::npos);
}

TEST(SqliteValueStore, LeavesADamagedOrForeignFileAsItIs) {
  TempFolder temp;
  const fs::path garbage = fs::path(temp.path()) / "garbage.db";
  // Filler bytes with no SQLite header, and then a real SQLite file holding an unrelated table:
  // the store must refuse both without changing a byte or adding a -wal file.
  std::ofstream(garbage, std::ios::binary) << std::string(8192, '\x5A') << "not a database";
  const fs::path foreign = fs::path(temp.path()) / "foreign.db";
  {
    sqlite3* db = nullptr;
    sqlite3_open(foreign.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('keep me')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  for (const fs::path& file : {garbage, foreign}) {
    const std::string before = FileBytes(file);
    SqliteValueStore store(file);
    EXPECT_EQ(LoadRegValue(store, u"a"), u"");
    EXPECT_FALSE(SaveRegValue(store, u"a", u"1"));
    EXPECT_FALSE(DeleteRegRoot(store));
    EXPECT_THROW(store.ValueNames(), platform::StoreError);
    EXPECT_EQ(FileBytes(file), before) << file;
    EXPECT_FALSE(fs::exists(file.string() + "-wal")) << file;
  }
}

TEST(SqliteValueStore, AStoreThatCannotBeOpenedReadsAsMissing) {
  TempFolder temp;
  const fs::path file = fs::path(temp.path()) / "store.db";
  fs::create_directories(file);  // a folder where the file should be
  SqliteValueStore store(file);
  EXPECT_EQ(LoadRegValue(store, u"a"), u"");
  EXPECT_FALSE(SaveRegValue(store, u"a", u"2"));
  EXPECT_FALSE(DeleteRegRoot(store));
  // The store must neither remove nor replace the folder it found at its path.
  EXPECT_TRUE(fs::is_directory(file));
}

TEST(SqliteValueStore, TwoProcessesWritingAtOnceLoseNothing) {
  TempFolder temp;
  const std::string file = temp.path() + "/store.db";
  ChildProcess first({VEXLO_STORE_WRITER, file, "first", "500"});
  ChildProcess second({VEXLO_STORE_WRITER, file, "second", "500"});
  // Each writer exits 0 only when all 500 of its saves succeeded; otherwise its output shows the
  // failure count.
  EXPECT_EQ(first.Wait(), 0) << first.output();
  EXPECT_EQ(second.Wait(), 0) << second.output();

  SqliteValueStore store(file);
  EXPECT_EQ(store.ValueNames().size(), 1000u);
  for (const std::u16string prefix : {u"first", u"second"}) {
    for (int i = 0; i < 500; ++i) {
      const std::u16string name = prefix + DecimalText(i);
      ASSERT_EQ(LoadRegValue(store, name), u"value of " + name);
    }
  }
}

TEST(SqliteValueStore, AWriterKilledMidWriteLeavesOldOrNewValues) {
  TempFolder temp;
  const std::string file = temp.path() + "/store.db";
  SqliteValueStore store(file);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(SaveRegValue(store, u"k" + DecimalText(i), u"seed"));
  // A fixed seed makes the kill times, 60 to 459 ms after the start, the same on every run.
  std::mt19937 random(12345);
  for (int attempt = 0; attempt < 6; ++attempt) {
    ChildProcess writer({VEXLO_STORE_WRITER, file, "--churn"});
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + random() % 400));
    writer.Kill();
    EXPECT_EQ(writer.Wait(), 128 + SIGKILL);

    ASSERT_EQ(IntegrityCheck(file), "ok");
    for (int i = 0; i < 50; ++i) {
      const auto reading = ReadStoredSetting(store, u"k" + DecimalText(i));
      ASSERT_EQ(reading.state, StoreReading::State::Valid) << "k" << i << " after attempt " << attempt;
      const bool seed = reading.text == u"seed";
      // A churn value is 20000 or more copies of one character, so a whole write shows as one
      // repeated code unit. Anything else is a torn value.
      const bool written = reading.text.size() >= 20000 &&
                           reading.text.find_first_not_of(reading.text[0]) == std::u16string::npos;
      ASSERT_TRUE(seed || written) << "k" << i << " holds a mix";
    }
  }
  // The store still accepts writes after the six kills.
  EXPECT_TRUE(SaveRegValue(store, u"after", u"the kills"));
  EXPECT_EQ(LoadRegValue(store, u"after"), u"the kills");
}

}  // namespace
}  // namespace vexlo
