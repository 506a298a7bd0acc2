// The page's data files, downloads and shell calls, through the real program.
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/e2e/host_fixture.h"

namespace vexlo {
namespace {

void Write(const std::string& path, const std::string& text, bool executable = false) {
  std::ofstream(path, std::ios::binary) << text;
  if (executable) chmod(path.c_str(), 0755);
}

bool WaitForFile(const std::string& path) {
  const bool written = Eventually([&] { return fs::exists(path); }, 10s);
  std::this_thread::sleep_for(100ms);  // let the writer finish
  return written;
}

class Files : public HostFixture {
 protected:
  void TearDown() override {
    if (mounted_) umount2(full_.c_str(), MNT_DETACH);
    HostFixture::TearDown();
  }
  std::string root_ = temp_.path() + "/";
  std::string full_ = root_ + "full";
  bool mounted_ = false;
};

TEST_F(Files, DataFilesDownloadsAndTheShell) {
  // A small disk that the big write cannot fit on, with an old file on it.
  fs::create_directories(full_);
  mounted_ = mount("tmpfs", full_.c_str(), "tmpfs", 0, "size=64k") == 0;
  if (!mounted_) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  Write(full_ + "/keep.txt", "old bytes \x01\x02 stay");

  fs::create_directories(root_ + "docs");
  Write(root_ + "docs/readme.txt", "a document");
  // Each also notes the rendering switches the host set for itself alone.
  const std::string noteSwitches = "echo \"${GDK_GL-none} ${WEBKIT_DISABLE_DMABUF_RENDERER-none}\" > \"" + root_ + "env-";
  Write(root_ + "record.sh",
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + root_ + "recorded.txt\n" + noteSwitches + "run\"\n", true);
  Write(root_ + "record-open.sh",
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + root_ + "opened-${1##*/}\"\n" + noteSwitches + "${1##*/}\"\n", true);
  // A document that carries the executable bit, as files from FAT media often do.
  Write(root_ + "docs/notes.txt", "touch " + root_ + "EXECUTED\n", true);
  // The user's default application for text documents: the recorder above.
  fs::create_directories(root_ + "data/applications");
  fs::create_directories(root_ + "config");
  Write(root_ + "data/applications/vexlo-test-open.desktop",
        "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + root_ + "record-open.sh %f\nMimeType=text/plain;\n");
  Write(root_ + "config/mimeapps.list", "[Default Applications]\ntext/plain=vexlo-test-open.desktop\n");
  Write(reports_ + "/paths", "root=" + root_ + "\ndocs=" + root_ + "docs/\nmissing=" + root_ + "nope/\nfull=" + full_ +
                                 "/\nrecorder=" + root_ + "record.sh\n");

  Start(Serve("files"));
  auto report = WaitForReport("files", 120s);
  ASSERT_TRUE(report) << "the page never reported";
  const Report expected = {
      {"write-plain", "true"},          {"read-plain", "true"},
      {"write-surrogates", "true"},     {"read-surrogates", "true"},
      {"write-big", "true"},            {"read-big", "true"},
      {"write-missing-folder", "false"}, {"write-onto-folder", "false"},
      {"write-full-disk", "false"},     {"read-missing", "\"\""},
      {"exists-doc", "true"},           {"exists-folder", "false"},
      {"exists-missing", "false"},      {"download", "true"},
      {"download-404", "false"},        {"download-cut", "false"},
      {"download-scheme", "false"},     {"old-kept", "true"},
      {"download-missing-folder", "false"},
      {"download-redirect-file", "false"}, {"download-redirect-http", "true"},
      {"download-trickle", "false"},  // under 1 KiB/s for 30 s ends the transfer
      {"run", "42"},                    {"open-doc", "42"},
      {"open-missing", "2"},            {"open-null-show", "-1"},
      {"print-verb", "31"},             {"open-executable-doc", "42"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ((*report)[key], value) << key;

  const std::string data = root_ + "data/QxVLO/";
  EXPECT_TRUE(ReadFile(data + "plain.txt").starts_with("\xEF\xBB\xBF"));
  EXPECT_EQ(ReadFile(data + "plain.txt").find("gr"), std::string::npos) << "stored in the clear";
  std::string bytes(300000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
  EXPECT_TRUE(ReadFile(data + "dl.bin") == bytes) << "the downloaded file differs";
  EXPECT_EQ(ReadFile(full_ + "/keep.txt"), "old bytes \x01\x02 stay");
  EXPECT_FALSE(fs::exists(root_ + "nope"));
  EXPECT_FALSE(fs::exists(data + "redirected.bin")) << "a redirect handed over a local file";
  EXPECT_FALSE(fs::exists(data + "trickle.bin"));
  for (const auto& entry : fs::directory_iterator(data)) {
    EXPECT_EQ(entry.path().string().find(".vexlo-"), std::string::npos) << "a temporary file was left";
  }
  for (const auto& entry : fs::directory_iterator(full_)) EXPECT_EQ(entry.path().filename(), "keep.txt");

  EXPECT_TRUE(WaitForFile(root_ + "opened-notes.txt")) << "the executable document was not opened as a document";
  EXPECT_EQ(ReadFile(root_ + "opened-notes.txt"), root_ + "docs/notes.txt\n");
  EXPECT_FALSE(fs::exists(root_ + "EXECUTED")) << "a document was run as a program";
  ASSERT_TRUE(WaitForFile(root_ + "recorded.txt")) << "the program was not started";
  // Parameters split as a Windows command line: an apostrophe is an ordinary character.
  EXPECT_EQ(ReadFile(root_ + "recorded.txt"), "one\ntwo three\nJohn's\nsay \"hi\"\n");
  ASSERT_TRUE(WaitForFile(root_ + "opened-readme.txt")) << "the document was not opened";
  EXPECT_EQ(ReadFile(root_ + "opened-readme.txt"), root_ + "docs/readme.txt\n");
  for (const char* started : {"run", "readme.txt"}) {
    ASSERT_TRUE(WaitForFile(root_ + "env-" + started)) << started;
    EXPECT_EQ(ReadFile(root_ + "env-" + started), "none none\n") << started << " got the host's rendering switches";
  }

}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

using Dialogs = HostFixture;

TEST_F(Dialogs, OpenGivesQuotedPathsAndSaveAPlainOne) {
  const std::string folder = temp_.path() + "/pick/";
  fs::create_directories(folder);
  Write(folder + "a b.txt", "1");
  Write(folder + "c.txt", "2");
  Write(folder + "D.TXT", "3");  // the filter "*.txt" shows it too
  Write(folder + "report.csv", "kept");
  Write(reports_ + "/folder", folder);
  Start(Serve("dialogs"));

  // A person selects every file and confirms, then confirms the suggested name.
  const std::string open = WaitForWindow("^Open File$");
  ASSERT_FALSE(open.empty()) << "no open dialog";
  std::this_thread::sleep_for(700ms);  // the folder's files are listed
  Shell("xdotool windowactivate --sync " + open + " key --delay 150 ctrl+a Return");
  const std::string save = WaitForWindow("^Save File$");
  ASSERT_FALSE(save.empty()) << "no save dialog";
  std::this_thread::sleep_for(500ms);
  Shell("xdotool windowactivate --sync " + save + " key Return");

  // "report" becomes report.csv, which exists: asked first. No keeps the file and
  // returns to the dialog; the second time the person replaces it.
  for (const char* answer : {"Return", "alt+r"}) {
    std::this_thread::sleep_for(800ms);  // the dialog before has gone
    const std::string again = WaitForWindow("^Save File$");
    ASSERT_FALSE(again.empty()) << "no save dialog for the existing file";
    std::this_thread::sleep_for(500ms);
    Shell("xdotool windowactivate --sync " + again + " key Return");
    const std::string question = WaitForWindow("^Replace File$", 10s);
    ASSERT_FALSE(question.empty()) << "the existing report.csv was not asked about";
    std::this_thread::sleep_for(300ms);
    Shell("xdotool windowactivate --sync " + question + " key " + answer);
  }

  auto report = WaitForReport("dialogs");
  ASSERT_TRUE(report) << "the page never reported";
  EXPECT_EQ((*report)["long-folder"], "\"\"");
  std::vector<std::string> chosen;  // in the dialog's own order
  std::stringstream answer((*report)["open"]);
  for (std::string path; std::getline(answer, path, ';');) chosen.push_back(path);
  std::sort(chosen.begin(), chosen.end());
  EXPECT_EQ(chosen, (std::vector<std::string>{"\"" + folder + "a b.txt\"", folder + "D.TXT", folder + "c.txt"}));
  EXPECT_EQ((*report)["save"], folder + "new file.csv");
  EXPECT_EQ((*report)["save-existing"], folder + "report.csv");
  EXPECT_EQ(ReadFile(folder + "report.csv"), "kept");  // the page writes it, not the dialog
  EXPECT_EQ((*report)["other"], "undefined");
}

}  // namespace
}  // namespace vexlo
