// The spreadsheet export through the real program and the real office, the workbooks
// read back without the office.
#include <signal.h>

#include "tests/e2e/host_fixture.h"

namespace vexlo {
namespace {

// Cell reference -> "type value formula style", from tests/e2e/xlsx_tool.py.
std::map<std::string, std::string> Cells(const std::string& workbook) {
  ChildProcess dump({"/usr/bin/python3", VEXLO_E2E_DIR "/xlsx_tool.py", "dump", workbook});
  std::map<std::string, std::string> cells;
  for (std::string line = dump.ReadLine(); !line.empty(); line = dump.ReadLine()) {
    std::istringstream fields(line);
    std::string reference, rest, field;
    std::getline(fields, reference, '\t');
    while (std::getline(fields, field, '\t')) rest += (rest.empty() ? "" : " ") + field;
    cells[reference] = rest;
  }
  dump.Wait();
  return cells;
}

class ExportThroughTheOffice : public HostFixture {
 protected:
  void TearDown() override {
    // Offices the exports left open for the user belong to this test: end them.
    for (pid_t office : Offices()) kill(-office, SIGKILL);
    HostFixture::TearDown();
  }

  // The office processes started for this test's program (their profile is under
  // the test's folder).
  std::vector<pid_t> Offices() {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const std::string commandLine = ReadFile(entry.path() / "cmdline");
      if (commandLine.find("soffice") != std::string::npos && commandLine.find(temp_.path()) != std::string::npos) {
        found.push_back(std::stoi(name));
      }
    }
    return found;
  }

  void Allow(const std::string& name) { std::ofstream(reports_ + "/" + name) << "1"; }

  std::string root_ = temp_.path() + "/";
};

TEST_F(ExportThroughTheOffice, WritesWorkbooksAndShowsThemToTheUser) {
  fs::create_directories(root_ + "data/QxVLO");
  Shell("python3 " VEXLO_E2E_DIR "/xlsx_tool.py template " + root_ + "data/QxVLO/tpl.xlsx");
  std::ofstream(root_ + "keep.xlsx") << "keep bytes";
  std::ofstream(reports_ + "/paths") << "root=" << root_ << "\n";
  Start(Serve("export"));

  auto written = WaitForReport("write", 150s);
  ASSERT_TRUE(written) << "the page never reported";
  const Report expected = {{"new", "1"},          {"many", "1"},          {"template", "1"},
                           {"existing", "1"},     {"csv", "1"},           {"existing-csv", "1"},
                           {"missing-template", "0"}, {"missing-folder", "-2"}};
  for (const auto& [key, value] : expected) EXPECT_EQ((*written)[key], value) << key;
  EXPECT_TRUE(Offices().empty()) << "an export that closes the office left it running";

  // A new workbook, then the same one opened and written again below its rows.
  const std::map<std::string, std::string> added = {
      {"A1", "s a  -"}, {"B1", "s b  -"}, {"A2", "n 1  -"}, {"B2", "n 2.5  -"}, {"A3", "s c  -"}, {"B3", "s =1+1  -"}};
  EXPECT_EQ(Cells(root_ + "new.xlsx"), added);

  // A long table lands whole and in order below the row left free, short rows short.
  std::map<std::string, std::string> many;
  for (int i = 1; i <= 2500; ++i) {
    const std::string row = std::to_string(i + 1);
    if (i % 7 == 0) {
      many["A" + row] = "s short  -";
    } else {
      many["A" + row] = "s r" + std::to_string(i) + "  -";
      many["B" + row] = "n " + std::to_string(i) + "  -";
    }
  }
  EXPECT_EQ(Cells(root_ + "many.xlsx"), many);

  // The template's data area stretched over ten rows, formats and the sum with it.
  const auto filled = Cells(root_ + "tpl-out.xlsx");
  EXPECT_EQ(filled.at("A1"), "s Name  bold");
  for (int row = 2; row <= 11; ++row) {
    const std::string r = std::to_string(row);
    EXPECT_EQ(filled.at("A" + r), "s item " + std::to_string(row - 1) + "  data") << row;
    EXPECT_EQ(filled.at("B" + r), "n " + std::to_string(row - 1) + "  data") << row;
  }
  EXPECT_EQ(filled.at("A12"), "s Total  -");
  EXPECT_EQ(filled.at("B12"), "f 55 SUM(B2:B11) -");

  EXPECT_EQ(ReadFile(root_ + "table.csv"), "x,1\ny,2\nz,3\n");
  EXPECT_EQ(ReadFile(root_ + "keep.xlsx"), "keep bytes");
  EXPECT_FALSE(fs::exists(root_ + "nodir"));

  // Shown: a maximized office window named after the file and the product.
  Allow("go-show");
  auto shown = WaitForReport("show", 90s);
  ASSERT_TRUE(shown);
  EXPECT_EQ((*shown)["show"], "1");
  const std::string window = WaitForWindow("show\\.xlsx - Vexlo", 20s);
  ASSERT_FALSE(window.empty()) << "no visible office window with the workbook's name";
  const std::string state = Shell("xprop -id " + window + " _NET_WM_STATE");
  EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
  EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << state;
  EXPECT_EQ(Cells(root_ + "show.xlsx").at("A1"), "s s  -");

  // No printer here: the print fails and the workbook stays shown.
  Allow("go-print");
  auto printed = WaitForReport("print", 90s);
  ASSERT_TRUE(printed);
  EXPECT_EQ((*printed)["print"], "-4");
  EXPECT_FALSE(WaitForWindow("print\\.xlsx - Vexlo", 20s).empty());
}

TEST_F(ExportThroughTheOffice, AnOfficeThatCannotStartAnswersMinusOne) {
  std::ofstream(reports_ + "/paths") << "root=" << root_ << "\nmode=no-office\n";
  Start(Serve("export"), {"VEXLO_OFFICE_PROGRAM=" + root_ + "no-office/soffice.bin"});
  auto report = WaitForReport("no-office", 60s);
  ASSERT_TRUE(report) << "the page never reported";
  EXPECT_EQ((*report)["missing"], "-1");
  EXPECT_LT(std::stoi((*report)["ms"]), 5000) << "a missing office is known at once";
  EXPECT_FALSE(fs::exists(root_ + "never.xlsx"));
}

TEST_F(ExportThroughTheOffice, AnOfficeThatNeverAnswersIsEndedAtTheStartDeadline) {
  // An "office" that starts and then only sleeps, telling its pid.
  std::ofstream(root_ + "mute-office") << "#!/bin/sh\necho $$ > " << root_ << "mute.pid\nexec sleep 600\n";
  fs::permissions(root_ + "mute-office", fs::perms::owner_all);
  std::ofstream(reports_ + "/paths") << "root=" << root_ << "\nmode=no-office\n";
  Start(Serve("export"), {"VEXLO_OFFICE_PROGRAM=" + root_ + "mute-office", "VEXLO_OFFICE_START_SECONDS=3"});
  auto report = WaitForReport("no-office", 60s);
  ASSERT_TRUE(report) << "the page never reported";
  EXPECT_EQ((*report)["missing"], "-1");
  EXPECT_GE(std::stoi((*report)["ms"]), 3000);
  EXPECT_LT(std::stoi((*report)["ms"]), 10000);
  const pid_t mute = std::stoi(ReadFile(root_ + "mute.pid"));
  EXPECT_NE(kill(mute, 0), 0) << "the office that did not answer is still running";
}

}  // namespace
}  // namespace vexlo
