// An in-memory settings key with the registry's rules, for tests of the core.
#pragma once

#include <map>

#include "platform/value_store.h"
#include "services/text.h"

namespace vexlo::testing {

class MemoryValueStore : public platform::ValueStore {
 public:
  struct Entry {
    std::u16string name;
    platform::StoredValue value;
  };

  bool KeyExists() override {
    ThrowIfBroken();
    return keyExists;
  }
  std::optional<platform::StoredValue> Read(std::u16string_view name) override {
    ThrowIfBroken();
    const auto found = values.find(UpperCaseForComparison(name));
    if (!keyExists || found == values.end()) return std::nullopt;
    return found->second.value;
  }
  void WriteText(std::u16string_view name, std::u16string_view data) override {
    ThrowIfBroken();
    keyExists = true;
    auto& entry = values[UpperCaseForComparison(name)];
    if (entry.name.empty()) entry.name = name;
    entry.value = {platform::ValueKind::Text, std::u16string(data)};
  }
  bool DeleteKey() override {
    ThrowIfBroken();
    const bool existed = keyExists;
    keyExists = false;
    values.clear();
    return existed;
  }
  std::vector<std::u16string> ValueNames() override {
    ThrowIfBroken();
    std::vector<std::u16string> names;
    for (const auto& [key, entry] : values) names.push_back(entry.name);
    return names;
  }

  // The raw data held for a name, as an outside editor would see it.
  platform::StoredValue& Raw(std::u16string_view name) { return values.at(UpperCaseForComparison(name)).value; }

  bool keyExists = false;
  bool broken = false;  // every call fails, as an unreadable store does
  std::map<std::u16string, Entry> values;

 private:
  void ThrowIfBroken() const {
    if (broken) throw platform::StoreError("store unavailable");
  }
};

}  // namespace vexlo::testing
