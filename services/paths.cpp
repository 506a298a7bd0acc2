/*
 * Resolves a page's file name against its Dir argument through platform::ShellFolders. Resolve
 * does the work and may throw. ResolvePath lets only UnknownFolderError through and turns any
 * other failure into the unchanged name. ResolveDataPath is ResolvePath with Dir fixed to the data
 * folder.
 */
#include "paths.h"

namespace vexlo {
namespace {

std::u16string Separator(platform::PathStyle style) { return style == platform::PathStyle::Windows ? u"\\" : u"/"; }

std::u16string DataFolder(platform::ShellFolders& folders) {
  std::u16string folder = folders.SpecialFolder(kCsidlAppData) + Separator(folders.Style()) + std::u16string(kDataFolderName);
  try {
    // A folder that cannot be created is still returned. The failure shows up later, when the
    // caller uses the path.
    folders.CreateFolder(folder);
  } catch (const std::exception&) {
    // The caller's own file operation fails in its own way.
  }
  return folder;
}

std::u16string Resolve(std::u16string_view fileName, const Variant& dir, platform::ShellFolders& folders) {
  const std::u16string name(fileName);
  if (IsAbsolutePath(fileName, folders.Style())) return name;
  const std::u16string separator = Separator(folders.Style());
  switch (dir.kind()) {
    case Variant::Kind::Int32:
      switch (dir.AsInt()) {
        case kDirProgramFolder:
          // The program folder is joined with no separator added, as a text Dir is at 301. The
          // data folder and shell folders get one.
          return folders.ProgramFolder() + name;
        case kDirDataFolder:
          return DataFolder(folders) + separator + name;
        default: {
          const std::u16string folder = folders.SpecialFolder(dir.AsInt());
          if (folder.empty()) throw UnknownFolderError("no folder has the number " + std::to_string(dir.AsInt()));
          return folder + separator + name;
        }
      }
    case Variant::Kind::Text:
      return dir.AsText() + name;
    default:
      return name;
  }
}

}  // namespace

// ":\" anywhere counts as absolute in both styles, so "C:\a" is absolute even for Posix. A leading
// "/" counts only for Posix, and "\\server\x" is relative here.
bool IsAbsolutePath(std::u16string_view fileName, platform::PathStyle style) {
  if (fileName.find(u":\\") != std::u16string_view::npos) return true;
  return style == platform::PathStyle::Posix && fileName.starts_with(u'/');
}

std::u16string ResolvePath(std::u16string_view fileName, const Variant& dir, platform::ShellFolders& folders) {
  try {
    return Resolve(fileName, dir, folders);
  } catch (const UnknownFolderError&) {
    // Re-thrown so that it is not swallowed by the catch-all below, which would otherwise turn it
    // into the bare name.
    throw;
  } catch (...) {
    return std::u16string(fileName);
  }
}

std::u16string ResolveDataPath(std::u16string_view fileName, platform::ShellFolders& folders) {
  return ResolvePath(fileName, Variant(kDirDataFolder), folders);
}

}  // namespace vexlo
