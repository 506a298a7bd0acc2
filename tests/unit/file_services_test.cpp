// The page's data files, dialogs, downloads and shell calls, against fakes.
#include <gtest/gtest.h>

#include "bridge/qx_external.h"
#include "services/data_file.h"
#include "services/dialog_text.h"
#include "services/scramble.h"
#include "services/text.h"
#include "tests/fakes/fake_local_services.h"
#include "tests/fakes/memory_value_store.h"
#include "tests/support/print_variant.h"

namespace vexlo::bridge {
namespace {

class FileServices : public ::testing::Test {
 protected:
  Variant Call(Method method, std::vector<Variant> args) { return external.Invoke(method, std::move(args)); }
  testing::MemoryValueStore store;
  testing::FakeLocalServices local;
  TQXExternal external{store, local.Ref()};
  const std::u16string data = u"/home/ann/.local/share/QxVLO/";
};

// Each text must come back unchanged from encode then decode, and every encoded file must start
// with the UTF-8 byte order mark. The last check shows that the plain letters of the text never
// appear in the stored bytes.
TEST(DataFile, RoundTripsEveryTextAndHidesIt) {
  // The cases are empty text, non-ASCII and astral characters, and unpaired surrogates with 'a'
  // between them. Two units land in the surrogate range once shifted. The last is 5 << 20 =
  // 5,242,880 units of 'x', testing length.
  const std::u16string texts[] = {u"", u"plain", u"grüße 😀 𝄞", {0xD800, u'a', 0xDFFF},
                                  // units that scrambling moves into the surrogate range
                                  {static_cast<char16_t>(0xD800 - kScrambleShift), static_cast<char16_t>(0xDC00 - kScrambleShift)},
                                  std::u16string(5 << 20, u'x')};
  for (const auto& text : texts) {
    const std::string file = EncodeDataFile(text);
    ASSERT_TRUE(file.starts_with("\xEF\xBB\xBF"));
    // Comparing with == inside EXPECT_TRUE means a failure prints only the unit count streamed
    // after it, not the texts, one of which runs to millions of units.
    EXPECT_TRUE(DecodeDataFile(file) == text) << text.size() << " units";
  }
  EXPECT_EQ(EncodeDataFile(u"secret").find("secret"), std::string::npos);
}

// Scrambled UTF-8 without the byte order mark still decodes. Empty input and a bare mark both give
// empty text. An invalid byte after the mark gives nullopt, not a partial text.
TEST(DataFile, ReadsFilesWithoutPreambleAndRefusesBrokenUtf8) {
  const std::string scrambled = ToUtf8(ScrambleText(u"abc"));
  EXPECT_EQ(DecodeDataFile(scrambled), u"abc");
  EXPECT_EQ(DecodeDataFile(""), u"");
  EXPECT_EQ(DecodeDataFile("\xEF\xBB\xBF"), u"");
  EXPECT_EQ(DecodeDataFile("\xEF\xBB\xBF\xFF"), std::nullopt);
}

// Paths are joined with ';'. A path is quoted when it holds a space, tab, ';' or quote, and inner
// quotes are doubled, so say "hi" ends as say ""hi"" inside the outer quotes. U+3000 is not
// quoted, but the ASCII space in the other Japanese path is. No paths give empty text.
TEST(DialogText, ChosenFilesAreJoinedAndQuoted) {
  const std::pair<std::vector<std::u16string>, std::u16string> cases[] = {
      {{u"/a/b.txt"}, u"/a/b.txt"},
      {{u"/a/my file.txt"}, u"\"/a/my file.txt\""},
      {{u"/a/1", u"/a/2 3"}, u"/a/1;\"/a/2 3\""},
      {{u"/a/x;y"}, u"\"/a/x;y\""},
      {{u"/a/say \"hi\""}, u"\"/a/say \"\"hi\"\"\""},
      {{std::u16string(u"/a/tab\there")}, u"\"/a/tab\there\""},
      {{u"/a/日本 語"}, u"\"/a/日本 語\""},
      {{u"/a/日本\u3000語"}, u"/a/日本\u3000語"},  // beyond U+00FF nothing is looked at
      {{}, u""},
  };
  for (const auto& [paths, joined] : cases) EXPECT_EQ(JoinChosenFiles(paths), joined);
}

// The filter text alternates a description and its pattern list, separated by '|', and the
// patterns are split on ';'. Empty text, or a description without its patterns, yields no filters.
TEST(DialogText, FiltersComeInPairs) {
  EXPECT_EQ(ParseFileFilter(u"Text|*.txt;*.csv|All|*.*"),
            (std::vector<FileFilter>{{u"Text", {u"*.txt", u"*.csv"}}, {u"All", {u"*.*"}}}));
  EXPECT_EQ(ParseFileFilter(u""), std::vector<FileFilter>{});
  EXPECT_EQ(ParseFileFilter(u"Lonely"), std::vector<FileFilter>{});
}

// Each ASCII letter outside a class becomes a bracket class of both cases, while '?' and '*' stay.
// Inside an existing class letters gain their other case: a-c adds A-C and '!' stays first. Digits
// stay as they are, an unclosed '[' is copied, and é is left as it is.
TEST(DialogText, PatternsMatchWithoutRegardToCase) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"*.txt", u"*.[tT][xX][tT]"},
      {u"*.JPG", u"*.[jJ][pP][gG]"},
      {u"IMG_0?.*", u"[iI][mM][gG]_0?.*"},
      {u"*", u"*"},
      {u"*.[ch]", u"*.[cChH]"},
      {u"*.[!o]", u"*.[!oO]"},
      {u"*.[a-c]", u"*.[a-cA-C]"},
      {u"*.[0-9]", u"*.[0-9]"},
      {u"*.[", u"*.["},         // no class without its end
      {u"résumé.doc", u"[rR]é[sS][uU][mM]é.[dD][oO][cC]"},
  };
  for (const auto& [pattern, glob] : cases) EXPECT_EQ(CaseInsensitivePattern(pattern), glob) << ToUtf8(pattern);
}

