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

class UnoSpreadsheets : public platform::Spreadsheets {
 public:
  explicit UnoSpreadsheets(OfficeSettings settings) : settings_(std::move(settings)) {}
  std::unique_ptr<platform::SpreadsheetApplication> Start() override;

 private:
  OfficeSettings settings_;
};

}  // namespace vexlo::linux_backend
