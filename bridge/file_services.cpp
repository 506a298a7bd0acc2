// TQXExternal's file, dialog, download and shell methods. All but QxFileExists catch
// their own failures and answer false, the empty text or -1.
#include <cmath>
#include <limits>

#include "bridge/qx_external.h"
#include "services/data_file.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/spreadsheet_export.h"
#include "services/text.h"

namespace vexlo::bridge {
namespace {

// The operating system takes names, arguments and addresses as NUL-terminated strings:
// one with a NUL inside would quietly mean a shorter one, so such a call fails instead.
const std::u16string& ForTheSystem(const std::u16string& text) {
  if (text.find(u'\0') != std::u16string::npos) throw std::invalid_argument("a text with NUL cannot reach the system");
  return text;
}

}  // namespace

int32_t ShowCommandFrom(const Variant& showCmd) {
  // A whole number in any of its written forms ("$FFFFFFFF" is -1), else a decimal.
  const std::optional<double> number = NumberArgument(showCmd, [](std::u16string_view text) -> std::optional<double> {
    try {
      return ReadStrictInt(text);
    } catch (const NumberFormatError&) {
      return ReadLooseDecimal(text);
    }
  });
  if (!number) throw ScriptCallError("the show command is not a number");
  if (!std::isfinite(*number) || *number < INT32_MIN - 0.5 || *number > INT32_MAX + 0.5) {
    throw ScriptCallError("the show command is out of range");
  }
  return RoundHalfEven(*number);
}

Variant TQXExternal::QxWriteFile(const std::u16string& fileName, const std::u16string& text) {
  try {
    local_.files.ReplaceAtomically(ForTheSystem(ResolveDataPath(fileName, local_.folders)), EncodeDataFile(text));
    return Variant(true);
  } catch (const std::exception&) {
    return Variant(false);
  }
}

Variant TQXExternal::QxReadFile(const std::u16string& fileName) {
  try {
    const std::u16string path = ForTheSystem(ResolveDataPath(fileName, local_.folders));
    if (!local_.files.IsFile(path)) return Variant(u"");
    return Variant(DecodeDataFile(local_.files.ReadAll(path)).value_or(u""));
  } catch (const std::exception&) {
    return Variant(u"");
  }
}

Variant TQXExternal::QxFileExists(const std::u16string& fileName, const Variant& dir) {
  try {
    const std::u16string path = ResolvePath(fileName, dir, local_.folders);
    if (path.find(u'\0') != std::u16string::npos) return Variant(false);  // no such name can exist
    return Variant(local_.files.IsFile(path));
  } catch (const UnknownFolderError&) {
    return Variant(false);  // no such folder holds any file
  }
}

Variant TQXExternal::QxDialog(const std::u16string& func, const std::u16string& filter,
                              const std::u16string& defaultExt, const std::u16string& fileName, const Variant& dir) {
  const bool open = func == u"open";
  if (!open && func != u"save") return Variant();
  try {
    platform::FileDialogRequest request;
    request.filters = ParseFileFilter(ForTheSystem(filter));
    request.initialName = ForTheSystem(fileName);
    try {
      request.initialFolder = ForTheSystem(ResolvePath(u"", dir, local_.folders));
    } catch (const UnknownFolderError&) {
      // Opens in the dialog's own default folder, as for a folder that does not exist.
    }
    ForTheSystem(defaultExt);
    if (open) {
      request.multiple = defaultExt == u"1";
      const auto chosen = local_.dialogs.Open(request);
      return Variant(chosen ? JoinChosenFiles(*chosen) : u"");
    }
    request.defaultExtension = defaultExt;
    return Variant(local_.dialogs.Save(request).value_or(u""));
  } catch (const std::exception&) {
    return Variant(u"");
  }
}

Variant TQXExternal::QxDownload(const std::u16string& url, const std::u16string& fileName, const Variant& dir) {
  try {
    const std::u16string path = ResolvePath(fileName, dir, local_.folders);
    return Variant(local_.downloader.Download(ForTheSystem(url), ForTheSystem(path)));
  } catch (const std::exception&) {
    return Variant(false);
  }
}

Variant TQXExternal::QxShellExe(const std::u16string& func, const std::u16string& fileName,
                                const std::u16string& param, const Variant& dir, const Variant& showCmd) {
  try {
    const std::u16string path = ForTheSystem(ResolvePath(fileName, dir, local_.folders));
    return Variant(local_.shell.Execute(func, path, ForTheSystem(param), ShowCommandFrom(showCmd)));
  } catch (const std::exception&) {
    return Variant(-1);
  }
}

Variant TQXExternal::QxExportExcel(const std::u16string& sourceFile, const std::u16string& fileName,
                                   const Variant& dir, const Variant& text, const std::u16string& position,
                                   const Variant& func) {
  ExportServices services{local_.folders, local_.files, local_.desktop, local_.spreadsheets,
                          FromUtf8(VEXLO_SPREADSHEET_CAPTION)};
  return Variant(ExportExcel(sourceFile, fileName, dir, text, position, func, services));
}

}  // namespace vexlo::bridge
