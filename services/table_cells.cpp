#include "services/table_cells.h"

#include <charconv>

#include <algorithm>

namespace vexlo {

std::optional<double> PlainDecimal(std::u16string_view text) {
  char ascii[64];
  if (text.empty() || text.size() > sizeof ascii) return std::nullopt;
  size_t digits = 0, points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') ++digits;
    else if (c == u'.') ++points;
    else if (c != u'-' || i != 0) return std::nullopt;
    ascii[i] = static_cast<char>(c);
  }
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(ascii, ascii + text.size(), value);
  if (error != std::errc() || end != ascii + text.size()) return std::nullopt;
  return value;
}

TableCells ReadTableCells(std::u16string_view text) {
  TableCells table;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    const size_t lineEnd = std::min(text.find(u'\r', lineStart), text.size());
    const std::u16string_view line = text.substr(lineStart, lineEnd - lineStart);
    std::vector<TableCell> row;
    if (!line.empty()) {
      size_t cellStart = 0;
      for (;;) {
        const size_t cellEnd = std::min(line.find(u'\t', cellStart), line.size());
        const std::u16string_view cell = line.substr(cellStart, cellEnd - cellStart);
        row.push_back({cell, PlainDecimal(cell)});
        if (cellEnd == line.size()) break;
        cellStart = cellEnd + 1;
      }
    }
    table.width = std::max(table.width, row.size());
    table.cells.push_back(std::move(row));
    lineStart = lineEnd + 1;
  }
  return table;
}

}  // namespace vexlo
