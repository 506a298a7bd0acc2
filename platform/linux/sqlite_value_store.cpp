/*
 * Keeps named text values in one SQLite file. Names match regardless of case through an
 * upper-cased key, and each name's first spelling is stored beside it. Every public call opens its
 * own Connection, requires kApplicationId in any file that has tables, and runs inside WithRetry,
 * so busy or locked databases are tried again. Writes create the folder and the schema on first
 * use and run in an immediate transaction behind a quick integrity check. They roll back on any
 * error. Reads of a missing or table-less file return nothing and never create it.
 */
#include "platform/linux/sqlite_value_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/linux/xdg_folders.h"
#include "services/text.h"

namespace vexlo::linux_backend {
namespace fs = std::filesystem;
using platform::StoreError;
using platform::StoredValue;
using platform::ValueKind;

namespace {

// SQLite's own wait on a lock before it reports SQLITE_BUSY; WithRetry then repeats the whole step
// until kRetryFor runs out.
constexpr int kBusyTimeoutMs = 5000;
constexpr auto kRetryFor = std::chrono::seconds(15);
// Marks the file as this program's store, so that a foreign database is never written.
constexpr int kApplicationId = 0x51785646;  // "QxVF"

// store_key holds at most the single row with id 1; its presence is what KeyExists reports and
// what DeleteKey removes.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS store_key (id INTEGER PRIMARY KEY CHECK (id = 1));"
    "CREATE TABLE IF NOT EXISTS store_value ("
    "  name_key BLOB PRIMARY KEY,"  // the name upper-cased for comparison, UTF-16LE
    "  name BLOB NOT NULL,"         // the name as first written, UTF-16LE
    "  kind INTEGER NOT NULL,"      // 1 text, 2 expandable text, other: not text
    "  data BLOB NOT NULL"          // the value's units, UTF-16LE
    ") WITHOUT ROWID;";

// Two bytes per unit, low byte first, whatever the host's byte order: u'A' (0x0041) becomes 0x41,
// 0x00.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// An odd trailing byte is dropped: 5 bytes give 2 units. A zero-length blob gives an empty string
// without reading data.
std::u16string FromUtf16Le(const void* data, int size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return text;
}

// SQLITE_BUSY and SQLITE_LOCKED: another copy holds the database; try again.
class BusyError : public StoreError {
 public:
  using StoreError::StoreError;
};

class Connection {
 public:
  enum class Mode { Read, Write };

