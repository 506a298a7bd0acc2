/*
 * Checks ResolvePath and ResolveDataPath against fake shell folders in Windows and POSIX path
 * styles. A dir of -1 puts the name in the "QxVLO" data folder under the app-data folder and -2 in
 * the program folder. Other numbers look up a shell folder, a text dir is a plain prefix, and any
 * other variant adds nothing. Absolute names come back unchanged. Only ResolveDataPath creates the
 * data folder.
 */
#include "services/paths.h"

#include <gtest/gtest.h>

#include "tests/support/print_variant.h"

#include "tests/fakes/fake_shell_folders.h"

namespace vexlo {
namespace {

using platform::PathStyle;
using testing::FakeShellFolders;

// The program folder ends in a separator and the special folders do not, and the expected paths
// show a separator added only where one is missing.
FakeShellFolders WindowsFolders() {
  FakeShellFolders folders(PathStyle::Windows);
  folders.programFolder = u"C:\\Program Files\\Vexlo\\";
  // Folder 5 is given a path so an ordinary shell-folder lookup is checked besides the app-data
  // one.
  folders.special = {{kCsidlAppData, u"C:\\Users\\ann\\AppData\\Roaming"}, {5, u"C:\\Users\\ann\\Documents"}};
  return folders;
}

FakeShellFolders PosixFolders() {
  FakeShellFolders folders(PathStyle::Posix);
  folders.programFolder = u"/opt/vexlo/";
  folders.special = {{kCsidlAppData, u"/home/ann/.local/share"}, {5, u"/home/ann/Documents"}};
  return folders;
}

// One input name and dir, with the path expected under each style.
struct Case {
  std::u16string name;
  Variant dir;
  std::u16string windows, posix;
};

// A text dir is glued on with no separator ("5" gives "5a.txt"), and double, bool, empty, null and
// currency dirs give the name alone. A name holding ":\" anywhere is absolute in both styles, and
// one starting with "/" only under POSIX. UNC names and "../" still get the folder in front.
TEST(ResolvePath, PlacesNamesByDir) {
  const Case cases[] = {
      {u"a.txt", Variant(-1), u"C:\\Users\\ann\\AppData\\Roaming\\QxVLO\\a.txt", u"/home/ann/.local/share/QxVLO/a.txt"},
      {u"", Variant(-1), u"C:\\Users\\ann\\AppData\\Roaming\\QxVLO\\", u"/home/ann/.local/share/QxVLO/"},
      {u"a.txt", Variant(-2), u"C:\\Program Files\\Vexlo\\a.txt", u"/opt/vexlo/a.txt"},
      {u"", Variant(-2), u"C:\\Program Files\\Vexlo\\", u"/opt/vexlo/"},
      {u"a.txt", Variant(5), u"C:\\Users\\ann\\Documents\\a.txt", u"/home/ann/Documents/a.txt"},
      {u"", Variant(5), u"C:\\Users\\ann\\Documents\\", u"/home/ann/Documents/"},
      {u"a.txt", Variant(u"5"), u"5a.txt", u"5a.txt"},   // a text is a plain prefix
      {u"a.txt", Variant(u"D:\\x"), u"D:\\xa.txt", u"D:\\xa.txt"},
      {u"", Variant(u"/srv/"), u"/srv/", u"/srv/"},
      {u"a.txt", Variant(2.0), u"a.txt", u"a.txt"},
      {u"a.txt", Variant(true), u"a.txt", u"a.txt"},
      {u"a.txt", Variant(), u"a.txt", u"a.txt"},
      {u"a.txt", Variant::Null(), u"a.txt", u"a.txt"},
      {u"a.txt", Variant::Currency(10000), u"a.txt", u"a.txt"},
      {u"C:\\data\\a.txt", Variant(-1), u"C:\\data\\a.txt", u"C:\\data\\a.txt"},
      {u"x:\\y", Variant(u"pre"), u"x:\\y", u"x:\\y"},  // ":\" anywhere is absolute
      {u"\\\\server\\share\\a", Variant(5), u"C:\\Users\\ann\\Documents\\\\\\server\\share\\a",
       u"/home/ann/Documents/\\\\server\\share\\a"},
      {u"/etc/hosts", Variant(5), u"C:\\Users\\ann\\Documents\\/etc/hosts", u"/etc/hosts"},
      {u"../up", Variant(5), u"C:\\Users\\ann\\Documents\\../up", u"/home/ann/Documents/../up"},
  };
  for (const auto& c : cases) {
    // Fresh fakes for each case, so folders recorded as created by one case do not carry into the
    // next.
    auto windows = WindowsFolders();
    auto posix = PosixFolders();
    EXPECT_EQ(ResolvePath(c.name, c.dir, windows), c.windows);
    EXPECT_EQ(ResolvePath(c.name, c.dir, posix), c.posix);
  }
}

// ResolvePath with an ordinary folder creates nothing; ResolveDataPath creates the data folder,
// recorded without its trailing separator.
TEST(ResolvePath, CreatesTheDataFolderOnlyForIt) {
  auto folders = PosixFolders();
  ResolvePath(u"a", Variant(5), folders);
  EXPECT_TRUE(folders.created.empty());
  EXPECT_EQ(ResolveDataPath(u"a", folders), u"/home/ann/.local/share/QxVLO/a");
  EXPECT_EQ(folders.created, std::set<std::u16string>{u"/home/ann/.local/share/QxVLO"});
}

// These numbers have no folder in the fakes, and -3 is neither -1 nor -2, so UnknownFolderError is
// thrown instead of a path built on an empty folder.
TEST(ResolvePath, ANumberWithoutAFolderIsRefusedNotTheRoot) {
  for (const int32_t number : {0x23, 0x26, 0x2E, 9999, -3}) {
    auto windows = WindowsFolders();
    auto posix = PosixFolders();
    EXPECT_THROW(ResolvePath(u"etc/hosts", Variant(number), windows), UnknownFolderError) << number;
    EXPECT_THROW(ResolvePath(u"", Variant(number), posix), UnknownFolderError) << number;
  }
  auto posix = PosixFolders();
  // An absolute name returns before any folder lookup, so an unknown number does not throw here.
  EXPECT_EQ(ResolvePath(u"/etc/hosts", Variant(0x23), posix), u"/etc/hosts");  // an absolute name needs no folder
}

// If creating the data folder fails, the full path still comes back; if the program-folder lookup
// throws, ResolvePath gives the bare name.
TEST(ResolvePath, FailuresGiveTheNameBack) {
  auto folders = PosixFolders();
  folders.failCreate = true;  // not reported: the caller's file operation fails by itself
  EXPECT_EQ(ResolveDataPath(u"a", folders), u"/home/ann/.local/share/QxVLO/a");

  struct ThrowingFolders : FakeShellFolders {
    ThrowingFolders() : FakeShellFolders(PathStyle::Posix) {}
    std::u16string ProgramFolder() override { throw std::runtime_error("no /proc"); }
  } throwing;
  EXPECT_EQ(ResolvePath(u"a", Variant(-2), throwing), u"a");
}

}  // namespace
}  // namespace vexlo
