// Local files with POSIX calls.
//
// Implements: file tests through links, whole-file reads, replacing a file through a
// temporary file beside it (fsync, rename, fsync of the folder).
#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"

namespace vexlo::linux_backend {

class PosixFileSystem : public platform::FileSystem {
 public:
  bool IsFile(std::u16string_view path) override;
  std::string ReadAll(std::u16string_view path) override;
  void ReplaceAtomically(std::u16string_view path, std::string_view bytes) override;
  void DeleteFile(std::u16string_view path) override;
};

// The same replacement for byte paths, shared with the downloader: writes through a
// temporary file beside target (its content from fill), flushes, renames.
void ReplaceFileAtomically(const std::string& target, const std::function<void(int fd)>& fill);

}  // namespace vexlo::linux_backend
