#include "registry_store.h"

#include "scramble.h"
#include "stored_record.h"
#include "text.h"

namespace vexlo {
namespace {

// The registry's API takes names as NUL-terminated strings: a name ends at its first NUL.
std::u16string_view ValueName(std::u16string_view name) { return name.substr(0, name.find(u'\0')); }

}  // namespace

void WriteStoredSetting(platform::ValueStore& store, std::u16string_view name, std::u16string_view value) {
  store.WriteText(ValueName(name), ScrambleEveryUnit(BuildStoredRecord(value)));
}

bool SaveRegValue(platform::ValueStore& store, std::u16string_view name, std::u16string_view value) {
  try {
    WriteStoredSetting(store, name, value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

StoreReading ReadStoredSetting(platform::ValueStore& store, std::u16string_view name) {
  const auto value = store.Read(ValueName(name));
  if (!value) return {};
  if (value->kind == platform::ValueKind::Other) {
    throw StoreValueKindError("the stored value \"" + ToUtf8(ValueName(name)) + "\" is not text");
  }
  // The whole data: a NUL in a record is one of its units (the store keeps lengths).
  auto plain = ParseStoredRecord(UnscrambleEveryUnit(value->data));
  if (!plain) return {StoreReading::State::FailsCheck, u""};
  return {StoreReading::State::Valid, std::move(*plain)};
}

std::u16string LoadRegValue(platform::ValueStore& store, std::u16string_view name) {
  try {
    return ReadStoredSetting(store, name).text;
  } catch (const platform::StoreError&) {
    return u"";
  }
}

bool DeleteRegRoot(platform::ValueStore& store) {
  try {
    return store.DeleteKey();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace vexlo
