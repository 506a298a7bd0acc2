// TQXExternal: what the page reaches as window.external. QxForm, QxSet and QxInsert
// are raised as events for the main window; the other methods do their work here,
// over the services.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/method_table.h"
#include "bridge/script_call_error.h"
#include "platform/desktop.h"
#include "platform/downloader.h"
#include "platform/file_dialogs.h"
#include "platform/file_system.h"
#include "platform/shell.h"
#include "platform/shell_folders.h"
#include "platform/spreadsheet.h"
#include "platform/value_store.h"
#include "services/variant.h"

namespace vexlo::bridge {

// What the page's file, dialog, download, shell and export methods work with.
struct LocalServices {
  platform::ShellFolders& folders;
  platform::FileSystem& files;
  platform::FileDialogs& dialogs;
  platform::Downloader& downloader;
  platform::Shell& shell;
  platform::Desktop& desktop;
  platform::Spreadsheets& spreadsheets;
};

// QxShellExe's show command: undefined is 0, numbers round to the nearest integer
// (halves to even), a text must hold a number. Throws ScriptCallError otherwise.
int32_t ShowCommandFrom(const Variant& showCmd);

class TQXExternal {
 public:
  using TQXFormEvent = std::function<Variant(const std::u16string& func)>;
  using TQXSetEvent = std::function<Variant(const std::u16string& func, Variant param)>;
  using TQXInsertEvent = std::function<Variant(const std::u16string& text)>;

  TQXExternal(platform::ValueStore& store, LocalServices local) : store_(store), local_(local) {}

  TQXFormEvent OnQXFormExternal;
  TQXSetEvent OnQXSetExternal;
  TQXInsertEvent OnQXInsertExternal;

  // One page call: the argument count is checked before anything runs, text
  // parameters get the text form of what the page passed. Whatever the method
  // throws reaches the page as a script exception with the error's message.
  Variant Invoke(Method method, std::vector<Variant> args);

  Variant QxForm(const std::u16string& func);
  Variant QxSet(const std::u16string& func, const Variant& param);
  Variant QxInsert(const std::u16string& text);
  Variant QxReg(const std::u16string& name, const Variant& value);
  Variant QxWriteFile(const std::u16string& fileName, const std::u16string& text);
  Variant QxReadFile(const std::u16string& fileName);
  Variant QxFileExists(const std::u16string& fileName, const Variant& dir);
  Variant QxDialog(const std::u16string& func, const std::u16string& filter, const std::u16string& defaultExt,
                   const std::u16string& fileName, const Variant& dir);
  Variant QxDownload(const std::u16string& url, const std::u16string& fileName, const Variant& dir);
  Variant QxShellExe(const std::u16string& func, const std::u16string& fileName, const std::u16string& param,
                     const Variant& dir, const Variant& showCmd);
  Variant QxExportExcel(const std::u16string& sourceFile, const std::u16string& fileName, const Variant& dir,
                        const Variant& text, const std::u16string& position, const Variant& func);

 private:
  platform::ValueStore& store_;
  LocalServices local_;
};

}  // namespace vexlo::bridge
