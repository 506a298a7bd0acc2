/*
 * Finds the home folder, the XDG base folders, the user directories listed in user-dirs.dirs, and
 * the Linux folders that stand for Windows shell-folder numbers, and creates folders that only
 * their owner can use. Environment values are read again at each call, and a relative value falls
 * back to the default under the home folder. SpecialFolderPath looks a number up in the table and
 * resolves its row against one of the bases. XdgShellFolders turns those paths into the UTF-16
 * text the shared code uses and takes the running program's path from /proc/self/exe.
 */
#include "platform/linux/xdg_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "services/text.h"

namespace vexlo::linux_backend {
namespace fs = std::filesystem;
namespace {

// Only an absolute value counts; an unset, empty or relative variable gives nothing, so the
// caller's default applies.
std::optional<fs::path> AbsoluteFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || value[0] != '/') return std::nullopt;  // relative values are invalid by the convention
  return fs::path(value);
}

// The folder a table row is resolved against; for System rows the name is the full path itself.
enum class Base { Home, Config, Data, Cache, UserDir, System };

struct CsidlFolder {
  int32_t csidl;
  Base base;
  const char* name;  // below the base, the user directory's name, or a system folder
};

// Windows' shell folders and where their Linux counterparts live. A number missing
// here has no counterpart (program files, the Windows folder, shared documents...)
// and names no folder.
constexpr CsidlFolder kCsidlFolders[] = {
    {0x00, Base::UserDir, "DESKTOP"},    // CSIDL_DESKTOP
    {0x02, Base::Data, "applications"},  // CSIDL_PROGRAMS
    {0x05, Base::UserDir, "DOCUMENTS"},  // CSIDL_PERSONAL, "My Documents"
    {0x07, Base::Config, "autostart"},   // CSIDL_STARTUP
    {0x0B, Base::Data, "applications"},  // CSIDL_STARTMENU
    {0x0D, Base::UserDir, "MUSIC"},      // CSIDL_MYMUSIC
    {0x0E, Base::UserDir, "VIDEOS"},     // CSIDL_MYVIDEO
    {0x10, Base::UserDir, "DESKTOP"},    // CSIDL_DESKTOPDIRECTORY
    {0x14, Base::Data, "fonts"},         // CSIDL_FONTS
    {0x15, Base::UserDir, "TEMPLATES"},  // CSIDL_TEMPLATES
    {0x16, Base::System, "/usr/share/applications"},  // CSIDL_COMMON_STARTMENU
    {0x17, Base::System, "/usr/share/applications"},  // CSIDL_COMMON_PROGRAMS
    {0x18, Base::System, "/etc/xdg/autostart"},       // CSIDL_COMMON_STARTUP
    {0x1A, Base::Data, ""},              // CSIDL_APPDATA
    {0x1C, Base::Data, ""},              // CSIDL_LOCAL_APPDATA: Linux has no roaming split
    {0x20, Base::Cache, ""},             // CSIDL_INTERNET_CACHE
    {0x27, Base::UserDir, "PICTURES"},   // CSIDL_MYPICTURES
    {0x28, Base::Home, ""},              // CSIDL_PROFILE
};

// An empty name stands for the base itself, since appending an empty part would add a trailing
// separator.
fs::path Below(const fs::path& base, const char* name) { return name[0] ? base / name : base; }

}  // namespace

// $HOME is used when it is absolute, then the home directory from the password entry, and the root
// folder when neither is available.
fs::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return fs::path(home);
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return fs::path("/");
}

fs::path ConfigHome() { return AbsoluteFromEnvironment("XDG_CONFIG_HOME").value_or(HomeFolder() / ".config"); }
fs::path DataHome() { return AbsoluteFromEnvironment("XDG_DATA_HOME").value_or(HomeFolder() / ".local/share"); }
fs::path CacheHome() { return AbsoluteFromEnvironment("XDG_CACHE_HOME").value_or(HomeFolder() / ".cache"); }

std::optional<fs::path> UserDirectory(std::string_view name) {
  // Lines read XDG_NAME_DIR="$HOME/sub" or XDG_NAME_DIR="/absolute"; nothing else is valid.
  std::ifstream file(ConfigHome() / "user-dirs.dirs");
  // Example: for MUSIC the prefix is XDG_MUSIC_DIR=" and the line XDG_MUSIC_DIR="$HOME/Music"
  // gives the home folder followed by /Music.
  const std::string prefix = "XDG_" + std::string(name) + "_DIR=\"";
  std::optional<fs::path> found;
  // Every matching line is read, so the last valid one wins; a missing file yields no lines and
  // nothing is found.
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.starts_with("$HOME")) {
      // substr(5) drops the five characters of $HOME and keeps the slash that follows; plain
      // string joining is used because path's / operator would let the absolute /Music replace the
      // home folder.
      found = HomeFolder().string() + value.substr(5);
    } else if (value.starts_with('/')) {
      found = value;
    }
  }
  return found;
}

// The first row with the number decides; a number missing from the table gives nothing.
std::optional<fs::path> SpecialFolderPath(int32_t csidl) {
  for (const auto& entry : kCsidlFolders) {
    if (entry.csidl != csidl) continue;
    switch (entry.base) {
      case Base::Home:
        return HomeFolder();
      case Base::Config:
        return Below(ConfigHome(), entry.name);
      case Base::Data:
        return Below(DataHome(), entry.name);
      case Base::Cache:
        return Below(CacheHome(), entry.name);
      case Base::System:
        return fs::path(entry.name);
      case Base::UserDir:
        // As xdg-user-dir answers for a directory the user has not set.
        return UserDirectory(entry.name)
            .value_or(std::string_view(entry.name) == "DESKTOP" ? HomeFolder() / "Desktop" : HomeFolder());
    }
  }
  return std::nullopt;
}

void CreatePrivateFolder(const fs::path& folder) {
  // An existing folder keeps the mode it has; only folders created here get 0700.
  if (fs::is_directory(folder)) return;
  // Parents are created first, by recursion from the top down; the comparison with the parent
  // stops at the root, whose parent is itself.
  if (folder.has_parent_path() && folder.parent_path() != folder) CreatePrivateFolder(folder.parent_path());
  // EEXIST is accepted because the folder may appear between the check above and mkdir.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw fs::filesystem_error("cannot create folder", folder, std::error_code(errno, std::generic_category()));
  }
}

std::u16string XdgShellFolders::ProgramFolder() {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  std::string folder = exe.parent_path().string();
  // Adds the separator the interface promises; the root folder already ends in one and does not
  // get a second.
  if (!folder.ends_with('/')) folder += '/';
  return FromUtf8(folder);
}

std::u16string XdgShellFolders::ProgramFile() { return FromUtf8(fs::read_symlink("/proc/self/exe").string()); }

std::u16string XdgShellFolders::SpecialFolder(int32_t csidl) {
  const auto folder = SpecialFolderPath(csidl);
  // A number without a path becomes the empty text, which the interface uses to mean no folder.
  return folder ? FromUtf8(folder->string()) : std::u16string();
}

void XdgShellFolders::CreateFolder(std::u16string_view path) { CreatePrivateFolder(fs::path(ToUtf8(path))); }

}  // namespace vexlo::linux_backend
