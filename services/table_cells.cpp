/*
 * Splits clipboard-form text into rows at '\r' and cells at '\t'. Each cell gets the number
 * ReadPlainDecimal reads from it, and the width of the widest row is kept.
 */
#include "services/table_cells.h"

#include <algorithm>

#include "services/numbers.h"

namespace vexlo {

TableCells ReadTableCells(std::u16string_view text) {
  TableCells table;
  size_t lineStart = 0;
  // "a\tb\r\r1" gives rows ["a", "b"], [] and ["1"], with width 2. A final '\r' adds no empty row,
  // because the loop ends at the text's end.
  while (lineStart < text.size()) {
    const size_t lineEnd = std::min(text.find(u'\r', lineStart), text.size());
    const std::u16string_view line = text.substr(lineStart, lineEnd - lineStart);
    std::vector<TableCell> row;
    // An empty line stays as a row with no cells, while a line "\t" gives two empty cells.
    if (!line.empty()) {
      size_t cellStart = 0;
      for (;;) {
        const size_t cellEnd = std::min(line.find(u'\t', cellStart), line.size());
        const std::u16string_view cell = line.substr(cellStart, cellEnd - cellStart);
        row.push_back({cell, ReadPlainDecimal(cell)});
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
