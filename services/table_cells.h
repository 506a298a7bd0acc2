// The export's table text as cells: rows end at "\r", cells at "\t". A cell that is a
// plain decimal number is written as that number, every other cell as its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

struct TableCell {
  std::u16string_view text;  // a part of the text that was read
  std::optional<double> number;
};

struct TableCells {
  std::vector<std::vector<TableCell>> cells;
  size_t width = 0;  // the longest row
};

// The cells refer to the text, which must outlive them. A final row end adds no row.
TableCells ReadTableCells(std::u16string_view text);

}  // namespace vexlo
