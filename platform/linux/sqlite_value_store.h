// The settings key as an SQLite database (in WAL mode) at a file of its own.
//
// Implements: value names unique without regard to case, text values kept as their
// UTF-16 units, the key-exists marker, one transaction per write (old or new value
// after a crash, never a mix), waiting for and retrying against a second running
// copy. A database file that is damaged or not a database is left as it is: reads
// fail with StoreError, and so do writes, which never touch it.
// Cannot: value kinds other than text (nothing here writes them).
#pragma once

#include <filesystem>

#include "platform/value_store.h"

namespace vexlo::linux_backend {

class SqliteValueStore : public platform::ValueStore {
 public:
  explicit SqliteValueStore(std::filesystem::path file);

  // $XDG_CONFIG_HOME/QxVLO/store.db
  static std::filesystem::path DefaultFile();

  bool KeyExists() override;
  std::optional<platform::StoredValue> Read(std::u16string_view name) override;
  void WriteText(std::u16string_view name, std::u16string_view data) override;
  bool DeleteKey() override;
  std::vector<std::u16string> ValueNames() override;

 private:
  std::filesystem::path file_;
};

}  // namespace vexlo::linux_backend
