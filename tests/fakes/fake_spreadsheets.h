// A spreadsheet application that records the export's calls; any call can be made
// to fail.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/spreadsheet.h"
#include "services/text.h"

namespace vexlo::testing {

// Start and every Application write to one shared `log`; each call is logged before it may fail,
// so a failing call still shows, and destroying an Application adds "Release".
struct FakeSpreadsheets : platform::Spreadsheets {
  std::vector<std::string> log;
  std::set<std::string> failing;  // call names ("Start", "Open", "SaveAs", ...) that throw
  bool hasWorkbook = false;
  std::u16string startPasteText;  // what the last Start was told PasteSpecial will bring

  class Application : public platform::SpreadsheetApplication {
   public:
    explicit Application(FakeSpreadsheets& owner) : owner_(owner) {}
    // Freeing what Start returned logs "Release", so a test sees the application let go even after
    // a call threw.
    ~Application() override { owner_.log.push_back("Release"); }

    // hasWorkbook is set only after Call returns, so a failing "Open" leaves it unchanged;
    // AddWorkbook works alike.
    void OpenWorkbook(std::u16string_view path) override {
      Call("Open", " " + ToUtf8(path));
      owner_.hasWorkbook = true;
    }
    void AddWorkbook() override {
      Call("Add");
      owner_.hasWorkbook = true;
    }
    void InsertRows(int32_t row, int32_t count) override {
      Call("Insert", " " + std::to_string(row) + " x" + std::to_string(count));
    }
    void PasteSpecial(std::u16string_view cell, std::u16string_view text) override {
      Call("PasteSpecial", " " + ToUtf8(cell) + " " + ToUtf8(text));
    }
    void Save() override { Call("Save"); }
    void SaveAs(std::u16string_view path) override { Call("SaveAs", " " + ToUtf8(path)); }
    // Without a workbook it logs nothing and returns false; with one, a failing "Saved" throws.
    bool MarkSaved() override {
      if (!owner_.hasWorkbook) return false;
      Call("Saved");
      return true;
    }
    void SetCaption(std::u16string_view caption) override { Call("Caption", " " + ToUtf8(caption)); }
    void Maximize() override { Call("WindowState"); }
    void Show() override { Call("Visible"); }
    void PrintPreview() override { Call("PrintPreview"); }
    void PrintOut() override { Call("PrintOut"); }
    // Without a workbook it logs nothing and returns false; hasWorkbook is cleared only when
    // "close" did not throw.
    bool CloseWorkbook() override {
      if (!owner_.hasWorkbook) return false;
      Call("close");
      owner_.hasWorkbook = false;
      return true;
    }
    void Quit() override { Call("Quit"); }

   private:
    // The detail follows the name: InsertRows(3, 2) logs "Insert 3 x2". `failing` is matched on
    // the name alone, so every call of that kind throws.
    void Call(const std::string& name, const std::string& detail = "") {
      owner_.log.push_back(name + detail);
      if (owner_.failing.contains(name)) throw platform::SpreadsheetError(name + " failed");
    }
    // Each Application refers back to its FakeSpreadsheets, which must outlive it.
    FakeSpreadsheets& owner_;
  };

  // Logs and keeps pasteText before checking for failure, so both are recorded even when Start
  // throws.
  std::unique_ptr<platform::SpreadsheetApplication> Start(std::u16string_view pasteText) override {
    log.push_back("Start");
    startPasteText = pasteText;
    if (failing.contains("Start")) throw platform::SpreadsheetError("no application");
    return std::make_unique<Application>(*this);
  }
};

}  // namespace vexlo::testing
