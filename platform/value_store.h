// The per-user key of named settings (HKCU\Software\QxVLO on Windows). Value names
// compare without regard to case. Every call stands alone: nothing stays open
// between calls, so another running copy of the program sees each write at once.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo::platform {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ValueKind { Text, ExpandableText, Other };

struct StoredValue {
  ValueKind kind = ValueKind::Text;
  std::u16string data;  // every unit as written, NULs included
};

class ValueStore {
 public:
  virtual ~ValueStore() = default;

  // Whether the key exists. Throws StoreError when the store cannot be read.
  virtual bool KeyExists() = 0;

  // Nothing when the key or the value is missing. Throws StoreError when the store
  // cannot be read.
  virtual std::optional<StoredValue> Read(std::u16string_view name) = 0;

  // Creates the key when missing and replaces any value of that name (whose first
  // spelling is kept) as one atomic step. Throws StoreError.
  virtual void WriteText(std::u16string_view name, std::u16string_view data) = 0;

  // Deletes the key with all its values; false when there was no key.
  // Throws StoreError.
  virtual bool DeleteKey() = 0;

  // The names of all values, for tools that list them. Throws StoreError.
  virtual std::vector<std::u16string> ValueNames() = 0;
};

}  // namespace vexlo::platform
