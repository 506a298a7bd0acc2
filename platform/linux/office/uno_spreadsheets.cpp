#include "platform/linux/office/uno_spreadsheets.h"

#include <glib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/PrintableState.hpp>
#include <com/sun/star/view/XPrintJobBroadcaster.hpp>
#include <com/sun/star/view/XPrintJobListener.hpp>
#include <com/sun/star/view/XPrintable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include "platform/linux/main_loop.h"
#include "platform/linux/office/office_process.h"
#include "services/table_cells.h"
#include "platform/linux/xdg_folders.h"
#include "services/text.h"

namespace vexlo::linux_backend {

namespace css = com::sun::star;

// A table's cells, made ready to be written while the office starts: the text, its
// cells (which refer to the text) and their values in slices of rows.
struct PreparedTable {
  explicit PreparedTable(std::u16string pasteText) : text(std::move(pasteText)) {}
  ~PreparedTable() { Wait(); }
  PreparedTable(const PreparedTable&) = delete;
  PreparedTable& operator=(const PreparedTable&) = delete;

  // Waits for the thread that makes the cells, if one does.
  void Wait() {
    if (maker.joinable()) maker.join();
  }

  const std::u16string text;
  bool ready = false;  // made whole; otherwise the paste makes them itself
  TableCells table;
  std::vector<css::uno::Sequence<css::uno::Sequence<css::uno::Any>>> slices;  // none: made while writing
  std::thread maker;
};

namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using platform::SpreadsheetError;
using rtl::OUString;

OUString ToOUString(std::u16string_view text) {
  return OUString(reinterpret_cast<const sal_Unicode*>(text.data()), static_cast<sal_Int32>(text.size()));
}
OUString ToOUString(const std::string& utf8) { return OUString::fromUtf8(rtl::OString(utf8.c_str(), static_cast<sal_Int32>(utf8.size()))); }
std::string ToStdString(const OUString& text) { return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr(); }

std::string Describe(const char* step, const std::string& why) { return std::string(step) + ": " + why; }

css::beans::PropertyValue Property(const char* name, const Any& value) {
  css::beans::PropertyValue property;
  property.Name = OUString::createFromAscii(name);
  property.Value = value;
  return property;
}

OUString FileUrl(std::u16string_view path) {
  std::string local = ToUtf8(path);
  if (!local.starts_with('/')) local = std::filesystem::absolute(local).string();
  gchar* uri = g_filename_to_uri(local.c_str(), nullptr, nullptr);
  if (uri == nullptr) throw SpreadsheetError("the path has no URL: " + local);
  const OUString url = OUString::createFromAscii(uri);
  g_free(uri);
  return url;
}

// The filter the name's extension asks for; other names get the workbook format.
Sequence<css::beans::PropertyValue> StoreProperties(std::u16string_view path) {
  std::string name = ToUtf8(path);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const char* filter = "Calc MS Excel 2007 XML";
  const char* options = nullptr;
  if (name.ends_with(".xls")) {
    filter = "MS Excel 97";
  } else if (name.ends_with(".ods")) {
    filter = "calc8";
  } else if (name.ends_with(".csv")) {
    filter = "Text - txt - csv (StarCalc)";
    options = "44,34,76,1,,0,false,true,true";  // comma, double quote, UTF-8, quoted when needed
  }
  Sequence<css::beans::PropertyValue> properties(options ? 3 : 2);
  properties[0] = Property("FilterName", Any(OUString::createFromAscii(filter)));
  properties[1] = Property("Overwrite", Any(true));
  if (options) properties[2] = Property("FilterOptions", Any(OUString::createFromAscii(options)));
  return properties;
}

constexpr size_t kSliceRows = 1000;

// Rows [first, end) of the table as the office's cell values: a number as a double,
// any other cell as its text, a missing cell at the end of a short row as empty text.
Sequence<Sequence<Any>> CellData(const TableCells& table, size_t first, size_t end) {
  Sequence<Sequence<Any>> data(static_cast<sal_Int32>(end - first));
  for (size_t r = first; r < end; ++r) {
    Sequence<Any> row(static_cast<sal_Int32>(table.width));
    Any* out = row.getArray();
    for (size_t c = 0; c < table.width; ++c) {
      if (c >= table.cells[r].size()) out[c] <<= OUString();
      else if (const auto number = table.cells[r][c].number) out[c] <<= *number;
      else out[c] <<= ToOUString(table.cells[r][c].text);
    }
    data.getArray()[r - first] = row;
  }
  return data;
}

Reference<css::uno::XComponentContext> LocalContext() {
  static std::once_flag once;
  static Reference<css::uno::XComponentContext> context;
  std::call_once(once, [] {
    // The UNO runtime finds its types and services through this variable only.
    g_setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" VEXLO_OFFICE_PROGRAM_DIR "/fundamentalrc", FALSE);
    context = cppu::defaultBootstrap_InitialComponentContext();
  });
  return context;
}

// Runs a call to the office on a worker thread while this thread keeps the main loop
// going. A call past its deadline ends the office's process group, which makes the
// call return with an error.
class Watchdog {
 public:
  Watchdog(OfficeProcess& office, std::chrono::milliseconds deadline) : office_(office), deadline_(deadline) {}

