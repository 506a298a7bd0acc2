#include "split_text.h"

namespace vexlo {

std::vector<std::u16string> SplitText(std::u16string_view text, std::u16string_view delimiter) {
  std::vector<std::u16string> pieces;
  if (!delimiter.empty()) {
    for (size_t at = text.find(delimiter); at != std::u16string_view::npos; at = text.find(delimiter)) {
      pieces.emplace_back(text.substr(0, at));
      text.remove_prefix(at + delimiter.size());
    }
  }
  if (!text.empty()) pieces.emplace_back(text);
  return pieces;
}

}  // namespace vexlo
