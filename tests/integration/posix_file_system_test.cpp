// Replacing files for real: through links, with their mode and owner, refusing what
// the user may not write, and leaving nothing behind when the program is killed.
#include "platform/linux/posix_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/text.h"
#include "tests/support/child_process.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using linux_backend::PosixFileSystem;
using testing::TempFolder;

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The chmod after writing sets the exact mode, which the umask could otherwise narrow when the
// file is created.
void Write(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

// Runs body in a child process and gives back its exit status (or 128 + signal).
template <typename Body>
int InChild(Body body) {
  // The child runs body and leaves through _exit, so it never returns into the test framework. A
  // death by signal maps to 128 plus the signal, so a SIGKILL gives 137.
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

class FileReplacement : public ::testing::Test {
 protected:
  TempFolder temp_;
  // root_ is built from temp_, which works because temp_ is declared first and members are
  // initialized in declaration order.
  std::string root_ = temp_.path() + "/";
  PosixFileSystem files_;
};

TEST_F(FileReplacement, WritesThroughALinkAndKeepsTheTargetsModeAndOwner) {
  fs::create_directories(root_ + "real");
  Write(root_ + "real/settings.txt", "old", 0640);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((root_ + "real/settings.txt").c_str(), 4321, 4321), 0);
  }
  // Relative link targets resolve against the link's own folder, so the chain link-to-link.txt,
  // link.txt, real/settings.txt ends at the real file. Replacing through it must keep both links
  // as links.
  fs::create_symlink("real/settings.txt", root_ + "link.txt");
  fs::create_symlink("link.txt", root_ + "link-to-link.txt");

  files_.ReplaceAtomically(FromUtf8(root_ + "link-to-link.txt"), "new");

  EXPECT_TRUE(fs::is_symlink(root_ + "link.txt"));
  EXPECT_TRUE(fs::is_symlink(root_ + "link-to-link.txt"));
  EXPECT_EQ(Read(root_ + "real/settings.txt"), "new");
  struct stat info {};
  ASSERT_EQ(stat((root_ + "real/settings.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4321u);
  }
  // A link to a file not there yet creates the file it names.
  fs::create_symlink("real/later.txt", root_ + "dangling.txt");
  files_.ReplaceAtomically(FromUtf8(root_ + "dangling.txt"), "created");
  EXPECT_TRUE(fs::is_symlink(root_ + "dangling.txt"));
  EXPECT_EQ(Read(root_ + "real/later.txt"), "created");
  // Only the target's folder is searched for leftover names containing .vexlo-.
  for (const auto& entry : fs::directory_iterator(root_ + "real")) {
    EXPECT_EQ(entry.path().string().find(".vexlo-"), std::string::npos) << "a temporary file was left";
  }
}

TEST_F(FileReplacement, RefusesAFileTheUserMayNotWriteTo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  // A folder the user may write to, holding files the user may only read.
  chmod(temp_.path().c_str(), 0777);
  Write(root_ + "read-only.txt", "kept", 0444);
  Write(root_ + "others.txt", "kept", 0644);
  fs::create_symlink("others.txt", root_ + "link-to-others.txt");
  Write(root_ + "own.txt", "old", 0644);
  ASSERT_EQ(chown((root_ + "own.txt").c_str(), 65534, 65534), 0);

  const std::pair<std::string, bool> cases[] = {
      {"read-only.txt", false}, {"others.txt", false}, {"link-to-others.txt", false},
      {"own.txt", true},        {"fresh.txt", true},
  };
  for (const auto& [name, allowed] : cases) {
    const int status = InChild([&, name = name] {
      // The group is dropped before the user, because once the user is unprivileged the group can
      // no longer be changed. Exit 3 keeps a failed drop apart from a refusal (1).
      if (setgid(65534) != 0 || setuid(65534) != 0) return 3;
      try {
        PosixFileSystem().ReplaceAtomically(FromUtf8(root_ + name), "replaced");
        return 0;
      } catch (const std::exception&) {
        return 1;
      }
    });
    EXPECT_EQ(status, allowed ? 0 : 1) << name;
  }
  EXPECT_EQ(Read(root_ + "read-only.txt"), "kept");
  EXPECT_EQ(Read(root_ + "others.txt"), "kept");
  EXPECT_TRUE(fs::is_symlink(root_ + "link-to-others.txt"));
  EXPECT_EQ(Read(root_ + "own.txt"), "replaced");
  EXPECT_EQ(Read(root_ + "fresh.txt"), "replaced");
}

TEST_F(FileReplacement, AProgramKilledWhileWritingLeavesNothingBehind) {
  Write(root_ + "data.txt", "the old content", 0600);
  const int status = InChild([&] {
    linux_backend::ReplaceFileAtomically(root_ + "data.txt", [](int fd) {
      // Eight chunks of 1 << 20 bytes, 8,388,608 bytes in all, are written before the kill; a
      // short write exits with 2, which fails the status check.
      const std::string chunk(1 << 20, 'x');
      for (int i = 0; i < 8; ++i) {
        if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) _exit(2);
      }
      raise(SIGKILL);  // killed in the middle of the write
    });
    return 0;
  });
  // A status of 0 would mean the child came back from the write; only 128 + SIGKILL shows it died
  // inside it.
  ASSERT_EQ(status, 128 + SIGKILL);
  EXPECT_EQ(Read(root_ + "data.txt"), "the old content");
  // The folder must hold data.txt alone, so the killed write left no partial file beside it.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp_.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"data.txt"});
}

TEST_F(FileReplacement, TellsTheSameFileByIdentity) {
  Write(root_ + "program", "x", 0755);
  Write(root_ + "copy", "x", 0755);
  fs::create_symlink("program", root_ + "link");
  fs::create_hard_link(root_ + "program", root_ + "hard");
  // A symbolic link, a hard link and a path through ./ count as the same file. A byte-equal copy
  // does not, and a path to nothing is simply false.
  const auto same = [&](const std::string& a, const std::string& b) {
    return files_.IsSameFile(FromUtf8(root_ + a), FromUtf8(root_ + b));
  };
  EXPECT_TRUE(same("program", "program"));
  EXPECT_TRUE(same("link", "program"));
  EXPECT_TRUE(same("hard", "program"));
  EXPECT_TRUE(same("./program", "program"));
  EXPECT_FALSE(same("copy", "program"));
  EXPECT_FALSE(same("gone", "program"));
}

}  // namespace
}  // namespace vexlo