  void Run(const char* step, const std::function<void()>& work) { Run(step, work, deadline_); }

  void Run(const char* step, const std::function<void()>& work, std::chrono::milliseconds deadline) {
    if (dead_) throw SpreadsheetError(Describe(step, "the office was ended"));
    std::string failure;
    const auto guarded = [&] {
      try {
        work();
      } catch (const css::uno::Exception& error) {
        failure = ToStdString(error.Message);
        if (failure.empty()) failure = "the office reported an error";
      } catch (const std::exception& error) {
        failure = error.what();
      }
    };
    // The office is stuck past the deadline (a dialog of its own, a dead process): end
    // it, and the bridge gives up the call.
    RunOffMainThread(guarded, deadline, [&] {
      dead_ = true;
      office_.EndGroup();
    });
    if (dead_) failure = "the office did not answer in time";  // ended by this very call
    if (!failure.empty()) {
      g_debug("spreadsheet step %s failed: %s", step, failure.c_str());
      throw SpreadsheetError(Describe(step, failure));
    }
  }

  bool Dead() const { return dead_; }

 private:
  OfficeProcess& office_;
  std::chrono::milliseconds deadline_;
  bool dead_ = false;
};

// Waits while the main loop runs.
void PaintFor(std::chrono::milliseconds pause) { PumpFor(pause); }

// Remembers how the print job ended: the print call itself returns normally even
// when nothing could be printed.
class PrintJobWatch : public cppu::WeakImplHelper1<css::view::XPrintJobListener> {
 public:
  void SAL_CALL printJobEvent(const css::view::PrintJobEvent& event) override {
    std::lock_guard lock(mutex_);
    states_.push_back(event.State);
  }
  void SAL_CALL disposing(const css::lang::EventObject&) override {}

  // true: spooled or completed; false: failed or aborted; nothing while still open.
  std::optional<bool> Outcome() {
    std::lock_guard lock(mutex_);
    for (auto state : states_) {
      if (state == css::view::PrintableState_JOB_SPOOLING_FAILED || state == css::view::PrintableState_JOB_FAILED ||
          state == css::view::PrintableState_JOB_ABORTED) {
        return false;
      }
    }
    for (auto state : states_) {
      if (state == css::view::PrintableState_JOB_SPOOLED || state == css::view::PrintableState_JOB_COMPLETED) return true;
    }
    return std::nullopt;
  }

 private:
  std::mutex mutex_;
  std::vector<css::view::PrintableState> states_;
};

class UnoApplication : public platform::SpreadsheetApplication {
 public:
  UnoApplication(std::unique_ptr<OfficeProcess> office, const OfficeSettings& settings,
                 std::shared_ptr<PreparedTable> prepared)
      : office_(std::move(office)), watchdog_(*office_, settings.callDeadline), prepared_(std::move(prepared)) {}

  ~UnoApplication() override {
    // Proxies are released while the bridge still stands; a shown office stays.
    try {
      document_.clear();
      desktop_.clear();
      context_.clear();
    } catch (...) {
      g_debug("releasing the office's proxies failed");
    }
    if (shown_ && !watchdog_.Dead() && office_->Running()) office_->Detach();
  }

  void Connect(std::chrono::milliseconds deadline) {
    const auto giveUp = std::chrono::steady_clock::now() + deadline;
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(LocalContext());
    const OUString connect = ToOUString(office_->ConnectString());
    while (true) {
      if (!office_->Running()) throw SpreadsheetError("the office ended while starting");
      bool refused = false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
      if (left.count() <= 0) throw SpreadsheetError("the office did not start in time");
      watchdog_.Run("connecting", [&] {
        try {
          context_.set(resolver->resolve(connect), UNO_QUERY_THROW);
        } catch (const css::connection::NoConnectException&) {
          refused = true;
        }
      }, left);
      if (!refused) break;
      // A refused connection costs well under a millisecond: asking often tells the
      // office's readiness within a few milliseconds instead of up to a whole pause.
      PaintFor(std::chrono::milliseconds(5));
    }
    watchdog_.Run("starting", [&] { desktop_ = css::frame::Desktop::create(context_); });
  }

