// The key sequences of line and point mode and their waits, per target application.
// The default is the sequence of the spreadsheets that copy Excel's keys; other
// spreadsheets get their own where those keys would do something else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// How a new row is made in line mode.
enum class LineKeys {
  kInsertMenu,       // Esc, Alt+I, R (Insert > Row), Home, the row pasted as tab-separated text, Down
  kRowAboveByCells,  // Esc, Shift+Space (the row), Ctrl+numpad + (insert above it), Home,
                     // each field pasted into its cell and Tab, Home, Down
};

struct InsertProfile {
  std::u16string_view name;  // for the debug log
  LineKeys line;
  // After the target has fetched a paste, and after each key, the time it still needs
  // before the next key (measured per application, with a margin).
  int pasteSettleMs;
  int keySettleMs;
};

// The profile for a window whose class parts (instance and class) are given; matched
// without regard to case.
const InsertProfile& InsertProfileFor(const std::vector<std::u16string>& windowClass);

}  // namespace vexlo
