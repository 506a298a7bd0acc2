// Times exports of a generated table into a new workbook through the real office:
// the first one (office start with the profile as it is) and warm ones after it, each
// split into its steps.
//
//   export_bench ROWS COLUMNS FOLDER ROUNDS [stepped]
// prints one line a round: "round N total_ms start_ms open_ms cells_ms save_ms close_ms";
// stepped, it waits for a line on its input before every round after the first.
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "platform/linux/office/office_helper_client.h"
#include "platform/linux/posix_file_system.h"
#include "platform/linux/xdg_folders.h"
#include "services/spreadsheet_export.h"
#include "services/text.h"

namespace {

using namespace vexlo;
using Clock = std::chrono::steady_clock;
// Keyed by step name and cleared before each round. It is read with operator[], so a step that
// never ran prints 0.0.
std::map<std::string, double> spent;  // milliseconds a step took in this round

// Adds the time from construction to destruction to its step, so the rest of the enclosing scope,
// inner call included, is charged to it.
struct Timer {
  explicit Timer(const char* step) : step(step) {}
  ~Timer() { spent[step] += std::chrono::duration<double, std::milli>(Clock::now() - begun).count(); }
  const char* step;
  Clock::time_point begun = Clock::now();
};

// Forwards every call, timing it.
class TimedApplication : public platform::SpreadsheetApplication {
 public:
  explicit TimedApplication(std::unique_ptr<platform::SpreadsheetApplication> inner) : inner_(std::move(inner)) {}
  // Releasing the wrapped application is charged to "close", along with CloseWorkbook and Quit.
  // The timer is declared first, so it is destroyed after the reset.
  ~TimedApplication() override {
    Timer t("close");
    inner_.reset();
  }
  void OpenWorkbook(std::u16string_view path) override { Timer t("open"); inner_->OpenWorkbook(path); }
  void AddWorkbook() override { Timer t("open"); inner_->AddWorkbook(); }
  void InsertRows(int32_t row, int32_t count) override { Timer t("cells"); inner_->InsertRows(row, count); }
  void PasteSpecial(std::u16string_view cell, std::u16string_view text) override {
    Timer t("cells");
    inner_->PasteSpecial(cell, text);
  }
  void Save() override { Timer t("save"); inner_->Save(); }
  void SaveAs(std::u16string_view path) override { Timer t("save"); inner_->SaveAs(path); }
  // These calls are forwarded untimed and count only toward the round's total.
  bool MarkSaved() override { return inner_->MarkSaved(); }
  void SetCaption(std::u16string_view caption) override { inner_->SetCaption(caption); }
  void Maximize() override { inner_->Maximize(); }
  void Show() override { inner_->Show(); }
  void PrintPreview() override { inner_->PrintPreview(); }
  void PrintOut() override { inner_->PrintOut(); }
  bool CloseWorkbook() override { Timer t("close"); return inner_->CloseWorkbook(); }
  void Quit() override { Timer t("close"); inner_->Quit(); }

 private:
  std::unique_ptr<platform::SpreadsheetApplication> inner_;
};

class TimedSpreadsheets : public platform::Spreadsheets {
 public:
  explicit TimedSpreadsheets(platform::Spreadsheets& inner) : inner_(inner) {}
  // Charges the office start to "start" and wraps what it returns, so every later call on that
  // application is timed.
  std::unique_ptr<platform::SpreadsheetApplication> Start(std::u16string_view pasteText) override {
    Timer t("start");
    return std::make_unique<TimedApplication>(inner_.Start(pasteText));
  }

 private:
  platform::Spreadsheets& inner_;
};

// The bench has no desktop: the clipboard copy of the table is left out.
class NoDesktop : public platform::Desktop {
 public:
  // Every lookup answers window 0 or nothing, every wait returns at once, and WaitForFocus answers
  // false.
  platform::WindowId FindWindowByTitle(std::u16string_view) override { return 0; }
  platform::WindowId FindWindowByClass(std::u16string_view) override { return 0; }
  std::vector<std::u16string> WindowClass(platform::WindowId) override { return {}; }
  platform::WindowId ForegroundWindow() override { return 0; }
  platform::WindowId OwnWindow() override { return 0; }
  void ShowMaximizedAndActivate(platform::WindowId) override {}
  void SetClipboard(std::u16string_view) override {}
  void ReleaseHeldModifiers() override {}
  bool HasKey(platform::VirtualKey) override { return false; }
  void SendKey(platform::VirtualKey, bool) override {}
  void ExpectPaste() override {}
  void WaitForPaste(platform::WindowId, int) override {}
  void WaitForKeys(platform::WindowId, int) override {}
  bool WaitForFocus(platform::WindowId) override { return false; }
  void Pause(int) override {}
};

}  // namespace

int main(int argc, char** argv) {
  // Takes exactly four arguments, or five with the last being "stepped"; anything else prints the
  // usage and exits with 2.
  if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "stepped")) {
    std::fprintf(stderr, "usage: export_bench ROWS COLUMNS FOLDER ROUNDS [stepped]\n");
    return 2;
  }
  // std::atoi gives 0 for text that is not a number, so such a ROUNDS runs no round.
  const int rows = std::atoi(argv[1]), columns = std::atoi(argv[2]), rounds = std::atoi(argv[4]);
  const std::string folder = argv[3];
  std::u16string table;
  // Rows are joined by ';' and columns by ','; even columns hold text, odd ones a number. ROWS 2
  // and COLUMNS 3 give "cell 0-0,1,cell 0-2;cell 1-0,4,cell 1-2".
  for (int r = 0; r < rows; ++r) {
    if (r) table += u';';
    for (int c = 0; c < columns; ++c) {
      if (c) table += u',';
      table += c % 2 ? DecimalText(r * columns + c) : u"cell " + DecimalText(r) + u"-" + DecimalText(c);
    }
  }
  linux_backend::XdgShellFolders folders;
  linux_backend::PosixFileSystem files;
  NoDesktop desktop;
  linux_backend::OfficeHelperSpreadsheets office(VEXLO_OFFICE_HELPER, VEXLO_OFFICE_LIBRARIES);
  TimedSpreadsheets timed(office);
  ExportServices services{folders, files, desktop, timed, u"Vexlo"};
  for (int round = 1; round <= rounds; ++round) {
    // In stepped mode, each round after the first waits for a line on standard input; end of input
    // ends the run with 0.
    if (round > 1 && argc == 6) {
      char line[16];
      if (!std::fgets(line, sizeof line, stdin)) return 0;
    }
    spent.clear();
    // Each round writes its own file, bench-N.xlsx in FOLDER.
    const std::u16string target = FromUtf8(folder + "/bench-" + std::to_string(round) + ".xlsx");
    const auto begun = Clock::now();
    const int32_t result = ExportExcel(u"", target, Variant(), Variant(table), u"", Variant(0), services);
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
    // Any answer but kExportDone stops the bench with exit code 1 before the round is printed.
    if (result != kExportDone) {
      std::fprintf(stderr, "export_bench: the export answered %d\n", result);
      return 1;
    }
    std::printf("round %d %.1f %.1f %.1f %.1f %.1f %.1f\n", round, total, spent["start"], spent["open"], spent["cells"],
                spent["save"], spent["close"]);
    // Flushed per line so a reader on a pipe sees each round as it ends, not when the buffer
    // fills.
    std::fflush(stdout);
  }
  return 0;
}