  void OpenWorkbook(std::u16string_view path) override { Load("Open", FileUrl(path), path); }
  // A new workbook gets no window until it is shown. A window brings Calc's view, which
  // watches the clipboard; the office's X11 clipboard thread then holds up its exit by
  // up to a second. Without one the workbook is also made in half the time.
  void AddWorkbook() override {
    watchdog_.Run("Add", [&] {
      Reference<css::frame::XLoadable> workbook(context_->getServiceManager()->createInstanceWithContext(
                                                    "com.sun.star.sheet.SpreadsheetDocument", context_),
                                                UNO_QUERY_THROW);
      workbook->initNew();
      document_.set(workbook, UNO_QUERY_THROW);
    });
    path_.clear();
  }

  void InsertRows(int32_t row, int32_t count) override {
    if (row < 1 || count < 1) throw SpreadsheetError("Insert: no such row");
    watchdog_.Run("Insert", [&] {
      Reference<css::table::XColumnRowRange> rows(ActiveSheet(), UNO_QUERY_THROW);
      rows->getRows()->insertByIndex(row - 1, count);
    });
  }

  // The cells cross in slices of rows, written from two threads: while the office
  // writes one slice, the next is built here (unless it was made while the office
  // started) and read by the office's bridge on a thread of its own. The slices do not
  // overlap, so the order they land in does not matter.
  void PasteSpecial(std::u16string_view cell, std::u16string_view clipboardText) override {
    std::shared_ptr<PreparedTable> table = prepared_;
    if (table && table->text == clipboardText) table->Wait();
    if (!table || table->text != clipboardText || !table->ready) {
      table = std::make_shared<PreparedTable>(std::u16string(clipboardText));
      table->table = ReadTableCells(table->text);
    }
    if (table->table.width == 0) return;  // nothing but empty rows
    const TableCells& cells = table->table;
    const size_t rows = cells.cells.size();
    const size_t slices = (rows + kSliceRows - 1) / kSliceRows;
    watchdog_.Run("PasteSpecial", [&] {
      Reference<css::sheet::XSpreadsheet> sheet = ActiveSheet();
      Reference<css::sheet::XCellRangeAddressable> start(sheet->getCellRangeByName(ToOUString(cell)), UNO_QUERY_THROW);
      const css::table::CellRangeAddress at = start->getRangeAddress();
      const auto range = [&](size_t first, size_t end) {
        return Reference<css::sheet::XCellRangeData>(
            sheet->getCellRangeByPosition(at.StartColumn, at.StartRow + static_cast<sal_Int32>(first),
                                          at.StartColumn + static_cast<sal_Int32>(cells.width) - 1,
                                          at.StartRow + static_cast<sal_Int32>(end) - 1),
            UNO_QUERY_THROW);
      };
      range(0, rows);  // a table that does not fit the sheet fails before any cell is written
      std::atomic<size_t> next = 0;
      const auto write = [&] {
        for (size_t k = next++; k < slices; k = next++) {
          const size_t first = k * kSliceRows, end = std::min(rows, first + kSliceRows);
          if (k < table->slices.size()) range(first, end)->setDataArray(table->slices[k]);
          else range(first, end)->setDataArray(CellData(cells, first, end));
        }
      };
      std::exception_ptr failure;
      std::thread second;
      if (slices > 1) {
        second = std::thread([&] {
          try {
            write();
          } catch (...) {
            failure = std::current_exception();
          }
        });
      }
      try {
        write();
      } catch (...) {
        next = slices;
        if (second.joinable()) second.join();
        throw;
      }
      if (second.joinable()) second.join();
      if (failure) std::rethrow_exception(failure);
    });
    table->slices.clear();  // written: the memory goes back
  }

  void Save() override {
    watchdog_.Run("Save", [&] { Reference<css::frame::XStorable>(Document(), UNO_QUERY_THROW)->store(); });
  }

  void SaveAs(std::u16string_view path) override {
    // The office would create missing folders; a save into a folder that is not
    // there is a failed save.
    const std::filesystem::path folder = std::filesystem::absolute(ToUtf8(path)).parent_path();
    if (!std::filesystem::is_directory(folder)) throw SpreadsheetError("SaveAs: no folder " + folder.string());
    const OUString url = FileUrl(path);
    const auto properties = StoreProperties(path);
    watchdog_.Run("SaveAs", [&] { Reference<css::frame::XStorable>(Document(), UNO_QUERY_THROW)->storeAsURL(url, properties); });
    path_ = path;
  }

