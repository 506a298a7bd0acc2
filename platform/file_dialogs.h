// The system's open and save dialogs, modal over the program's window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/dialog_text.h"

namespace vexlo::platform {

struct FileDialogRequest {
  std::vector<FileFilter> filters;
  std::u16string initialFolder;   // empty: the dialog's own default
  std::u16string initialName;     // empty: none
  bool multiple = false;          // open: several files may be chosen
  std::u16string defaultExtension;  // save: added to a name typed without one
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen files' full paths, or nothing when the user cancels. Throw on failure.
  virtual std::optional<std::vector<std::u16string>> Open(const FileDialogRequest& request) = 0;
  // Asks before replacing an existing file.
  virtual std::optional<std::u16string> Save(const FileDialogRequest& request) = 0;
};

}  // namespace vexlo::platform