// Empty gives 0 and true gives -1. Numbers round with ties to even: 2.5 to 2, 3.5 to 4, text "1.5"
// to 2. Currency 15000 gives 2. Null, non-numeric or empty text, 1e12 (beyond int32) and objects
// throw ScriptCallError.
TEST(ShowCommand, ConvertsAsTheShellExpects) {
  const std::pair<Variant, int32_t> accepted[] = {{Variant(), 0},        {Variant(3), 3},        {Variant(2.5), 2},
                                                  {Variant(3.5), 4},     {Variant(u"5"), 5},     {Variant(u"1.5"), 2},
                                                  {Variant(true), -1},   {Variant::Currency(15000), 2}};
  for (const auto& [value, show] : accepted) EXPECT_EQ(ShowCommandFrom(value), show);
  for (const Variant& refused : {Variant::Null(), Variant(u"max"), Variant(u""), Variant(1e12), Variant::Object(u"x")}) {
    EXPECT_THROW(ShowCommandFrom(refused), ScriptCallError);
  }
}

// The write lands in the data folder under the given name, starts with the byte order mark and
// hides the text's "gr". It reads back whole, and writing created the data folder, named without
// its trailing slash.
TEST_F(FileServices, WriteThenReadGivesTheTextBackAndStoresItScrambled) {
  EXPECT_EQ(Call(Method::QxWriteFile, {Variant(u"notes.txt"), Variant(u"grüße 😀")}), Variant(true));
  const std::string& bytes = local.files.files.at(data + u"notes.txt");
  EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
  EXPECT_EQ(bytes.find("gr"), std::string::npos);
  EXPECT_EQ(Call(Method::QxReadFile, {Variant(u"notes.txt")}), Variant(u"grüße 😀"));
  EXPECT_TRUE(local.folders.created.contains(u"/home/ann/.local/share/QxVLO"));
}

// Failures come back as values, not exceptions. A missing subfolder or a full disk makes a write
// answer false. A missing file, or bytes that are not valid UTF-8 after the mark, read as empty
// text.
TEST_F(FileServices, FailuresAnswerFalseOrEmpty) {
  EXPECT_EQ(Call(Method::QxWriteFile, {Variant(u"missing/notes.txt"), Variant(u"x")}), Variant(false));
  local.files.full = true;
  EXPECT_EQ(Call(Method::QxWriteFile, {Variant(u"notes.txt"), Variant(u"x")}), Variant(false));
  EXPECT_EQ(Call(Method::QxReadFile, {Variant(u"never.txt")}), Variant(u""));
  local.files.files[data + u"broken.txt"] = "\xEF\xBB\xBF\xFF\xFE";
  EXPECT_EQ(Call(Method::QxReadFile, {Variant(u"broken.txt")}), Variant(u""));
}

