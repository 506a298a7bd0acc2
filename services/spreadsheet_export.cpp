/*
 * Carries out one export. It reads and checks the arguments, resolves the target, optionally
 * copies a template over it, and starts the spreadsheet application. It then opens or adds a
 * workbook, inserts rows, pastes the table through the clipboard and saves. Finally it shows,
 * previews or prints the workbook, or closes it and quits. ExportArgumentError can only come from
 * the argument reading, before anything else happens; later failures become ExportResult codes.
 */
#include "services/spreadsheet_export.h"

#include <cmath>
#include <limits>

#include "services/numbers.h"
#include "services/paths.h"
#include "services/split_text.h"
#include "services/text.h"

namespace vexlo {
namespace {

int32_t ReadDecimalPiece(std::u16string_view piece) {
  if (const std::optional<int32_t> value = ReadDecimalInt(piece)) return *value;
  throw ExportArgumentError("QxExportExcel: Position must be two whole numbers separated by \";\", not \"" +
                            ToUtf8(std::u16string(piece)) + "\"");
}

// Windows style also cuts at ':', so "C:book.xls" gives "book.xls". The result is the title
// searched for at 702.
std::u16string FileNamePart(std::u16string_view path, platform::PathStyle style) {
  const size_t cut = path.find_last_of(style == platform::PathStyle::Posix ? u"/" : u"\\:");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// Empty or Null gives no table, and then nothing is pasted or saved.
std::u16string ExportText(const Variant& text) {
  if (text.IsEmpty() || text.kind() == Variant::Kind::Null) return u"";
  return text.TextForm();
}

}  // namespace

// "12;3" gives 12 rows below 3. "12;" and "12" give rowsAbove 0, ";3" gives rows 0, and pieces
// after the second are ignored.
ExportPosition ReadExportPosition(std::u16string_view position) {
  ExportPosition read;
  if (position.empty()) return read;
  const std::vector<std::u16string> pieces = SplitText(position, u";");
  if (!pieces.empty() && !pieces[0].empty()) read.rows = ReadDecimalPiece(pieces[0]);
  if (pieces.size() > 1 && !pieces[1].empty()) read.rowsAbove = ReadDecimalPiece(pieces[1]);
  return read;
}

// A text has its outer spaces trimmed and must be finite: " 2 " is 2, while "inf" or "" throw. A
// true Boolean is -1, which is not above 0, so the workbook is closed.
double ExportFuncFrom(const Variant& func) {
  const std::optional<double> action = NumberArgument(func, [](std::u16string_view text) -> std::optional<double> {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    const std::optional<double> value = ReadDecimal(text);
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
  });
  if (!action) throw ExportArgumentError("QxExportExcel: Func must be a number");
  return *action;
}

// "a,b;c,d" becomes "a\tb\rc\td". Commas or semicolons inside a cell are converted too.
std::u16string ClipboardTableText(std::u16string text) {
  for (char16_t& c : text) {
    if (c == u',') c = u'\t';
    else if (c == u';') c = u'\r';
  }
  return text;
}

int32_t ExportExcel(std::u16string_view sourceFile, std::u16string_view fileName, const Variant& dir,
                    const Variant& text, std::u16string_view position, const Variant& func, ExportServices& services) {
  // Arguments are read before anything is done, so a wrong one changes nothing.
  // The table is converted where it was read: a table of megabytes is copied once.
  const std::u16string clipboard = ClipboardTableText(ExportText(text));
  // Position is read only when there is a table, so a wrong Position beside an empty table does
  // not throw.
  const ExportPosition place = clipboard.empty() ? ExportPosition{} : ReadExportPosition(position);
  const double action = ExportFuncFrom(func);

  int32_t result = kExportDone;
  std::u16string target;
  try {
    target = ResolvePath(fileName, dir, services.folders);
  } catch (const UnknownFolderError&) {
    return kExportWriteFailed;  // as for a folder that does not exist, nothing started
  }
  // The system takes paths as NUL-terminated strings: a path with a NUL inside would
  // quietly name another file. Such a template cannot be copied, such a target not written.
  constexpr char16_t kNul = u'\0';
  if (sourceFile.find(kNul) != std::u16string_view::npos) return kExportTemplateCopyFailed;
  if (target.find(kNul) != std::u16string::npos) {
    // With a template the copy is the first step to touch the target, so an unusable target counts
    // as a failed copy.
    return sourceFile.empty() ? kExportWriteFailed : kExportTemplateCopyFailed;
  }

  if (!sourceFile.empty()) {
    try {
      const std::u16string source = ResolveDataPath(sourceFile, services.folders);
      // The template is always looked for in the data folder, not under Dir. It is read whole and
      // replaces the target in one step.
      services.files.ReplaceAtomically(target, services.files.ReadAll(source));
    } catch (const std::exception&) {
      return kExportTemplateCopyFailed;
    }
  }

  std::unique_ptr<platform::SpreadsheetApplication> application;
  try {
    application = services.spreadsheets.Start(clipboard);
  } catch (const std::exception&) {
    return kExportStartFailed;
  }

  try {
    if (services.files.IsFile(target)) application->OpenWorkbook(target);
    else application->AddWorkbook();
    if (!clipboard.empty()) {
      // For "5;1", insertRow is 3: rows ≥ 3 inserts 3 rows at row 3, and the paste lands at A2.
      const int64_t insertRow = int64_t{place.rowsAbove} + 2;
      // With rowsAbove at INT32_MAX, the paste row would pass int32. It goes through the failure
      // path like any other spreadsheet error.
      if (insertRow - 1 > std::numeric_limits<int32_t>::max()) throw platform::SpreadsheetError("row out of range");
      if (place.rows >= 3) application->InsertRows(static_cast<int32_t>(insertRow), place.rows - 2);
      services.desktop.SetClipboard(clipboard);
      application->PasteSpecial(u"A" + DecimalText(insertRow - 1), clipboard);
      // Checked again because a target without a template does not exist yet and must be saved
      // under its name.
      if (services.files.IsFile(target)) application->Save();
      else application->SaveAs(target);
    }
  } catch (const std::exception&) {
    result = kExportWriteFailed;
    try {
      // After a failure, result is no longer done, so the workbook is closed and the application
      // quit at 719.
      application->MarkSaved();
    } catch (const std::exception&) {
      // An application that cannot mark its workbook is closed all the same below.
    }
  }

  // A positive Func shows the application. 2 also previews and 3 also prints; any other positive
  // value only shows. Zero, a negative value or any failure closes and quits instead.
  if (action > 0 && result == kExportDone) {
    application->SetCaption(services.caption);
    application->Maximize();
    application->Show();
    const std::u16string name = FileNamePart(target, services.folders.Style());
    // A window id of 0 means no window had that title, and the maximize step is skipped.
    if (const platform::WindowId window = services.desktop.FindWindowByTitle(name); window != 0) {
      services.desktop.ShowMaximizedAndActivate(window);
    }
    if (action == 2) {
      try {
        application->PrintPreview();
      } catch (const std::exception&) {
        result = kExportPreviewFailed;
      }
    } else if (action == 3) {
      try {
        application->PrintOut();
      } catch (const std::exception&) {
        result = kExportPrintFailed;
      }
    }
  } else {
    application->CloseWorkbook();
    application->Quit();
  }
  return result;
}

}  // namespace vexlo
