#include "platform/linux/posix_file_system.h"

#include <fcntl.h>
#include <glib.h>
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

namespace {

// Where writing to path really goes: through every symbolic link to the file it names
// (which may not exist yet).
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(info.st_size > 0 ? info.st_size + 1 : 4096, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) Fail("cannot read the link", path);
    link.resize(n);
    path = link.starts_with('/') ? link : Folder(path) + "/" + link;
  }
  errno = ELOOP;
  Fail("cannot follow", path);
}

// An unnamed file in the folder, gone with the process unless it is given a name;
// empty name then. Where the file system has no unnamed files, a named one beside
// the target (removed on failure, but left behind when the process is killed).
struct NewFile {
  int fd = -1;
  std::string name;
};

NewFile CreateNewFile(const std::string& target) {
  const std::string folder = Folder(target);
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) return {fd, ""};
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail("cannot create a file beside", target);
  std::string temporary = target + ".vexlo-XXXXXX";
  const int named = mkostemp(temporary.data(), O_CLOEXEC);
  if (named < 0) Fail("cannot create a file beside", target);
  return {named, temporary};
}

// Gives the complete unnamed file a name beside the target, for the rename.
std::string NameNewFile(int fd, const std::string& target) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = target + ".vexlo-XXXXXX";
    gchar* random = g_strdup_printf("%06x", g_random_int_range(0, 0xFFFFFF));
    name.replace(name.size() - 6, 6, random);
    g_free(random);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST) Fail("cannot name the new file for", target);
  }
  Fail("cannot name the new file for", target);
}

}  // namespace

void ReplaceFileAtomically(const std::string& path, const std::function<void(int fd)>& fill) {
  const std::string target = FollowLinks(path);
  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    errno = EISDIR;
    Fail("cannot replace", target);
  }
  // Replacing needs only the folder's permission; a file the user may not write to
  // stays as it is.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) Fail("cannot write to", target);

  NewFile file = CreateNewFile(target);
  std::string temporary = file.name;
  try {
    fill(file.fd);
    // The new file gets the old one's permissions and owner, or the usual ones for a new file.
    mode_t mode = 0666;
    if (exists) {
      mode = existing.st_mode & 07777;
      if ((existing.st_uid != geteuid() || existing.st_gid != getegid()) &&
          fchown(file.fd, existing.st_uid, existing.st_gid) != 0) {
        Fail("cannot keep the owner of", target);
      }
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode &= ~mask;
    }
    if (fchmod(file.fd, mode) != 0 || fsync(file.fd) != 0) Fail("cannot write", target);
    if (temporary.empty()) temporary = NameNewFile(file.fd, target);
    const int fd = file.fd;
    file.fd = -1;
    if (close(fd) != 0) Fail("cannot write", target);
  } catch (...) {
    if (file.fd >= 0) close(file.fd);
    if (!temporary.empty()) unlink(temporary.c_str());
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

bool PosixFileSystem::IsSameFile(std::u16string_view first, std::u16string_view second) {
  struct stat a {}, b {};
  if (stat(ToUtf8(first).c_str(), &a) != 0 || stat(ToUtf8(second).c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
