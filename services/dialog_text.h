// The texts of the file dialogs: the filter the page gives and the answer it gets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

struct FileFilter {
  std::u16string description;
  std::vector<std::u16string> patterns;  // "*.txt", "*.*"
  bool operator==(const FileFilter&) const = default;
};

// "Text|*.txt;*.csv|All|*.*": descriptions and patterns alternate, separated by "|";
// several patterns of one filter by ";". A description without a pattern is dropped.
std::vector<FileFilter> ParseFileFilter(std::u16string_view filter);

// The pattern matching the same names without regard to ASCII letter case, as a glob
// pattern that every file dialog takes: "*.txt" gives "*.[tT][xX][tT]".
std::u16string CaseInsensitivePattern(std::u16string_view pattern);

// The chosen files joined by ";". A path holding a space, a control character, a
// double quote or a semicolon is put in double quotes, with its quotes doubled.
std::u16string JoinChosenFiles(const std::vector<std::u16string>& paths);

}  // namespace vexlo
