#include "platform/linux/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool PosixFileSystem::IsFile(std::u16string_view path) {
  struct stat info {};
  return stat(ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string PosixFileSystem::ReadAll(std::u16string_view path) {
  const std::string file = ToUtf8(path);
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open", file);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      Fail("cannot read", file);
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  close(fd);
  return bytes;
}

void ReplaceFileAtomically(const std::string& target, const std::function<void(int fd)>& fill) {
  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    errno = EISDIR;
    Fail("cannot replace", target);
  }
  std::string temporary = target + ".vexlo-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) Fail("cannot create a file beside", target);
  try {
    fill(fd);
    // The new file gets the old one's permissions, or the usual ones for a new file.
    mode_t mode = 0666;
    if (exists) {
      mode = existing.st_mode & 07777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode &= ~mask;
    }
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0) Fail("cannot write", temporary);
    if (close(fd) != 0) {
      unlink(temporary.c_str());
      Fail("cannot write", temporary);
    }
  } catch (...) {
    close(fd);
    unlink(temporary.c_str());
    throw;
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    Fail("cannot replace", target);
  }
  // The rename itself reaches the disk with the folder.
  const int folder = open(Folder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

void PosixFileSystem::DeleteFile(std::u16string_view path) {
  const std::string file = ToUtf8(path);
  if (unlink(file.c_str()) != 0) Fail("cannot delete", file);
}

void PosixFileSystem::ReplaceAtomically(std::u16string_view path, std::string_view bytes) {
  const std::string target = ToUtf8(path);
  ReplaceFileAtomically(target, [&](int fd) {
    size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Fail("cannot write", target);
      written += n;
    }
  });
}

}  // namespace vexlo::linux_backend
