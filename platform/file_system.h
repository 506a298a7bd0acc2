// The local files the page's data and file methods touch.
#pragma once

#include <string>
#include <string_view>

namespace vexlo::platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A file (not a folder) exists there, a link judged by its target. Throws when
  // the path cannot be looked at.
  virtual bool IsFile(std::u16string_view path) = 0;

  // All bytes of the file. Throws on any failure.
  virtual std::string ReadAll(std::u16string_view path) = 0;

  // Writes the bytes to a new file beside the target, flushes it to disk and puts it
  // in the target's place in one step: on any failure the old file stays whole and
  // no new file is left. A link is written through to the file it names, whose
  // permissions and owner are kept. Never creates a folder. Throws on failure, and
  // for a file the user may not write to.
  virtual void ReplaceAtomically(std::u16string_view path, std::string_view bytes) = 0;

  // Deletes the file. Throws on failure.
  virtual void DeleteFile(std::u16string_view path) = 0;

  // Both paths name the same file (through links, other spellings, hard links).
  // False when either cannot be looked at.
  virtual bool IsSameFile(std::u16string_view first, std::u16string_view second) = 0;
};

}  // namespace vexlo::platform
