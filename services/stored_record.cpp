#include "stored_record.h"

#include <cstdint>

#include "scramble.h"
#include "split_text.h"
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
  auto pieces = SplitText(record, kRecordSeparator);
  if (pieces.size() != 2) return std::nullopt;
  const auto checksum = ReadChecksumText(pieces[1]);
  if (!checksum || *checksum != TextChecksum(pieces[0])) return std::nullopt;
  return std::move(pieces[0]);
}

}  // namespace vexlo
