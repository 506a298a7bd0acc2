/*
 * Checks the shell-folder lookups and the XDG base folders against a made-up home. The fixture
 * points HOME at a temporary folder, clears the XDG base variables and writes a user-dirs.dirs
 * file. Each test starts from that state and changes the environment from there. The tests cover
 * the table of folder numbers, the fallbacks when variables or the file give nothing usable, the
 * creation of the private data folder, and the program's own folder.
 */
#include "platform/linux/xdg_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "services/paths.h"
#include "services/text.h"
#include "tests/support/child_process.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using linux_backend::XdgShellFolders;
using testing::TempFolder;

class XdgFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = temp_.path() + "/home";
    fs::create_directories(home_ + "/.config");
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    // The desktop entry uses $HOME, the music entry is absolute, and the pictures entry is
    // relative.
    std::ofstream(home_ + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                      << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                      << "XDG_MUSIC_DIR=\"/srv/music\"\n"
                                                      << "XDG_PICTURES_DIR=relative/ignored\n";
  }
  TempFolder temp_;
  std::string home_;
};

TEST_F(XdgFolders, EveryCsidlRow) {
  const std::pair<int32_t, std::string> rows[] = {
      {0x00, "/Schreibtisch"},      {0x02, "/.local/share/applications"}, {0x05, ""},
      {0x07, "/.config/autostart"}, {0x0B, "/.local/share/applications"}, {0x0D, "/srv/music"},
      {0x0E, ""},                   {0x10, "/Schreibtisch"},              {0x14, "/.local/share/fonts"},
      {0x15, ""},                   {0x16, "/usr/share/applications"},    {0x17, "/usr/share/applications"},
      {0x18, "/etc/xdg/autostart"}, {0x1A, "/.local/share"},              {0x1C, "/.local/share"},
      {0x20, "/.cache"},            {0x27, ""},                           {0x28, ""},
  };
  XdgShellFolders folders;
  for (const auto& [csidl, below] : rows) {
    // Rows starting with /srv, /usr or /etc are whole paths. All others, including the empty ones,
    // are appended to home_, so 0x05 expects the home folder itself.
    const bool absolute = below.starts_with("/srv") || below.starts_with("/usr") || below.starts_with("/etc");
    const std::string expected = absolute ? below : home_ + below;
    EXPECT_EQ(ToUtf8(folders.SpecialFolder(csidl)), expected) << "CSIDL " << csidl;
  }
  // Numbers outside the table, negative ones included, give an empty path.
  for (int32_t unknown : {0x01, 0x03, 0x0A, 0x23, 0x24, 0x25, 0x26, 0x2E, 0x2F, -3, 9999}) {
    EXPECT_EQ(folders.SpecialFolder(unknown), u"") << "CSIDL " << unknown;
  }
}

TEST_F(XdgFolders, BaseDirectoriesFollowTheEnvironment) {
  setenv("XDG_DATA_HOME", "/data/home", 1);
  // A relative XDG_CONFIG_HOME is ignored in favour of $HOME/.config, while the absolute data and
  // cache values are used as given.
  setenv("XDG_CONFIG_HOME", "relative/is/invalid", 1);
  setenv("XDG_CACHE_HOME", "/cache/home", 1);
  EXPECT_EQ(linux_backend::DataHome(), "/data/home");
  EXPECT_EQ(linux_backend::ConfigHome(), home_ + "/.config");
  EXPECT_EQ(linux_backend::CacheHome(), "/cache/home");
  unsetenv("XDG_CONFIG_HOME");
  // With an empty user-dirs.dirs, 0x10 falls back to Desktop under the home instead of the
  // Schreibtisch entry.
  std::ofstream(home_ + "/.config/user-dirs.dirs") << "";  // no user directories at all
  XdgShellFolders folders;
  EXPECT_EQ(ToUtf8(folders.SpecialFolder(0x10)), home_ + "/Desktop");
  EXPECT_EQ(ToUtf8(folders.SpecialFolder(0x27)), home_);
}

TEST_F(XdgFolders, DataFolderIsCreatedPrivateWithItsParents) {
  const std::string dataHome = temp_.path() + "/fresh/account/share";
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  XdgShellFolders folders;
  EXPECT_EQ(ToUtf8(ResolveDataPath(u"a.txt", folders)), dataHome + "/QxVLO/a.txt");
  // Every level created, including fresh above the data home, must get owner-only rights.
  for (const std::string& folder : {dataHome + "/QxVLO", dataHome, temp_.path() + "/fresh"}) {
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }
  // An empty name gives the data folder with its trailing slash.
  EXPECT_EQ(ToUtf8(ResolveDataPath(u"", folders)), dataHome + "/QxVLO/");
}

TEST_F(XdgFolders, ProgramFolderIsTheExecutablesOwn) {
  XdgShellFolders folders;
  // The expected folder is that of the running test executable, read from /proc/self/exe, with a
  // trailing slash.
  const std::string expected = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(ToUtf8(ResolvePath(u"x", Variant(-2), folders)), expected + "x");
}

}  // namespace
}  // namespace vexlo
