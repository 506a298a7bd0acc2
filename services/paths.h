// Turns a page's file name and Dir argument into a full path. Dir is -2 (the
// program's folder), -1 (the per-user data folder), another integer (a shell folder
// by CSIDL number) or a text (a plain prefix); any other kind leaves the name as it is.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/shell_folders.h"
#include "services/variant.h"

namespace vexlo {

inline constexpr int32_t kCsidlAppData = 0x1A;
inline constexpr int32_t kDirProgramFolder = -2;
inline constexpr int32_t kDirDataFolder = -1;
inline constexpr std::u16string_view kDataFolderName = u"QxVLO";

// A Dir number that names no folder on this system. A name placed there would
// otherwise land in the file system's root.
class UnknownFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UnknownFolderError for a shell folder number this system has no folder
// for; on any other failure the name comes back unchanged.
std::u16string ResolvePath(std::u16string_view fileName, const Variant& dir, platform::ShellFolders& folders);

// The name placed in the per-user data folder, which is created when missing.
std::u16string ResolveDataPath(std::u16string_view fileName, platform::ShellFolders& folders);

bool IsAbsolutePath(std::u16string_view fileName, platform::PathStyle style);

}  // namespace vexlo