// The second argument picks the folder. Here 5 resolves under Documents, -1 under the data folder
// where no a.txt exists, and a text value is used as the folder itself.
TEST_F(FileServices, FileExistsResolvesWithDir) {
  local.files.files[u"/home/ann/Documents/a.txt"] = "";
  EXPECT_EQ(Call(Method::QxFileExists, {Variant(u"a.txt"), Variant(5)}), Variant(true));
  EXPECT_EQ(Call(Method::QxFileExists, {Variant(u"a.txt"), Variant(-1)}), Variant(false));
  EXPECT_EQ(Call(Method::QxFileExists, {Variant(u"a.txt"), Variant(u"/home/ann/Documents/")}), Variant(true));
}

// Arguments are kind, filter, multiple flag, initial name and Dir. The kind is matched
// case-sensitively.
TEST_F(FileServices, DialogsFollowFuncAndAnswerInTheirForms) {
  // "Open" with a capital is not a kind, so the call answers Empty and no request reaches the
  // dialog service.
  EXPECT_EQ(Call(Method::QxDialog, {Variant(u"Open"), Variant(u""), Variant(u""), Variant(u""), Variant(-1)}), Variant());
  EXPECT_TRUE(local.dialogs.requests.empty());

  local.dialogs.openAnswer = std::vector<std::u16string>{u"/d/a b.txt", u"/d/c.txt"};
  // "1" as the third argument asks for multiple selection, and Dir 5 supplies the Documents folder
  // as the initial folder. The answer is the joined, quoted selection.
  EXPECT_EQ(Call(Method::QxDialog, {Variant(u"open"), Variant(u"Text|*.txt"), Variant(u"1"), Variant(u"x.txt"), Variant(5)}),
            Variant(u"\"/d/a b.txt\";/d/c.txt"));
  const auto& request = local.dialogs.requests.back();
  EXPECT_TRUE(request.multiple);
  EXPECT_EQ(request.initialFolder, u"/home/ann/Documents/");
  EXPECT_EQ(request.initialName, u"x.txt");
  EXPECT_EQ(request.filters.size(), 1u);

  local.dialogs.saveAnswer = u"/d/a b.csv";
  // For a save dialog the third argument becomes the default extension.
  EXPECT_EQ(Call(Method::QxDialog, {Variant(u"save"), Variant(u""), Variant(u"csv"), Variant(u""), Variant(2.0)}),
            Variant(u"/d/a b.csv"));
  EXPECT_EQ(local.dialogs.requests.back().defaultExtension, u"csv");
  EXPECT_EQ(local.dialogs.requests.back().initialFolder, u"");  // a double Dir names no folder

  // A reset answer is a cancelled dialog and fail is a dialog that could not run. Both give empty
  // text, unlike the Empty of an unknown kind.
  local.dialogs.saveAnswer.reset();
  EXPECT_EQ(Call(Method::QxDialog, {Variant(u"save"), Variant(u""), Variant(u""), Variant(u""), Variant(-1)}), Variant(u""));
  local.dialogs.fail = true;
  EXPECT_EQ(Call(Method::QxDialog, {Variant(u"open"), Variant(u""), Variant(u""), Variant(u""), Variant(-1)}), Variant(u""));
}

// Downloads resolve the target name like the other file calls (-1 gives the data folder), and the
// downloader's result is the answer.
TEST_F(FileServices, DownloadAndShellGetResolvedPaths) {
  EXPECT_EQ(Call(Method::QxDownload, {Variant(u"https://x.example/f"), Variant(u"f.bin"), Variant(-1)}), Variant(true));
  EXPECT_EQ(local.downloader.downloads.back().second, data + u"f.bin");
  local.downloader.succeed = false;
  EXPECT_EQ(Call(Method::QxDownload, {Variant(u"https://x.example/f"), Variant(u"f.bin"), Variant(-1)}), Variant(false));

  // For ShellExe, Dir -2 resolves run.sh under /opt/vexlo, parameters pass unchanged, an Empty
  // show becomes 0, and the shell's number is the answer.
  EXPECT_EQ(Call(Method::QxShellExe, {Variant(u"open"), Variant(u"run.sh"), Variant(u"-a b"), Variant(-2), Variant()}),
            Variant(42));
  EXPECT_EQ(local.shell.calls.back().path, u"/opt/vexlo/run.sh");
  EXPECT_EQ(local.shell.calls.back().parameters, u"-a b");
  EXPECT_EQ(local.shell.calls.back().show, 0);
  local.shell.answer = platform::kShellFileNotFound;
  EXPECT_EQ(Call(Method::QxShellExe, {Variant(u""), Variant(u"gone"), Variant(u""), Variant(-1), Variant(1)}), Variant(2));
  const size_t before = local.shell.calls.size();
  // A Null show cannot be converted, so the call answers -1 before anything starts.
  EXPECT_EQ(Call(Method::QxShellExe, {Variant(u"open"), Variant(u"x"), Variant(u""), Variant(-1), Variant::Null()}),
            Variant(-1));
  EXPECT_EQ(local.shell.calls.size(), before);  // nothing started
}

