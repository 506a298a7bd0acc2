// The export's sequence of spreadsheet calls, its result codes and its arguments.
#include <gtest/gtest.h>

#include "bridge/qx_external.h"
#include "services/numbers.h"
#include "services/spreadsheet_export.h"
#include "services/table_cells.h"
#include "tests/fakes/fake_local_services.h"
#include "tests/fakes/memory_value_store.h"
#include "tests/support/print_variant.h"

namespace vexlo {
namespace {

using Log = std::vector<std::string>;

// Each test drives ExportExcel against one shared FakeLocalServices, so logs and files carry over
// between calls within a test unless the test clears them.
class Export : public ::testing::Test {
 protected:
  // Fixes the target name and a third argument of 5, so tests vary only template, text, position
  // and func. The services struct is rebuilt on each call over the same fakes with the application
  // name Vexlo.
  int32_t Run(std::u16string_view source, const Variant& text, std::u16string_view position, const Variant& func) {
    ExportServices services{local.folders, local.files, local.desktop, local.spreadsheets, u"Vexlo"};
    return ExportExcel(source, u"out.xlsx", Variant(5), text, position, func, services);
  }
  // The spreadsheet fake's call log, one entry per call in order, some entries carrying their
  // arguments as text.
  const Log& Calls() const { return local.spreadsheets.log; }

