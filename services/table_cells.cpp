#include "services/table_cells.h"

#include <charconv>

#include "services/split_text.h"

namespace vexlo {

std::optional<double> PlainDecimal(std::u16string_view text) {
  std::string ascii;
  size_t digits = 0, points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') ++digits;
    else if (c == u'.') ++points;
    else if (c != u'-' || i != 0) return std::nullopt;
    ascii += static_cast<char>(c);
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

TableCells ReadTableCells(std::u16string_view text) {
  TableCells table;
  for (const std::u16string& line : SplitText(text, u"\r")) {
    std::vector<TableCell> row;
    for (std::u16string& cell : SplitText(line, u"\t")) {
      const std::optional<double> number = PlainDecimal(cell);
      row.push_back({std::move(cell), number});
    }
    table.width = std::max(table.width, row.size());
    table.cells.push_back(std::move(row));
  }
  return table;
}

}  // namespace vexlo
