// Local files with POSIX calls.
//
// Implements: file tests through links, whole-file reads, replacing a file through a
// new file in its folder (fsync, rename, fsync of the folder): through symbolic links
// to the file they name, keeping its mode and owner, refusing a file the user may not
// write to. The new file has no name until it is complete (O_TMPFILE, then linkat), so
// a killed program leaves nothing behind.
// Cannot: keep a replaced file's other hard links (they keep the old content); on a
// file system without unnamed files (O_TMPFILE) a kill can leave a "*.vexlo-XXXXXX" file.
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
  bool IsSameFile(std::u16string_view first, std::u16string_view second) override;
};

// The same replacement for byte paths, shared with the downloader and the autostart
// entry: the new content comes from fill.
void ReplaceFileAtomically(const std::string& target, const std::function<void(int fd)>& fill);

}  // namespace vexlo::linux_backend
