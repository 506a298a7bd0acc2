// The page's data files: a UTF-8 preamble, then the scrambled text in UTF-8. Units
// that scrambling moves into the surrogate range are written the generalized-UTF-8
// way, so that every text reads back exactly as it was written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vexlo {

std::string EncodeDataFile(std::u16string_view text);

// The text of a data file, or nothing when its bytes are not (generalized) UTF-8.
// The preamble is optional.
std::optional<std::u16string> DecodeDataFile(std::string_view bytes);

}  // namespace vexlo
