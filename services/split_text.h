#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// Takes a list apart at every exact occurrence of delimiter, left to right without
// overlap. Empty pieces stay, except one after the last delimiter; an empty
// delimiter never occurs, so the whole text is the one piece; an empty text has none.
std::vector<std::u16string> SplitText(std::u16string_view text, std::u16string_view delimiter);

}  // namespace vexlo
