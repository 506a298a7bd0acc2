/*
 * Starts the office helper as a child process joined by a Unix socket pair, and turns each
 * spreadsheet call into a request message whose reply it waits for while the GLib main loop keeps
 * running. HelperConnection owns the socket, the child's pid and the message reader.
 * HelperApplication maps each SpreadsheetApplication member to a named request on that connection.
 * Start builds the connection, sends the paste text and the start request, then hands the
 * connection to a HelperApplication. After a send failure, an unexpected reply, a closed socket or
 * a timeout, the connection is broken and every later call throws without reaching the helper.
 */
#include "platform/linux/office/office_helper_client.h"

#include <glib-unix.h>
#include <glib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/office/office_wire.h"
#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

using platform::SpreadsheetError;

// One running helper and the socket it reads its requests from and writes its replies to.
class HelperConnection {
 public:
  HelperConnection(const std::filesystem::path& program, const std::filesystem::path& officeLibraries,
                   std::chrono::milliseconds patience)
      : patience_(patience) {
    int ends[2];
    // ends[1] becomes the helper's standard input and output through the spawn call below, and
    // ends[0] stays here as socket_.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      throw SpreadsheetError(std::string("the office helper cannot be started: ") + std::strerror(errno));
    }
    socket_ = ends[0];
    const std::string path = program.string();
    const char* argv[] = {path.c_str(), nullptr};
    // The UNO libraries the system's library folder links to need their siblings in
    // the office's folder, which only this path finds.
    gchar** environment = g_get_environ();
    const gchar* inherited = g_environ_getenv(environment, "LD_LIBRARY_PATH");
    // Example: office folder /opt/office/program and inherited /usr/lib give
    // "/opt/office/program:/usr/lib"; an unset or empty inherited value gives only the office
    // folder, with no empty entry.
    const std::string libraries = officeLibraries.string() + (inherited && *inherited ? ":" + std::string(inherited) : "");
    environment = g_environ_setenv(environment, "LD_LIBRARY_PATH", libraries.c_str(), TRUE);
    GError* error = nullptr;
    GPid pid = 0;
    // Its standard error stays ours, so its debug output joins the program's.
    const gboolean started = g_spawn_async_with_pipes_and_fds(
        nullptr, argv, environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, ends[1], ends[1], -1, nullptr, nullptr,
        0, &pid, nullptr, nullptr, nullptr, &error);
    g_strfreev(environment);
    // The parent's copy of the helper's end is closed whether or not the spawn worked, so the
    // helper's exit shows up here as end of file on socket_.
    close(ends[1]);
    if (!started) {
      const std::string message = error->message;
      g_error_free(error);
      close(socket_);
      throw SpreadsheetError("the office helper cannot be started: " + message);
    }
    pid_ = pid;
  }

  ~HelperConnection() {
    // The end of its input tells the helper to release the office and go.
    close(socket_);
    if (pid_ > 0) {
      int status = 0;
      // With WNOHANG, 0 means the helper still runs; the child watch then reaps it later through
      // the main loop. Otherwise waitpid has already reaped it.
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        g_child_watch_add(pid_, +[](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
      }
    }
  }

  HelperConnection(const HelperConnection&) = delete;
  HelperConnection& operator=(const HelperConnection&) = delete;

  // The member's result; throws SpreadsheetError with the helper's reason.
  std::u16string Call(const OfficeMessage& request) {
    // request.at(0) is the member name used in every message, and at throws on an empty request.
    if (broken_) throw SpreadsheetError(ToUtf8(request.at(0)) + ": the office helper is gone");
    Send(request);
    const OfficeMessage reply = Receive(ToUtf8(request.at(0)));
    // A valid reply has exactly two fields, "ok" with the result or "error" with a reason;
    // anything else breaks the connection so later calls fail at once.
    if (reply.size() == 2 && reply[0] == u"ok") return reply[1];
    if (reply.size() == 2 && reply[0] == u"error") throw SpreadsheetError(ToUtf8(reply[1]));
    Break();
    throw SpreadsheetError(ToUtf8(request.at(0)) + ": the office helper answered something else");
  }

 private:
  void Send(const OfficeMessage& request) {
    const std::string bytes = EncodeOfficeMessage(request);
    size_t done = 0;
    while (done < bytes.size()) {
      // MSG_NOSIGNAL makes writing to a helper that has gone fail with an error instead of raising
      // SIGPIPE. EINTR retries, and partial writes advance done until every byte is sent.
      const ssize_t sent = send(socket_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent < 0) {
        Break();
        throw SpreadsheetError(ToUtf8(request.at(0)) + ": the office helper is gone");
      }
      done += static_cast<size_t>(sent);
    }
  }

  // Waits for the reply while the main loop runs.
  OfficeMessage Receive(const std::string& member) {
    struct Wait {
      HelperConnection* self;
      std::optional<OfficeMessage> reply;
      bool closed = false;
      bool late = false;
    } wait{this, {}, false, false};
    // The callback reads up to 64 KiB without blocking and feeds the reader. It stops watching
    // once a whole message is parsed, or on end of file, a read error or malformed framing.
    const guint watch = g_unix_fd_add(
        socket_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        +[](gint fd, GIOCondition, gpointer data) -> gboolean {
          auto& wait = *static_cast<Wait*>(data);
          char chunk[65536];
          const ssize_t got = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
          // Woken with no data ready, so the watch stays on.
          if (got < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
          if (got <= 0) {
            wait.closed = true;
            return G_SOURCE_REMOVE;
          }
          wait.self->reader_.Feed(std::string_view(chunk, static_cast<size_t>(got)));
          try {
            // Next returns nothing while the message is incomplete, and the watch then waits for
            // more chunks.
            wait.reply = wait.self->reader_.Next();
          } catch (const OfficeWireError&) {
            wait.closed = true;
            return G_SOURCE_REMOVE;
          }
          return wait.reply ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
        },
        &wait);
    // patience_ bounds the whole wait for one reply, not each chunk.
    const guint timer = g_timeout_add(
        static_cast<guint>(patience_.count()),
        +[](gpointer data) {
          static_cast<Wait*>(data)->late = true;
          return G_SOURCE_REMOVE;
        },
        &wait);
    while (!wait.reply && !wait.closed && !wait.late) g_main_context_iteration(nullptr, TRUE);
    // Each source is removed here only if it has not already removed itself, since both point at
    // the local wait, which is about to go out of scope.
    if (!wait.late) g_source_remove(timer);
    if (!wait.reply && !wait.closed) g_source_remove(watch);
    if (wait.reply) return *wait.reply;
    Break();
    if (wait.late) {
      // The helper is killed on timeout; its reaping is still left to the destructor.
      kill(pid_, SIGKILL);
      throw SpreadsheetError(member + ": the office helper did not answer in time");
    }
    throw SpreadsheetError(member + ": the office helper ended");
  }

  void Break() { broken_ = true; }

  int socket_ = -1;
  GPid pid_ = 0;
  std::chrono::milliseconds patience_;
  OfficeMessageReader reader_;
  bool broken_ = false;
};

class HelperApplication : public platform::SpreadsheetApplication {
 public:
  // prepared is the paste text sent with "prepare" at the start; empty means none was sent.
  HelperApplication(std::unique_ptr<HelperConnection> helper, std::u16string prepared)
      : helper_(std::move(helper)), prepared_(std::move(prepared)) {}

  void OpenWorkbook(std::u16string_view path) override { Do({u"open", std::u16string(path)}); }
  void AddWorkbook() override { Do({u"add"}); }
  void InsertRows(int32_t row, int32_t count) override { Do({u"insertRows", DecimalText(row), DecimalText(count)}); }
  // The table the helper got at the start crosses again only when this is another one.
  void PasteSpecial(std::u16string_view cell, std::u16string_view clipboardText) override {
    // Example: after Start("a\tb"), PasteSpecial(cell, "a\tb") sends only the cell, while any
    // other text is sent in full.
    if (!prepared_.empty() && clipboardText == prepared_) Do({u"pasteSpecial", std::u16string(cell)});
    else Do({u"pasteSpecial", std::u16string(cell), std::u16string(clipboardText)});
  }
  void Save() override { Do({u"save"}); }
  void SaveAs(std::u16string_view path) override { Do({u"saveAs", std::u16string(path)}); }
  // A result of "1" means true and anything else means false; CloseWorkbook reads its result the
  // same way.
  bool MarkSaved() override { return Do({u"markSaved"}) == u"1"; }
  void SetCaption(std::u16string_view caption) override { Do({u"setCaption", std::u16string(caption)}); }
  void Maximize() override { Do({u"maximize"}); }
  void Show() override { Do({u"show"}); }
  void PrintPreview() override { Do({u"printPreview"}); }
  void PrintOut() override { Do({u"printOut"}); }
  bool CloseWorkbook() override { return Do({u"closeWorkbook"}) == u"1"; }
  void Quit() override { Do({u"quit"}); }

 private:
  std::u16string Do(const OfficeMessage& request) { return helper_->Call(request); }
  std::unique_ptr<HelperConnection> helper_;
  std::u16string prepared_;
};

}  // namespace

std::unique_ptr<platform::SpreadsheetApplication> OfficeHelperSpreadsheets::Start(std::u16string_view pasteText) {
  auto helper = std::make_unique<HelperConnection>(helper_, officeLibraries_, patience_);
  // The helper starts the office as soon as it runs: the table crosses and is made into
  // cells while the office starts, instead of after. The copy kept to recognise the
  // paste is made meanwhile too.
  std::u16string prepared(pasteText);
  // Empty paste text sends no prepare request, so the helper gets only start.
  if (!prepared.empty()) helper->Call({u"prepare", prepared});
  helper->Call({u"start"});
  return std::make_unique<HelperApplication>(std::move(helper), std::move(prepared));
}

}  // namespace vexlo::linux_backend