  testing::FakeLocalServices local;
  // The relative name out.xlsx resolves to this path under the fake's documents folder; the UTF-8
  // copy matches the strings in the call log.
  const std::u16string target = u"/home/ann/Documents/out.xlsx";
  const std::string targetUtf8 = "/home/ann/Documents/out.xlsx";
};

// Commas become tabs and semicolons carriage returns before the paste. In every case here, the
// first number less two rows is inserted at row two plus the second number, and the paste lands
// one row below that second number. So 10;3 inserts 8 rows at row 5 and pastes at A4, and 3
// inserts 1 row at row 2. The value 2 inserts none, ;3 only moves the paste, and the third field
// of 4;0;9 changes nothing seen here.
TEST_F(Export, PositionDecidesTheInsertedRowsAndThePasteCell) {
  struct Case {
    std::u16string position;
    Log calls;
  } cases[] = {
      {u"", {"Start", "Add", "PasteSpecial A1 a\tb\rc\td", "SaveAs /home/ann/Documents/out.xlsx", "close", "Quit", "Release"}},
      {u"2", {"Start", "Add", "PasteSpecial A1 a\tb\rc\td", "SaveAs /home/ann/Documents/out.xlsx", "close", "Quit", "Release"}},
      {u"3", {"Start", "Add", "Insert 2 x1", "PasteSpecial A1 a\tb\rc\td", "SaveAs /home/ann/Documents/out.xlsx", "close", "Quit", "Release"}},
      {u"10;3", {"Start", "Add", "Insert 5 x8", "PasteSpecial A4 a\tb\rc\td", "SaveAs /home/ann/Documents/out.xlsx", "close", "Quit", "Release"}},
      {u";3", {"Start", "Add", "PasteSpecial A4 a\tb\rc\td", "SaveAs /home/ann/Documents/out.xlsx", "close", "Quit", "Release"}},
      {u"4;0;9", {"Start", "Add", "Insert 2 x2", "PasteSpecial A1 a\tb\rc\td", "SaveAs /home/ann/Documents/out.xlsx", "close", "Quit", "Release"}},
  };
  for (const auto& c : cases) {
    // The logs are cleared each round because the fixture's fakes outlive the loop.
    local.spreadsheets.log.clear();
    local.desktop.log.clear();
    EXPECT_EQ(Run(u"", Variant(u"a,b;c,d"), c.position, Variant(0)), kExportDone);
    EXPECT_EQ(Calls(), c.calls) << ToUtf8(c.position);
    // The text reaches the workbook through the clipboard, which the desktop fake records as one
    // clip entry.
    EXPECT_EQ(local.desktop.log, Log{"clip a\tb\rc\td"});
    // The application knew at its start what the paste would bring.
    EXPECT_EQ(ToUtf8(local.spreadsheets.startPasteText), "a\tb\rc\td");
  }
}

TEST_F(Export, APathWithNulFailsBeforeAnythingIsDone) {
  local.files.files[u"/home/ann/.local/share/QxVLO/report.xlsx"] = "template bytes";
  // This entry is what the source path would name if it were cut at its NUL, so a copy that
  // stopped there would find a template and succeed.
  local.files.files[u"/home/ann/.local/share/QxVLO/nul"] = "template bytes";
  // The explicit length keeps the NUL and the .xlsx after it inside the string.
  const std::u16string nul(u"nul\0.xlsx", 9);
  ExportServices services{local.folders, local.files, local.desktop, local.spreadsheets, u"Vexlo"};
  EXPECT_EQ(ExportExcel(nul, u"out.xlsx", Variant(5), Variant(u"1"), u"", Variant(0), services), kExportTemplateCopyFailed);
  EXPECT_EQ(ExportExcel(u"report.xlsx", nul, Variant(5), Variant(u"1"), u"", Variant(0), services), kExportTemplateCopyFailed);
  // Without a template no copy is tried, so the same bad target is reported as a write failure
  // instead, still before the application starts.
  EXPECT_EQ(ExportExcel(u"", nul, Variant(5), Variant(u"1"), u"", Variant(0), services), kExportWriteFailed);
  EXPECT_EQ(Calls(), Log{});
  // Only the two seeded files remain, so nothing was created.
  EXPECT_EQ(local.files.files.size(), 2u);
}

// Templates are looked up under the fake's data folder. A given template's bytes replace the
// target, and the application then opens that file and saves it with Save instead of adding a
// workbook and using SaveAs.
TEST_F(Export, ATemplateIsCopiedOverTheTargetWhichIsThenOpenedAndSavedInPlace) {
  local.files.files[u"/home/ann/.local/share/QxVLO/report.xlsx"] = "template bytes";
  local.files.files[target] = "last month";
  EXPECT_EQ(Run(u"report.xlsx", Variant(u"1,2"), u"", Variant(0)), kExportDone);
  EXPECT_EQ(local.files.files[target], "template bytes");
  EXPECT_EQ(Calls(), (Log{"Start", "Open " + targetUtf8, "PasteSpecial A1 1\t2", "Save", "close", "Quit", "Release"}));

  // Without a template an existing target is opened as it is.
  local.spreadsheets.log.clear();
  // Without a template the existing target's content is kept, and the same open, paste and Save
  // path is taken.
  local.files.files[target] = "kept";
  EXPECT_EQ(Run(u"", Variant(u"1"), u"", Variant(0)), kExportDone);
  EXPECT_EQ(Calls(), (Log{"Start", "Open " + targetUtf8, "PasteSpecial A1 1", "Save", "close", "Quit", "Release"}));
}

// Empty text, an empty Variant and Null all skip the clipboard, the paste and the save, so the
// workbook is only created and the application closed. The position is never parsed, since the
// unreadable value not read would otherwise throw, and a leftover start paste text is reset.
TEST_F(Export, EmptyTextOnlyOpensOrCreatesTheWorkbook) {
  // Null counts as no text here even though its text form is null.
  for (const Variant& nothing : {Variant(u""), Variant(), Variant::Null()}) {
    local.spreadsheets.log.clear();
    local.spreadsheets.startPasteText = u"left over";
    EXPECT_EQ(Run(u"", nothing, u"not read", Variant(0)), kExportDone);
    EXPECT_EQ(Calls(), (Log{"Start", "Add", "close", "Quit", "Release"}));
    EXPECT_EQ(local.spreadsheets.startPasteText, u"") << "no paste is coming";
  }
  EXPECT_TRUE(local.desktop.log.empty());
}

// Any positive func skips close and Quit and shows the application by setting its caption, window
// state and visibility. After that, 2 adds a print preview and 3 a print-out, while 1, 7.5 or 1 as
// text only show it. Text with surrounding spaces is read as its number.
TEST_F(Export, PositiveFuncShowsTheWorkbookAndBringsItsWindowForward) {
  // The fake desktop finds the window by the title made of the file name, a dash and the
  // application name; 77 is the handle the activate entry must echo.
  local.desktop.titles[u"out.xlsx - Vexlo"] = 77;
  struct Case {
    Variant func;
    Log tail;
  } cases[] = {
      {Variant(1), {}},
      {Variant(7.5), {}},
      {Variant(u"1"), {}},
      {Variant(2), {"PrintPreview"}},
      {Variant(u" 2 "), {"PrintPreview"}},
      {Variant(3.0), {"PrintOut"}},
  };
  for (const auto& c : cases) {
    local.spreadsheets.log.clear();
    local.desktop.log.clear();
    EXPECT_EQ(Run(u"", Variant(u"x"), u"", c.func), kExportDone);
    Log expected = {"Start", "Add", "PasteSpecial A1 x", "SaveAs " + targetUtf8, "Caption Vexlo", "WindowState", "Visible"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    // Release ends every run here, whether the application is shown or not.
    expected.push_back("Release");
    EXPECT_EQ(Calls(), expected) << ToUtf8(c.func.TextForm());
    EXPECT_EQ(local.desktop.log, (Log{"clip x", "activate 77"}));
  }
  // No window with the file's name: nothing is brought forward.
  local.desktop.titles.clear();
  local.desktop.log.clear();
  EXPECT_EQ(Run(u"", Variant(u"x"), u"", Variant(1)), kExportDone);
  EXPECT_EQ(local.desktop.log, Log{"clip x"});
}

// One call fails per case. Once a workbook exists, its failure is followed by Saved, close, Quit
// and Release, so the application is closed even when func asked to show it. Only a failing Start
// returns before Quit and Release. Print failures come after showing, so they only release.
TEST_F(Export, EachFailingStepHasItsResultAndLeavesNoHiddenApplication) {
  struct Case {
    std::string failing;
    Variant func;
    int32_t result;
    Log calls;
  } cases[] = {
      {"Start", Variant(1), kExportStartFailed, {"Start"}},
      {"Open", Variant(1), kExportWriteFailed, {"Start", "Open " + targetUtf8, "Quit", "Release"}},
      {"Add", Variant(0), kExportWriteFailed, {"Start", "Add", "Quit", "Release"}},
      {"Insert", Variant(1), kExportWriteFailed, {"Start", "Add", "Insert 2 x3", "Saved", "close", "Quit", "Release"}},
      {"PasteSpecial", Variant(2), kExportWriteFailed, {"Start", "Add", "Insert 2 x3", "PasteSpecial A1 x", "Saved", "close", "Quit", "Release"}},
      {"SaveAs", Variant(3), kExportWriteFailed, {"Start", "Add", "Insert 2 x3", "PasteSpecial A1 x", "SaveAs " + targetUtf8, "Saved", "close", "Quit", "Release"}},
      {"PrintPreview", Variant(2), kExportPreviewFailed, {"Start", "Add", "Insert 2 x3", "PasteSpecial A1 x", "SaveAs " + targetUtf8, "Caption Vexlo", "WindowState", "Visible", "PrintPreview", "Release"}},
      {"PrintOut", Variant(3), kExportPrintFailed, {"Start", "Add", "Insert 2 x3", "PasteSpecial A1 x", "SaveAs " + targetUtf8, "Caption Vexlo", "WindowState", "Visible", "PrintOut", "Release"}},
  };
  for (const auto& c : cases) {
    // Only the Open case needs an existing target; the other cases need it absent so that Add is
    // used.
    if (c.failing == "Open") local.files.files[target] = "old";
    else local.files.files.erase(target);
    local.spreadsheets.log.clear();
    // The fake's workbook flag is reset each round because the fakes are shared across cases.
    local.spreadsheets.hasWorkbook = false;
    local.spreadsheets.failing = {c.failing};
    // Position 5 makes each case that gets past Add insert 3 rows at row 2.
    EXPECT_EQ(Run(u"", Variant(u"x"), u"5", c.func), c.result) << c.failing;
    EXPECT_EQ(Calls(), c.calls) << c.failing;
  }
}

// The template is missing from the data folder, so the export stops before starting the
// application and the target keeps its content.
TEST_F(Export, AMissingTemplateAnswersZeroAndLeavesTheTargetAsItWas) {
  local.files.files[target] = "last month";
  EXPECT_EQ(Run(u"missing.xlsx", Variant(u"1"), u"", Variant(1)), kExportTemplateCopyFailed);
  EXPECT_EQ(local.files.files[target], "last month");
  EXPECT_TRUE(Calls().empty());
  // A target folder that cannot be written is the same failure.
  local.files.files[u"/home/ann/.local/share/QxVLO/t.xlsx"] = "template";
  ExportServices services{local.folders, local.files, local.desktop, local.spreadsheets, u"Vexlo"};
  // An absolute target is used as given rather than placed in the documents folder, and copying
  // into its folder fails with the same code.
  EXPECT_EQ(ExportExcel(u"t.xlsx", u"/nowhere/out.xlsx", Variant(), Variant(u"1"), u"", Variant(0), services),
            kExportTemplateCopyFailed);
  EXPECT_TRUE(Calls().empty());
}

// Errors from the spreadsheet fake while showing or quitting are not turned into result codes.
// They propagate, but only after Release, the last logged call.
TEST_F(Export, FailuresOfShowingAndQuittingReachTheCallerAfterTheRelease) {
  for (const std::string failing : {"Caption", "Quit"}) {
    local.spreadsheets.log.clear();
    local.spreadsheets.failing = {failing};
    EXPECT_THROW(Run(u"", Variant(u"x"), u"", Variant(failing == "Quit" ? 0 : 1)), platform::SpreadsheetError);
    EXPECT_EQ(Calls().back(), "Release") << failing;
  }
}

// Unreadable positions or funcs throw ExportArgumentError before any spreadsheet call. Positions
// fail on letters, fractions, hex, numbers too large, and doubled or lone signs. Funcs fail on
// Null, non-numeric text, objects and empty text.
TEST_F(Export, ArgumentsItCannotReadChangeNothing) {
  const std::pair<std::u16string, Variant> wrong[] = {
      {u"x;1", Variant(0)}, {u"1;2.5", Variant(0)}, {u"0x10", Variant(0)}, {u"99999999999", Variant(0)},
      {u"+-8", Variant(0)}, {u"1;+-2", Variant(0)}, {u"+", Variant(0)},
      {u"", Variant::Null()}, {u"", Variant(u"two")}, {u"", Variant::Object(u"[object Object]")}, {u"", Variant(u"")},
  };
  for (const auto& [position, func] : wrong) {
    EXPECT_THROW(Run(u"", Variant(u"x"), position, func), ExportArgumentError) << ToUtf8(position) << " " << ToUtf8(func.TextForm());
  }
  // The log is not cleared in the loop, so empty here means no case made a single call.
  EXPECT_TRUE(Calls().empty());
  // One leading sign is accepted on each field, so rows above can even be negative.
  EXPECT_EQ(ReadExportPosition(u"+12;-3").rows, 12);
  EXPECT_EQ(ReadExportPosition(u"+12;-3").rowsAbove, -3);
  // A number as Text is written as its text.
  EXPECT_EQ(Run(u"", Variant(2.5), u"", Variant()), kExportDone);
  // Entry two is the paste because no template, existing target or inserted rows come before it.
  EXPECT_EQ(Calls()[2], "PasteSpecial A1 2.5");
}

// The bridge method takes the same six arguments from the page in order. A number as position
// works like its text, so 10 gives 8 inserted rows. A failing Start comes back as the result code
// in a Variant, not as an exception.
TEST_F(Export, ThePageReachesItThroughWindowExternal) {
  testing::MemoryValueStore store;
  bridge::TQXExternal external(store, local.Ref());
  EXPECT_EQ(external.Invoke(bridge::Method::QxExportExcel,
                            {Variant(u""), Variant(u"out.xlsx"), Variant(5), Variant(u"1,2"), Variant(10), Variant(1)}),
            Variant(kExportDone));
  EXPECT_EQ(Calls()[2], "Insert 2 x8");
  // Entry four is SaveAs because the target does not exist yet: Start, Add, Insert and the paste
  // come before it.
  EXPECT_EQ(Calls()[4], "SaveAs " + targetUtf8);
  local.spreadsheets.failing = {"Start"};
  EXPECT_EQ(external.Invoke(bridge::Method::QxExportExcel,
                            {Variant(u""), Variant(u"out.xlsx"), Variant(5), Variant(u"1,2"), Variant(u""), Variant(1)}),
            Variant(kExportStartFailed));
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

// A plain decimal is an optional minus, at least one digit and at most one dot, with leading zeros
// or a bare leading dot allowed. Plus signs, exponents, hex, spaces, formulas and non-ASCII digits
// leave the cell as text.
TEST(TableCells, PlainDecimalsBecomeNumbersAndEverythingElseStaysText) {
  const std::pair<std::u16string, std::optional<double>> cases[] = {
      {u"0", 0.0},        {u"-12", -12.0},   {u"3.50", 3.5},        {u".5", 0.5},          {u"007", 7.0},
      {u"", std::nullopt}, {u"-", std::nullopt}, {u"1e5", std::nullopt}, {u"0x10", std::nullopt}, {u" 7", std::nullopt},
      {u"1.2.3", std::nullopt}, {u"+1", std::nullopt}, {u"4-2", std::nullopt}, {u"=1+1", std::nullopt}, {u"１", std::nullopt},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(ReadPlainDecimal(text), number) << ToUtf8(text);
}

TEST(TableCells, RowsAndCellsKeepTheirShape) {
  // Carriage returns split rows and tabs split cells, so the empty middle line becomes a row with
  // no cells; width is the longest row, here 3.
  const TableCells table = ReadTableCells(u"a\t1\r\r2.5\tb\tc");
  ASSERT_EQ(table.cells.size(), 3u);
  EXPECT_EQ(table.width, 3u);
  EXPECT_EQ(table.cells[0][0].text, u"a");
  EXPECT_FALSE(table.cells[0][0].number);
  EXPECT_EQ(table.cells[0][1].number, 1.0);
  EXPECT_TRUE(table.cells[1].empty());
  EXPECT_EQ(table.cells[2][0].number, 2.5);
  EXPECT_EQ(table.cells[2][2].text, u"c");
}

}  // namespace
}  // namespace vexlo
