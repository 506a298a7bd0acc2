// The spreadsheet application of the program on Linux: LibreOffice Calc driven by the
// office helper (vexlo-office), a program of its own started for each export, so that
// the main program loads no office library until an export needs one.
// Implements: every member of the application, as one request to the helper each;
// the main loop keeps running while the helper works, so the window still paints.
// Cannot: outlive the helper: a helper that ends or stops answering fails the member
// (the helper's own watchdog ends a stuck office long before that).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/spreadsheet.h"

namespace vexlo::linux_backend {

class OfficeHelperSpreadsheets : public platform::Spreadsheets {
 public:
  // officeLibraries: the office's program folder, where the UNO runtime's private
  // libraries are (the helper has no run path into it, which Debian forbids).
  // patience: how long one member may take before the helper is given up.
  OfficeHelperSpreadsheets(std::filesystem::path helper, std::filesystem::path officeLibraries,
                           std::chrono::milliseconds patience = std::chrono::minutes(5))
      : helper_(std::move(helper)), officeLibraries_(std::move(officeLibraries)), patience_(patience) {}
  std::unique_ptr<platform::SpreadsheetApplication> Start(std::u16string_view pasteText) override;

 private:
  std::filesystem::path helper_;
  std::filesystem::path officeLibraries_;
  std::chrono::milliseconds patience_;
};

}  // namespace vexlo::linux_backend
