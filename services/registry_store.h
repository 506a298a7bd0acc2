// The protected settings store: every value is kept as its scrambled, checksummed
// record in the per-user key, and reads back only while the record is intact.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/value_store.h"

namespace vexlo {

// A value of a kind that is not text: reading it fails.
class StoreValueKindError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when the value was written; never throws.
bool SaveRegValue(platform::ValueStore& store, std::u16string_view name, std::u16string_view value);

// The stored plain text, or the empty text when the key or value is missing, the
// store cannot be read, or the record fails its check. Throws StoreValueKindError.
std::u16string LoadRegValue(platform::ValueStore& store, std::u16string_view name);

// True when the whole key was deleted; false when it was missing or could not be.
bool DeleteRegRoot(platform::ValueStore& store);

// For tools that must tell the cases apart: these throw instead of answering false.
// Throws platform::StoreError.
void WriteStoredSetting(platform::ValueStore& store, std::u16string_view name, std::u16string_view value);

struct StoreReading {
  enum class State { Missing, FailsCheck, Valid } state = State::Missing;
  std::u16string text;
};
// Throws platform::StoreError when the store cannot be read, StoreValueKindError.
StoreReading ReadStoredSetting(platform::ValueStore& store, std::u16string_view name);

}  // namespace vexlo
