// Linux folders for the shell's special folders, after the XDG base-directory and
// user-directory conventions.
//
// Implements: the program folder, the CSIDL numbers of the table in the .cpp,
// private folder creation. Cannot: system-wide and virtual folders (Windows,
// System, Program Files, Control Panel, network places), which have no path here.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/shell_folders.h"

namespace vexlo::linux_backend {

std::filesystem::path HomeFolder();
// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME when set to an absolute path,
// otherwise ~/.config, ~/.local/share, ~/.cache.
std::filesystem::path ConfigHome();
std::filesystem::path DataHome();
std::filesystem::path CacheHome();

// A user directory such as "DESKTOP" or "MUSIC" from $XDG_CONFIG_HOME/user-dirs.dirs;
// nothing when the file does not name it.
std::optional<std::filesystem::path> UserDirectory(std::string_view name);

// Creates the folder and missing parents with mode 0700. Throws std::filesystem_error.
void CreatePrivateFolder(const std::filesystem::path& folder);

class XdgShellFolders : public platform::ShellFolders {
 public:
  platform::PathStyle Style() const override { return platform::PathStyle::Posix; }
  std::u16string ProgramFolder() override;
  std::u16string ProgramFile() override;
  std::u16string SpecialFolder(int32_t csidl) override;
  void CreateFolder(std::u16string_view path) override;
};

// The folder for a CSIDL number, or nothing when it has no path here.
std::optional<std::filesystem::path> SpecialFolderPath(int32_t csidl);

}  // namespace vexlo::linux_backend