  bool MarkSaved() override {
    if (!document_.is()) return false;
    watchdog_.Run("Saved", [&] { Reference<css::util::XModifiable>(document_, UNO_QUERY_THROW)->setModified(false); });
    return true;
  }

  void SetCaption(std::u16string_view caption) override {
    std::u16string name = path_.substr(path_.find_last_of(u'/') + 1);
    watchdog_.Run("Caption", [&] {
      OUString title = ToOUString(name);
      if (name.empty()) title = Reference<css::frame::XTitle>(Document(), UNO_QUERY_THROW)->getTitle();
      Reference<css::frame::XTitle>(Frame(), UNO_QUERY_THROW)->setTitle(title + " - " + ToOUString(caption));
    });
  }

  void Maximize() override {
    watchdog_.Run("WindowState", [&] {
      Reference<css::awt::XTopWindow2>(Frame()->getContainerWindow(), UNO_QUERY_THROW)->setIsMaximized(true);
    });
  }

  void Show() override {
    Reference<css::awt::XWindow2> window;
    watchdog_.Run("Visible", [&] {
      Reference<css::frame::XFrame> frame = Frame();
      window.set(frame->getContainerWindow(), UNO_QUERY_THROW);
      window->setVisible(true);
      Reference<css::awt::XTopWindow2>(window, UNO_QUERY_THROW)->setIsMaximized(true);
      Reference<css::awt::XTopWindow>(window, UNO_QUERY_THROW)->toFront();
      frame->activate();
    });
    shown_ = true;
    // The window manager takes the window over on its own time; whoever looks for the
    // window next should find it.
    for (int i = 0; i < 30; ++i) {
      bool active = false;
      watchdog_.Run("Visible", [&] { active = window->isVisible() && window->isActive(); });
      if (active) break;
      PaintFor(std::chrono::milliseconds(100));
    }
  }

  void PrintPreview() override {
    watchdog_.Run("PrintPreview", [&] {
      Reference<css::frame::XDispatchHelper> dispatcher = css::frame::DispatchHelper::create(context_);
      Reference<css::frame::XDispatchProvider> provider(Frame(), UNO_QUERY_THROW);
      dispatcher->executeDispatch(provider, ".uno:PrintPreview", "", 0, {});
    });
  }

  void PrintOut() override {
    rtl::Reference<PrintJobWatch> watch(new PrintJobWatch);
    watchdog_.Run("PrintOut", [&] {
      Reference<css::view::XPrintJobBroadcaster>(Document(), UNO_QUERY_THROW)->addPrintJobListener(
          Reference<css::view::XPrintJobListener>(watch.get()));
      Sequence<css::beans::PropertyValue> options(1);
      options[0] = Property("Wait", Any(true));
      Reference<css::view::XPrintable>(Document(), UNO_QUERY_THROW)->print(options);
    });
    // The job's end may come just after the call.
    for (int i = 0; i < 50 && !watch->Outcome(); ++i) PaintFor(std::chrono::milliseconds(100));
    if (watch->Outcome() != true) throw SpreadsheetError("PrintOut: the print job failed");
  }

  bool CloseWorkbook() override {
    if (!document_.is()) return false;
    watchdog_.Run("close", [&] { Reference<css::util::XCloseable>(document_, UNO_QUERY_THROW)->close(true); });
    document_.clear();
    return true;
  }

  void Quit() override {
    if (!watchdog_.Dead()) {
      try {
        watchdog_.Run("Quit", [&] {
          try {
            desktop_->terminate();
          } catch (const css::uno::RuntimeException&) {
            // The office went away while answering (the bridge is disposed): it has quit.
          }
        });
      } catch (const SpreadsheetError& error) {
        g_debug("the office did not answer the request to quit: %s", error.what());
      }
    }
    desktop_.clear();
    context_.clear();
    if (!office_->WaitForExit(std::chrono::milliseconds(5000))) office_->EndGroup();
  }

