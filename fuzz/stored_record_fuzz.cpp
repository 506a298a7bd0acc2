// The stored record: every value comes back from its record (the record is read at its
// last separator, so values that hold or end like one read back too), scrambling is
// undone exactly, and any record that reads as valid reads the same once rebuilt from
// what it gave.
#include "fuzz/fuzz_input.h"
#include "services/scramble.h"
#include "services/stored_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  const std::u16string text = fuzz::TextFrom(fuzz::BytesOf(data, size));

  fuzz::Require(UnscrambleEveryUnit(ScrambleEveryUnit(text)) == text, "unscrambling undoes scrambling");
  fuzz::Require(ParseStoredRecord(BuildStoredRecord(text)) == text, "a value comes back from its record");
  if (const auto value = ParseStoredRecord(text)) {
    fuzz::Require(ParseStoredRecord(BuildStoredRecord(*value)) == value, "a valid record's value rebuilds");
  }
  ParseStoredRecord(UnscrambleEveryUnit(text));
  return 0;
}
