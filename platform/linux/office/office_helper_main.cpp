// vexlo-office: the spreadsheet export's office, out of the main program. The program
// starts it for an export and sends it one request per member of the application
// (office_wire.h) on its standard input, reading the replies on its standard output;
// the end of its input releases the application and ends the helper. The office is
// started as the helper starts; "prepare" hands over the table to paste meanwhile, and a
// "pasteSpecial" without a text then pastes that table. A shown office stays open under
// the user's control after the helper has gone.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "platform/linux/office/office_wire.h"
#include "platform/linux/office/uno_spreadsheets.h"
#include "services/text.h"

namespace {

using namespace vexlo;
using namespace vexlo::linux_backend;
using platform::SpreadsheetApplication;
using platform::SpreadsheetError;

int32_t Number(const std::u16string& text) {
  try {
    return std::stoi(ToUtf8(text));
  } catch (const std::exception&) {
    throw SpreadsheetError("not a number: " + ToUtf8(text));
  }
}

// A reason as UTF-16; bytes that are not UTF-8 become "?".
std::u16string Reason(const char* what) {
  try {
    return FromUtf8(what);
  } catch (const TextError&) {
    std::u16string reason;
    for (const char* c = what; *c; ++c) reason += static_cast<unsigned char>(*c) < 0x80 ? char16_t(*c) : u'?';
    return reason;
  }
}

std::u16string Flag(bool value) { return value ? u"1" : u"0"; }

class Helper {
 public:
  Helper() { spreadsheets_.Launch(); }

  // The result of one request; throws what the application throws.
  std::u16string Answer(const OfficeMessage& request) {
    const std::u16string& name = request.at(0);
    auto arg = [&](size_t k) -> const std::u16string& {
      if (k >= request.size()) throw SpreadsheetError(ToUtf8(name) + ": an argument is missing");
      return request[k];
    };
    if (name == u"prepare") {
      if (application_) throw SpreadsheetError("prepare: the office is already started");
      prepared_ = arg(1);
      spreadsheets_.Prepare(prepared_);
      return {};
    }
    if (name == u"start") {
      if (application_) throw SpreadsheetError("the office is already started");
      application_ = spreadsheets_.Start(prepared_);
      return {};
    }
    const auto pasteText = [&]() -> const std::u16string& {
      if (request.size() > 2) return arg(2);
      if (prepared_.empty()) throw SpreadsheetError("pasteSpecial: no table was prepared");
      return prepared_;
    };
    SpreadsheetApplication& app = Application();
    const std::map<std::u16string, std::function<std::u16string()>> members = {
        {u"open", [&] { return app.OpenWorkbook(arg(1)), std::u16string(); }},
        {u"add", [&] { return app.AddWorkbook(), std::u16string(); }},
        {u"insertRows", [&] { return app.InsertRows(Number(arg(1)), Number(arg(2))), std::u16string(); }},
        {u"pasteSpecial", [&] { return app.PasteSpecial(arg(1), pasteText()), std::u16string(); }},
        {u"save", [&] { return app.Save(), std::u16string(); }},
        {u"saveAs", [&] { return app.SaveAs(arg(1)), std::u16string(); }},
        {u"markSaved", [&] { return Flag(app.MarkSaved()); }},
        {u"setCaption", [&] { return app.SetCaption(arg(1)), std::u16string(); }},
        {u"maximize", [&] { return app.Maximize(), std::u16string(); }},
        {u"show", [&] { return app.Show(), std::u16string(); }},
        {u"printPreview", [&] { return app.PrintPreview(), std::u16string(); }},
        {u"printOut", [&] { return app.PrintOut(), std::u16string(); }},
        {u"closeWorkbook", [&] { return Flag(app.CloseWorkbook()); }},
        {u"quit", [&] { return app.Quit(), std::u16string(); }},
    };
    const auto member = members.find(name);
    if (member == members.end()) throw SpreadsheetError("no such member: " + ToUtf8(name));
    return member->second();
  }

  // Releases the application: a shown office stays, any other is ended.
  void Release() { application_.reset(); }

 private:
  SpreadsheetApplication& Application() {
    if (!application_) throw SpreadsheetError("the office is not started");
    return *application_;
  }

  UnoSpreadsheets spreadsheets_{DefaultOfficeSettings()};
  std::u16string prepared_;
  std::unique_ptr<SpreadsheetApplication> application_;
};

}  // namespace

int main(int argc, char**) {
  if (argc != 1 || isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "vexlo-office: the office helper of vexlo; the program starts it, not a person\n");
    return 2;
  }
  // The office we start must not inherit the conversation: keep it on descriptors
  // closed at exec, and give standard input and output harmless stand-ins.
  const int requests = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  const int replies = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (requests < 0 || replies < 0 || nothing < 0) return 1;
  dup2(nothing, STDIN_FILENO);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  signal(SIGPIPE, SIG_IGN);

  Helper helper;
  OfficeMessageReader reader;
  try {
    while (auto request = ReadOfficeMessage(requests, reader)) {
      OfficeMessage reply;
      try {
        if (request->empty()) throw SpreadsheetError("an empty request");
        reply = {u"ok", helper.Answer(*request)};
      } catch (const std::exception& error) {
        reply = {u"error", Reason(error.what())};
      }
      WriteOfficeMessage(replies, reply);
    }
  } catch (const OfficeWireError& error) {
    std::fprintf(stderr, "vexlo-office: %s\n", error.what());
  }
  helper.Release();
  return 0;
}