 private:
  void Load(const char* step, const OUString& url, std::u16string_view path) {
    Sequence<css::beans::PropertyValue> properties(3);
    properties[0] = Property("Hidden", Any(true));
    properties[1] = Property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE));
    properties[2] = Property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE));
    watchdog_.Run(step, [&] {
      Reference<css::frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
      Reference<css::sheet::XSpreadsheetDocument> workbook(loader->loadComponentFromURL(url, "_blank", 0, properties),
                                                           UNO_QUERY);
      if (!workbook.is()) throw SpreadsheetError("the workbook could not be loaded");
      document_.set(workbook, UNO_QUERY_THROW);
    });
    path_ = path;
  }

  Reference<css::frame::XModel> Document() {
    if (!document_.is()) throw SpreadsheetError("no active workbook");
    return document_;
  }

  // The workbook's window; a workbook made without one is given a hidden one here.
  Reference<css::frame::XFrame> Frame() {
    Reference<css::frame::XController> controller = Document()->getCurrentController();
    if (!controller.is()) {
      Sequence<css::beans::PropertyValue> properties(2);
      properties[0] = Property("Model", Any(document_));
      properties[1] = Property("Hidden", Any(true));
      Reference<css::frame::XComponentLoader>(desktop_, UNO_QUERY_THROW)
          ->loadComponentFromURL("private:object", "_blank", 0, properties);
      controller = Document()->getCurrentController();
    }
    if (!controller.is()) throw SpreadsheetError("the workbook has no window");
    return controller->getFrame();
  }

  Reference<css::sheet::XSpreadsheet> ActiveSheet() {
    Reference<css::sheet::XSpreadsheetView> view(Document()->getCurrentController(), UNO_QUERY);
    if (view.is()) return view->getActiveSheet();
    Reference<css::sheet::XSpreadsheetDocument> workbook(Document(), UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> sheets(workbook->getSheets(), UNO_QUERY_THROW);
    return Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(0), UNO_QUERY_THROW);
  }

  std::unique_ptr<OfficeProcess> office_;
  Watchdog watchdog_;
  Reference<css::uno::XComponentContext> context_;
  Reference<css::frame::XDesktop2> desktop_;
  Reference<css::frame::XModel> document_;
  std::u16string path_;
  bool shown_ = false;
  std::shared_ptr<PreparedTable> prepared_;  // the table the office was started for
};

}  // namespace

OfficeSettings DefaultOfficeSettings() {
  OfficeSettings settings;
  if (const char* program = std::getenv("VEXLO_OFFICE_PROGRAM"); program && *program) settings.program = program;
  if (const char* seconds = std::getenv("VEXLO_OFFICE_START_SECONDS"); seconds && std::atoi(seconds) > 0) {
    settings.startDeadline = std::chrono::seconds(std::atoi(seconds));
  }
  settings.profileRoot = CacheHome() / "vexlo" / "office";
  return settings;
}

UnoSpreadsheets::UnoSpreadsheets(OfficeSettings settings) : settings_(std::move(settings)) {}

UnoSpreadsheets::~UnoSpreadsheets() = default;

void UnoSpreadsheets::Launch() {
  if (launched_) return;
  try {
    launched_ = std::make_unique<OfficeProcess>(settings_.program, settings_.profileRoot);
    launchFailure_.clear();
  } catch (const std::exception& error) {
    launchFailure_ = error.what();
  }
}

void UnoSpreadsheets::Prepare(std::u16string pasteText) {
  auto table = std::make_shared<PreparedTable>(std::move(pasteText));
  table->maker = std::thread([&made = *table] {
    try {
      made.table = ReadTableCells(made.text);
      const size_t rows = made.table.width == 0 ? 0 : made.table.cells.size();
      for (size_t first = 0; first < rows; first += kSliceRows) {
        made.slices.push_back(CellData(made.table, first, std::min(rows, first + kSliceRows)));
      }
      made.ready = true;
    } catch (const std::exception& error) {
      g_debug("the table could not be prepared: %s", error.what());
      made.slices.clear();
    }
  });
  prepared_ = std::move(table);
}

std::unique_ptr<platform::SpreadsheetApplication> UnoSpreadsheets::Start(std::u16string_view pasteText) {
  std::string failure;
  try {
    Launch();
    if (!launched_) throw std::runtime_error(launchFailure_);
    std::shared_ptr<PreparedTable> prepared = prepared_ && prepared_->text == pasteText ? prepared_ : nullptr;
    auto application = std::make_unique<UnoApplication>(std::move(launched_), settings_, std::move(prepared));
    application->Connect(settings_.startDeadline);
    return application;
  } catch (const css::uno::Exception& error) {
    failure = "the office cannot be reached: " + ToStdString(error.Message);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  g_debug("the office did not start: %s", failure.c_str());
  throw SpreadsheetError(failure);
}

}  // namespace vexlo::linux_backend
