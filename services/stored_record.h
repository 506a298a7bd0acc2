// The record kept for one setting: plain text, "#-#-#", and the decimal checksum of
// every unit of the plain text. What is stored is the record scrambled, every unit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexlo {

inline constexpr std::u16string_view kRecordSeparator = u"#-#-#";

// The record, not yet scrambled.
std::u16string BuildStoredRecord(std::u16string_view value);

// The plain text of an unscrambled record (everything before its last separator), or
// nothing when it has no separator or its checksum (a plain decimal number) does not match.
std::optional<std::u16string> ParseStoredRecord(std::u16string_view record);

}  // namespace vexlo
