// The folders that file names are resolved against: the program's own folder and
// the shell's special folders, numbered by CSIDL as on Windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo::platform {

enum class PathStyle {
  Windows,  // "\" between names; absolute when the name holds ":\"
  Posix,    // "/" between names; absolute when the name starts with "/" (or holds ":\")
};

class ShellFolders {
 public:
  virtual ~ShellFolders() = default;

  virtual PathStyle Style() const = 0;

  // The folder of the running executable, ending in the separator. Throws on failure.
  virtual std::u16string ProgramFolder() = 0;
  // The running executable's full path. Throws on failure.
  virtual std::u16string ProgramFile() = 0;

  // The folder's path without a trailing separator, or the empty text when the
  // number names no folder with a file-system path.
  virtual std::u16string SpecialFolder(int32_t csidl) = 0;

  // Creates the folder and any missing parents, readable by the user alone.
  // Throws on failure.
  virtual void CreateFolder(std::u16string_view path) = 0;
};

}  // namespace vexlo::platform
