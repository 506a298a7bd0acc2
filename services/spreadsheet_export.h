// The page's export of a table into a spreadsheet workbook: optionally from a
// template, then shown, previewed, printed or closed again.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/shell_folders.h"
#include "platform/spreadsheet.h"
#include "services/variant.h"

namespace vexlo {

enum ExportResult : int32_t {
  kExportDone = 1,
  kExportTemplateCopyFailed = 0,
  kExportStartFailed = -1,
  kExportWriteFailed = -2,
  kExportPreviewFailed = -3,
  kExportPrintFailed = -4,
};

// An argument the export cannot make sense of; nothing was done.
class ExportArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct ExportServices {
  platform::ShellFolders& folders;
  platform::FileSystem& files;
  platform::Desktop& desktop;
  platform::Spreadsheets& spreadsheets;
  std::u16string caption;  // the title given to the application's window
};

// "N;R": N data rows below R rows of header. Missing pieces are 0; a piece that is
// not a whole decimal number throws ExportArgumentError.
struct ExportPosition {
  int32_t rows = 0;
  int32_t rowsAbove = 0;
};
ExportPosition ReadExportPosition(std::u16string_view position);

// Func as a number: undefined is 0, a text must hold a number.
double ExportFuncFrom(const Variant& func);

// Rows end at ";", cells at ",": the clipboard's form has "\r" and "\t" instead.
std::u16string ClipboardTableText(std::u16string text);

// The result code. Failures of showing, window search, closing and quitting are not
// result codes: they escape as exceptions.
int32_t ExportExcel(std::u16string_view sourceFile, std::u16string_view fileName, const Variant& dir,
                    const Variant& text, std::u16string_view position, const Variant& func, ExportServices& services);

}  // namespace vexlo