  // Write mode may create the file. Read mode first tries read-write without creating it, then
  // falls back to read-only, for instance for a file the user cannot write.
  Connection(const fs::path& file, Mode mode) {
    const int flags = mode == Mode::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK && mode == Mode::Read) {
      sqlite3_close(db_);
      db_ = nullptr;
      rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    if (rc != SQLITE_OK) {
      // db_ is null only when SQLite could not allocate a handle, hence the fixed message;
      // sqlite3_close accepts a null handle.
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open the settings store " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  }
  ~Connection() { sqlite3_close_v2(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Busy or locked failures become BusyError, which WithRetry repeats; every other code becomes a
  // plain StoreError.
  [[noreturn]] void Fail(int rc, const std::string& what) {
    const std::string message = what + ": " + sqlite3_errmsg(db_);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw BusyError(message);
    throw StoreError(message);
  }

  void Execute(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "settings store");
  }

  class Statement {
   public:
    Statement(Connection& connection, const char* sql) : connection_(connection) {
      const int rc = sqlite3_prepare_v2(connection.db_, sql, -1, &statement_, nullptr);
      if (rc != SQLITE_OK) connection.Fail(rc, "settings store");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, const std::string& blob) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes, so the temporaries in WriteText's chained
      // Bind calls may go at once.
      sqlite3_bind_blob(statement_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
      return *this;
    }
    Statement& Bind(int index, int value) {
      sqlite3_bind_int(statement_, index, value);
      return *this;
    }
    // True while there is a row.
    bool Step() {
      const int rc = sqlite3_step(statement_);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      connection_.Fail(rc, "settings store");
    }
    int Int(int column) { return sqlite3_column_int(statement_, column); }
    std::string Utf8(int column) {
      const auto* text = sqlite3_column_text(statement_, column);
      return text ? reinterpret_cast<const char*>(text) : "";
    }
    std::u16string Text16(int column) {
      return FromUtf16Le(sqlite3_column_blob(statement_, column), sqlite3_column_bytes(statement_, column));
    }

   private:
    Connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
  };

  int PragmaInt(const char* sql) {
    Statement statement(*this, sql);
    // A query that returns no row reads as 0.
    return statement.Step() ? statement.Int(0) : 0;
  }

  // A file that holds no tables yet (a fresh store) is ours to set up; one with
  // tables must carry our mark and pass a quick check before anything is written.
  bool IsFresh() { return PragmaInt("SELECT count(*) FROM sqlite_schema") == 0; }
  void RequireOurs() {
    // A foreign file, or one whose mark was never written, reads back another id and is refused
    // before anything changes.
    if (PragmaInt("PRAGMA application_id") != kApplicationId) {
      throw StoreError("the settings store file is not a Vexlo store; it is left as it is");
    }
  }
  void RequireIntact() {
    Statement check(*this, "PRAGMA quick_check");
    // quick_check returns the single row "ok" when it finds nothing wrong; any other first row, or
    // none, refuses the file.
    if (!check.Step() || check.Utf8(0) != "ok") {
      throw StoreError("the settings store file is damaged; it is left as it is");
    }
  }
  sqlite3* db_ = nullptr;
};

// Runs one store step, again while another running copy holds the database.
template <typename Step>
auto WithRetry(Step step) {
  // The deadline is checked only after a busy failure, so an attempt begun just before it can
  // still run up to kBusyTimeoutMs past it; retries are 20 ms apart.
  const auto deadline = std::chrono::steady_clock::now() + kRetryFor;
  for (;;) {
    try {
      return step();
    } catch (const BusyError&) {
      if (std::chrono::steady_clock::now() >= deadline) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

}  // namespace

SqliteValueStore::SqliteValueStore(fs::path file) : file_(std::move(file)) {}

fs::path SqliteValueStore::DefaultFile() { return ConfigHome() / "QxVLO" / "store.db"; }

bool SqliteValueStore::KeyExists() {
  // No file means no key, and the file is not opened, so a query never creates it.
  if (!fs::exists(file_)) return false;
  return WithRetry([&] {
    Connection connection(file_, Connection::Mode::Read);
    // A file with no tables yet holds no key and is not checked for the mark, which only the first
    // write sets.
    if (connection.IsFresh()) return false;
    connection.RequireOurs();
    return connection.PragmaInt("SELECT count(*) FROM store_key") > 0;
  });
}

std::optional<StoredValue> SqliteValueStore::Read(std::u16string_view name) {
  if (!fs::exists(file_)) return std::nullopt;
  return WithRetry([&]() -> std::optional<StoredValue> {
    Connection connection(file_, Connection::Mode::Read);
    if (connection.IsFresh()) return std::nullopt;
    connection.RequireOurs();
    Connection::Statement select(connection, "SELECT kind, data FROM store_value WHERE name_key = ?");
    // The lookup goes through the upper-cased name, so "Theme" and "THEME" find the same row.
    select.Bind(1, Utf16Le(UpperCaseForComparison(name)));
    if (!select.Step()) return std::nullopt;
    const int kind = select.Int(0);
    // Kinds 1 and 2 map to the two text kinds; any other number in the file reads as Other.
    return StoredValue{kind == 1 ? ValueKind::Text : kind == 2 ? ValueKind::ExpandableText : ValueKind::Other,
                       select.Text16(1)};
  });
}

void SqliteValueStore::WriteText(std::u16string_view name, std::u16string_view data) {
  try {
    // The folder is made first because SQLite creates only the file, not the folders above it.
    CreatePrivateFolder(file_.parent_path());
  } catch (const fs::filesystem_error& error) {
    throw StoreError(error.what());
  }
  WithRetry([&] {
    Connection connection(file_, Connection::Mode::Write);
    if (!connection.IsFresh()) connection.RequireOurs();
    connection.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL");
    // IMMEDIATE takes the write lock at once, so a busy database fails here and the whole step is
    // retried rather than part of it.
    connection.Execute("BEGIN IMMEDIATE");
    try {
      // Checked again under the lock: another running copy may have set up the schema between the
      // first check and here.
      if (connection.IsFresh()) {
        connection.Execute(kSchema);
        connection.Execute(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
      }
      // Also covers a fresh file, whose id was set a moment ago in this same transaction.
      connection.RequireOurs();
      connection.RequireIntact();
      // Every write sets the key row, so any stored value implies KeyExists.
      connection.Execute("INSERT OR IGNORE INTO store_key (id) VALUES (1)");
      // A row with the same upper-cased key keeps its first spelling; only kind and data change,
      // and kind always becomes 1, plain text.
      Connection::Statement upsert(connection,
                                   "INSERT INTO store_value (name_key, name, kind, data) VALUES (?, ?, 1, ?) "
                                   "ON CONFLICT (name_key) DO UPDATE SET kind = excluded.kind, data = excluded.data");
      upsert.Bind(1, Utf16Le(UpperCaseForComparison(name))).Bind(2, Utf16Le(name)).Bind(3, Utf16Le(data));
      upsert.Step();
      connection.Execute("COMMIT");
    } catch (...) {
      // ROLLBACK's own result is ignored so that the original error propagates; a BusyError still
      // reaches WithRetry.
      sqlite3_exec(connection.db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  });
}

bool SqliteValueStore::DeleteKey() {
  if (!fs::exists(file_)) return false;
  return WithRetry([&] {
    Connection connection(file_, Connection::Mode::Write);
    if (connection.IsFresh()) return false;
    connection.RequireOurs();
    connection.Execute("BEGIN IMMEDIATE");
    try {
      connection.RequireIntact();
      // Counted before the delete so the caller learns whether a key existed; the values and the
      // key go in the same transaction.
      const bool existed = connection.PragmaInt("SELECT count(*) FROM store_key") > 0;
      connection.Execute("DELETE FROM store_value; DELETE FROM store_key");
      connection.Execute("COMMIT");
      return existed;
    } catch (...) {
      sqlite3_exec(connection.db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  });
}

std::vector<std::u16string> SqliteValueStore::ValueNames() {
  if (!fs::exists(file_)) return {};
  return WithRetry([&] {
    std::vector<std::u16string> found;
    Connection connection(file_, Connection::Mode::Read);
    if (connection.IsFresh()) return found;
    connection.RequireOurs();
    Connection::Statement select(connection, "SELECT name FROM store_value");
    while (select.Step()) found.push_back(select.Text16(0));
    // Sorted by the upper-cased form used as the key, so the order ignores case; two names
    // differing only in case cannot both be stored.
    std::sort(found.begin(), found.end(), [](const std::u16string& a, const std::u16string& b) {
      return UpperCaseForComparison(a) < UpperCaseForComparison(b);
    });
    return found;
  });
}

}  // namespace vexlo::linux_backend
