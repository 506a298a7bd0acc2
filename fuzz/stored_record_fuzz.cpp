// The stored record: a value comes back from its record when the record is read at
// the separator that was added (a value ending in "#-" makes the first separator
// found start inside the value), scrambling is undone exactly, and any record that
// reads as valid reads the same once rebuilt from what it gave.
#include "fuzz/fuzz_input.h"
#include "services/scramble.h"
#include "services/stored_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  const std::u16string text = fuzz::TextFrom(fuzz::BytesOf(data, size));

  fuzz::Require(UnscrambleText(ScrambleText(text)) == text, "unscrambling undoes scrambling");
  const std::u16string record = BuildStoredRecord(text);
  if (record.find(kRecordSeparator) == text.size()) {
    fuzz::Require(ParseStoredRecord(record) == text, "a value comes back from its record");
  }
  if (const auto value = ParseStoredRecord(text)) {
    fuzz::Require(ParseStoredRecord(BuildStoredRecord(*value)) == value, "a valid record's value rebuilds");
  }
  ParseStoredRecord(UnscrambleText(text));
  return 0;
}
