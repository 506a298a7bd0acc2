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
  // no new file is left. Never creates a folder. Throws on failure.
  virtual void ReplaceAtomically(std::u16string_view path, std::string_view bytes) = 0;

  // Deletes the file. Throws on failure.
  virtual void DeleteFile(std::u16string_view path) = 0;
};

}  // namespace vexlo::platform
