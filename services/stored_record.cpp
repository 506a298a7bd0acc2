#include "stored_record.h"

#include <cstdint>

#include "scramble.h"
#include "text.h"

namespace vexlo {
namespace {

// Only what the store writes itself: an optional "-" and decimal digits. A sign "+",
// blanks or a hexadecimal prefix mean the record was made elsewhere.
std::optional<int32_t> ReadChecksumText(std::u16string_view text) {
  bool negative = false;
  if (!text.empty() && text[0] == u'-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

std::u16string BuildStoredRecord(std::u16string_view value) {
  std::u16string record(value);
  record += kRecordSeparator;
  record += DecimalText(TextChecksum(value));
  return record;
}

std::optional<std::u16string> ParseStoredRecord(std::u16string_view record) {
  // The checksum never holds "#", so the last separator is the record's own, whatever
  // the value holds (a separator of its own, a "#-" at its end).
  const size_t separator = record.rfind(kRecordSeparator);
  if (separator == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view value = record.substr(0, separator);
  const auto checksum = ReadChecksumText(record.substr(separator + kRecordSeparator.size()));
  if (!checksum || *checksum != TextChecksum(value)) return std::nullopt;
  return std::u16string(value);
}

}  // namespace vexlo
