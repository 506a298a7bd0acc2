// A spreadsheet application driven by automation: the few members the export uses.
// Every member throws SpreadsheetError when the application reports a failure or
// does not answer in time.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vexlo::platform {

class SpreadsheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One running application. Destroying it releases it: an application that was shown
// stays open under the user's control, any other one is ended.
class SpreadsheetApplication {
 public:
  virtual ~SpreadsheetApplication() = default;

  // The workbooks collection's Open and Add; the workbook becomes the active one.
  virtual void OpenWorkbook(std::u16string_view path) = 0;
  virtual void AddWorkbook() = 0;

  // The active sheet's Rows(row).Insert, count times: rows inserted at the 1-based
  // row take the formats of the row above, and areas and formulas spanning it grow.
  virtual void InsertRows(int32_t row, int32_t count) = 0;
  // The active sheet's Range(cell).PasteSpecial of the text just placed on the
  // clipboard: rows end at "\r", cells at "\t".
  virtual void PasteSpecial(std::u16string_view cell, std::u16string_view clipboardText) = 0;

  // The active workbook's Save and SaveAs (the format follows the name's extension).
  virtual void Save() = 0;
  virtual void SaveAs(std::u16string_view path) = 0;
  // The active workbook's Saved := true; false when there is no active workbook.
  virtual bool MarkSaved() = 0;

  // The application's Caption, WindowState (maximized) and Visible.
  virtual void SetCaption(std::u16string_view caption) = 0;
  virtual void Maximize() = 0;
  virtual void Show() = 0;

  // The active sheet's PrintPreview and PrintOut.
  virtual void PrintPreview() = 0;
  virtual void PrintOut() = 0;

  // The active workbook's close (false when there is none) and the application's Quit.
  virtual bool CloseWorkbook() = 0;
  virtual void Quit() = 0;
};

class Spreadsheets {
 public:
  virtual ~Spreadsheets() = default;
  // Starts an application of our own. pasteText is the text PasteSpecial is going to
  // be given (empty when none): the application may get it ready while it starts.
  // Throws SpreadsheetError when it cannot.
  virtual std::unique_ptr<SpreadsheetApplication> Start(std::u16string_view pasteText) = 0;
};

}  // namespace vexlo::platform
