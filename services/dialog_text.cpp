#include "services/dialog_text.h"

#include "services/split_text.h"

namespace vexlo {

std::vector<FileFilter> ParseFileFilter(std::u16string_view filter) {
  const auto parts = SplitText(filter, u"|");
  std::vector<FileFilter> filters;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    filters.push_back({parts[i], SplitText(parts[i + 1], u";")});
  }
  return filters;
}

namespace {

bool NeedsQuotes(std::u16string_view path) {
  for (char16_t c : path) {
    if (c > 0xFF) continue;  // only the first 256 characters are looked at
    if (c == u' ' || (c >= 0x01 && c <= 0x1F) || c == u'"' || c == u';') return true;
  }
  return false;
}

}  // namespace

std::u16string JoinChosenFiles(const std::vector<std::u16string>& paths) {
  std::u16string joined;
  for (const auto& path : paths) {
    if (!joined.empty()) joined += u';';
    if (!NeedsQuotes(path)) {
      joined += path;
      continue;
    }
    joined += u'"';
    for (char16_t c : path) {
      if (c == u'"') joined += u'"';
      joined += c;
    }
    joined += u'"';
  }
  return joined;
}

}  // namespace vexlo
