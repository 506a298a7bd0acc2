// Insert into the applications people really paste into: LibreOffice Calc under both
// of its toolkits, its cells read back over UNO, and a text editor, read back from
// the file it saved.
#include <signal.h>

#include "tests/e2e/remote_page.h"

namespace vexlo {
namespace {

// A private Calc of the test's own, under the toolkit the test names.
class IntoCalc : public RemotePage, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    RemotePage::SetUp();
    const std::string profile = temp_.path() + "/office";
    fs::create_directories(profile + "/user");
    // No tip of the day: a dialog in front of the sheet would take the keys.
    std::ofstream(profile + "/user/registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\" "
           "oor:op=\"fuse\"><value>false</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" "
           "oor:op=\"fuse\"><value>false</value></prop></item>\n"
           "</oor:items>\n";
    pipe_ = "vexlo-calc-" + std::to_string(getpid());
    // In a session of its own, so that every process of the office ends with the test.
    office_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/setsid", VEXLO_OFFICE_PROGRAM_DIR "/soffice", "--calc", "--nologo",
                                 "--norestore", "--nolockcheck", "-env:UserInstallation=file://" + profile,
                                 "--accept=pipe,name=" + pipe_ + ";urp;"},
        std::vector<std::string>{std::string("SAL_USE_VCLPLUGIN=") + GetParam()});
    calc_ = WaitForWindow("LibreOffice Calc", 90s);
    ASSERT_FALSE(calc_.empty()) << "Calc did not show";
    ASSERT_EQ(Tool("wait"), "") << "Calc does not answer over UNO";
  }
  void TearDown() override {
    RemotePage::TearDown();
    if (office_ && office_->pid() > 0) kill(-office_->pid(), SIGKILL);
  }

  // Runs calc_tool.py; its output.
  std::string Tool(const std::string& arguments) {
    ChildProcess tool({"/bin/sh", "-c", "/usr/bin/python3 " VEXLO_E2E_DIR "/calc_tool.py " + pipe_ + " " + arguments});
    tool.Wait();
    return tool.output();
  }
  // The cells of a range, a line a row, cells joined by tabs.
  std::vector<std::string> Cells(const std::string& range) {
    std::vector<std::string> rows;
    std::istringstream in(Tool("get " + range));
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }

  std::string pipe_, calc_;
  std::unique_ptr<ChildProcess> office_;
};

TEST_P(IntoCalc, PointModeFillsEveryCellExactly) {
  Tool("select A1");
  Start(Serve("remote"));
  ASSERT_EQ(Calls(R"([["QxSet", "target", "0,LibreOffice Calc,x"], ["QxSet", "mode", "point"]])"),
            (std::vector<std::string>{"true", "true"}));
  // Two rows of ten fields, with empty fields and text beyond ASCII, ten times over.
  const std::vector<std::vector<std::string>> rows = {
      {"11", "22", "", "xé", "grüße", "", "42", "日本", "a b", "z"},
      {"", "ö", "3", "", "", "7", "Ünïcödé", "", "x", "0"},
  };
  std::vector<std::string> expected;
  for (int round = 0; round < 10; ++round) {
    std::string calls = "[";
    for (const auto& row : rows) {
      std::string joined, tabbed;
      for (size_t i = 0; i < row.size(); ++i) {
        joined += (i ? "," : "") + row[i];
        tabbed += (i ? "\t" : "") + row[i];
      }
      calls += std::string(calls.size() > 1 ? "," : "") + "[\"QxInsert\", " + Quoted(joined) + "]";
      expected.push_back(tabbed + "\t");
    }
    ASSERT_EQ(Calls(calls + "]"), (std::vector<std::string>{"true", "true"})) << "round " << round;
  }
  EXPECT_EQ(Cells("A1:K20"), expected);
}

TEST_P(IntoCalc, LineModeInsertsRowsAboveWithoutOverwriting) {
  Tool("put A1 keep1 keep2 keep3");
  Tool("select A1");
  Start(Serve("remote"));
  ASSERT_EQ(Calls(R"([["QxSet", "target", "0,LibreOffice Calc,x"], ["QxSet", "mode", "line"]])"),
            (std::vector<std::string>{"true", "true"}));
  for (int i = 1; i <= 5; ++i) {
    ASSERT_EQ(Calls("[[\"QxInsert\", \"l" + std::to_string(i) + "a,ü" + std::to_string(i) + ",,d\"]]"),
              std::vector<std::string>{"true"});
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 5; ++i) expected.push_back("l" + std::to_string(i) + "a\tü" + std::to_string(i) + "\t\td\t");
  for (int i = 1; i <= 3; ++i) expected.push_back("keep" + std::to_string(i) + "\t\t\t\t");
  expected.push_back("\t\t\t\t");
  EXPECT_EQ(Cells("A1:E9"), expected);
  EXPECT_EQ(WaitForWindow("LibreOffice Calc", 1s), calc_) << "a menu or a dialog is in front of the sheet";
}

TEST_P(IntoCalc, SingleModePastesIntoOneCell) {
  Tool("select C2");
  Start(Serve("remote"));
  ASSERT_EQ(Calls(R"([["QxSet", "target", "0,LibreOffice Calc,x"], ["QxInsert", "grüße, 日本"]])"),
            (std::vector<std::string>{"true", "true"}));
  EXPECT_EQ(Cells("B1:D3"), (std::vector<std::string>{"\t\t", "\tgrüße, 日本\t", "\t\t"}));
}

INSTANTIATE_TEST_SUITE_P(Toolkits, IntoCalc, ::testing::Values("gen", "gtk3"));

TEST_F(RemotePage, SingleModeIntoATextEditorKeepsEveryCharacter) {
  const std::string file = temp_.path() + "/note.txt";
  ChildProcess editor({"/usr/bin/mousepad", file},
                      {"XDG_CONFIG_HOME=" + temp_.path() + "/editor", "XDG_DATA_HOME=" + temp_.path() + "/editor"});
  const std::string window = WaitForWindow("note.txt - Mousepad", 30s);
  ASSERT_FALSE(window.empty()) << "the editor did not show";
  Start(Serve("remote"));
  const std::string text = "grüße, 日本\nzweite Zeile 😀\n\tdritte";
  ASSERT_EQ(Calls(R"([["QxSet", "target", "0,note.txt - Mousepad,x"], ["QxInsert", )" + Quoted(text) + "]]"),
            (std::vector<std::string>{"true", "true"}));
  Shell("xdotool windowactivate --sync " + window + " && sleep 0.3 && xdotool key ctrl+s");
  Eventually([&] { return !ReadFile(file).empty(); }, 10s, 100ms);
  EXPECT_EQ(ReadFile(file), text);
}

}  // namespace
}  // namespace vexlo
