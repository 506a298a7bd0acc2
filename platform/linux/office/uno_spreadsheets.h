// The spreadsheet application on Linux: LibreOffice Calc in a private office process,
// driven through UNO. Every UNO call runs on a worker thread under a watchdog while
// the main loop keeps running, so a window still paints and a stuck office (a dialog
// it opened, a dead process) fails its step instead of hanging the host.
//
// Implements: every step of platform::SpreadsheetApplication (open, add, insert rows,
// paste the table's cells, save, save as, caption, maximize, show, print preview,
// print and its outcome, close, quit), each under a deadline.
// Cannot: paste through the office's own clipboard import (the cells are written
// directly, numbers as numbers), or keep a step going past its deadline: the office
// is ended and the export reports the failure.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/spreadsheet.h"

namespace vexlo::linux_backend {

struct OfficeSettings {
  std::filesystem::path program = VEXLO_OFFICE_PROGRAM_DIR "/soffice.bin";
  std::filesystem::path profileRoot;  // the pool of private profiles
  std::chrono::milliseconds startDeadline{30000};
  std::chrono::milliseconds callDeadline{30000};
};

// The program from $VEXLO_OFFICE_PROGRAM and the start deadline from
// $VEXLO_OFFICE_START_SECONDS when set; profiles under the cache folder.
OfficeSettings DefaultOfficeSettings();

struct PreparedTable;
class OfficeProcess;

class UnoSpreadsheets : public platform::Spreadsheets {
 public:
  explicit UnoSpreadsheets(OfficeSettings settings);
  ~UnoSpreadsheets() override;
  // Starts the office process now, so that it gets ready while the export's other
  // work goes on; Start connects to it. Start reports a failure to start it.
  void Launch();
  // Makes the cells of a table PasteSpecial is going to be given, on a thread of its own.
  void Prepare(std::u16string pasteText);
  std::unique_ptr<platform::SpreadsheetApplication> Start(std::u16string_view pasteText) override;

 private:
  OfficeSettings settings_;
  std::unique_ptr<OfficeProcess> launched_;
  std::string launchFailure_;
  std::shared_ptr<PreparedTable> prepared_;
};

}  // namespace vexlo::linux_backend