// For 0x23, 0x26 and 0x2E no folder is found here. Instead of the relative name resolving from the
// root, where it would reach /etc/hosts, every call fails in its own way: false, false, -1 and -2.
// The save dialog falls back to its default folder. Afterwards nothing was downloaded or started
// and the file is unchanged.
TEST_F(FileServices, AFolderNumberWithoutAFolderFailsEveryCallInsteadOfUsingTheRoot) {
  local.files.files[u"/etc/hosts"] = "127.0.0.1 localhost";
  local.files.folders.insert(u"/etc");
  for (const int32_t number : {0x23, 0x26, 0x2E}) {
    EXPECT_EQ(Call(Method::QxFileExists, {Variant(u"etc/hosts"), Variant(number)}), Variant(false)) << number;
    EXPECT_EQ(Call(Method::QxDownload, {Variant(u"https://x.example/f"), Variant(u"etc/hosts"), Variant(number)}),
              Variant(false));
    EXPECT_EQ(Call(Method::QxShellExe, {Variant(u"open"), Variant(u"etc/hosts"), Variant(u""), Variant(number),
                                        Variant(1)}),
              Variant(-1));
    EXPECT_EQ(Call(Method::QxExportExcel, {Variant(u""), Variant(u"etc/out.xlsx"), Variant(number), Variant(u"1,2"),
                                           Variant(u""), Variant(0)}),
              Variant(-2));
    local.dialogs.saveAnswer = u"/home/ann/x.csv";
    EXPECT_EQ(Call(Method::QxDialog, {Variant(u"save"), Variant(u""), Variant(u""), Variant(u""), Variant(number)}),
              Variant(u"/home/ann/x.csv"));
    EXPECT_EQ(local.dialogs.requests.back().initialFolder, u"");  // the dialog's own default folder
  }
  EXPECT_TRUE(local.downloader.downloads.empty());
  EXPECT_TRUE(local.shell.calls.empty());
  EXPECT_EQ(local.files.files.at(u"/etc/hosts"), "127.0.0.1 localhost");
}

// A NUL in any text that would be passed on (name, URL, parameters, initial name) fails the call
// with that method's usual failure value, before any service is touched.
TEST_F(FileServices, ATextWithNulThatWouldReachTheSystemFailsTheCall) {
  // The explicit length 8 keeps the embedded NUL. Built from the literal alone, the string would
  // end at "nul".
  const std::u16string nul(u"nul\0name", 8);
  // This file has the name before the NUL, so a call that cut the name there would overwrite or
  // find it. The checks after the loop show it untouched and alone.
  local.files.files[data + u"nul"] = "old";
  const struct {
    Method method;
    std::vector<Variant> args;
    Variant failure;
  } cases[] = {
      {Method::QxWriteFile, {Variant(nul), Variant(u"text")}, Variant(false)},
      {Method::QxReadFile, {Variant(nul)}, Variant(u"")},
      {Method::QxFileExists, {Variant(nul), Variant()}, Variant(false)},
      {Method::QxDownload, {Variant(std::u16string(u"http://example.com/a\0b", 22)), Variant(u"a.txt"), Variant()}, Variant(false)},
      {Method::QxDownload, {Variant(u"http://example.com/a"), Variant(nul), Variant()}, Variant(false)},
      {Method::QxShellExe, {Variant(u"open"), Variant(nul), Variant(u""), Variant(), Variant()}, Variant(-1)},
      {Method::QxShellExe, {Variant(u"open"), Variant(u"/bin/true"), Variant(nul), Variant(), Variant()}, Variant(-1)},
      {Method::QxDialog, {Variant(u"open"), Variant(u""), Variant(u""), Variant(nul), Variant()}, Variant(u"")},
  };
  for (const auto& c : cases) {
    // kMethods is indexed by the enum value to label which case failed.
    EXPECT_EQ(Call(c.method, c.args), c.failure) << ToUtf8(kMethods[static_cast<size_t>(c.method)].name);
  }
  EXPECT_EQ(local.files.files.at(data + u"nul"), "old");
  EXPECT_EQ(local.files.files.size(), 1u);
  EXPECT_TRUE(local.downloader.downloads.empty());
  EXPECT_TRUE(local.shell.calls.empty());
  EXPECT_TRUE(local.dialogs.requests.empty());
}

}  // namespace
}  // namespace vexlo::bridge
