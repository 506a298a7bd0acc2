/*
 * Keeps the program's log-in autostart entry as one desktop-entry file under the config home.
 * Write builds the key file in memory and replaces the file whole, Program reads the Exec value
 * back and returns the program path, and Remove deletes the file. ExecValue and ProgramFromExec
 * apply the same quoting in opposite directions, so a path stored by Write reads back unchanged
 * through Program. GLib's key-file and shell-parsing functions handle the outer escaping and the
 * splitting into arguments.
 */
#include "platform/linux/xdg_autostart.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/posix_file_system.h"
#include "platform/linux/xdg_folders.h"
#include "services/text.h"

namespace vexlo::linux_backend {

// The path is fixed when the object is built, so a later change of XDG_CONFIG_HOME does not move
// this object's entry.
XdgAutostart::XdgAutostart() : file_(ConfigHome() / "autostart" / "QxVLO.desktop") {}

std::string XdgAutostart::ExecValue(const std::string& program) {
  // Inside double quotes, ", `, $ and \ are escaped with a backslash; a % is a field
  // code everywhere, so a literal one is doubled. The key file's own escaping (of
  // backslashes, line breaks...) comes on top when the value is stored.
  const bool needsQuotes = program.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
  // Example: /opt/my app/run%1 holds a space, so it becomes "/opt/my app/run%%1" in quotes;
  // /opt/vexlo/run is copied as it is.
  std::string value = needsQuotes ? "\"" : "";
  for (char c : program) {
    if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) value += '\\';
    if (c == '%') value += '%';
    value += c;
  }
  if (needsQuotes) value += '"';
  return value;
}

std::optional<std::string> XdgAutostart::ProgramFromExec(const std::string& exec) {
  gchar** argv = nullptr;
  // g_shell_parse_argv undoes the quotes and backslashes that ExecValue added; only the first
  // argument, the program, is kept.
  if (!g_shell_parse_argv(exec.c_str(), nullptr, &argv, nullptr)) return std::nullopt;
  const std::string quoted = argv[0];
  g_strfreev(argv);
  std::string program;
  // Each %% folds back into one %; a lone or trailing % is a field code. Example: run%%1 gives
  // run%1, while run%f gives nothing.
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '%') {
      if (i + 1 >= quoted.size() || quoted[i + 1] != '%') return std::nullopt;  // a field code is no path
      ++i;
    }
    program += quoted[i];
  }
  return program;
}

std::optional<std::u16string> XdgAutostart::Program() {
  // A missing file means there is no entry and is not an error; a file that exists but does not
  // parse, has no Exec, or has an unreadable Exec throws below.
  if (!std::filesystem::exists(file_)) return std::nullopt;
  GKeyFile* entry = g_key_file_new();
  gchar* exec = nullptr;
  if (g_key_file_load_from_file(entry, file_.c_str(), G_KEY_FILE_NONE, nullptr)) {
    exec = g_key_file_get_string(entry, "Desktop Entry", "Exec", nullptr);
  }
  g_key_file_free(entry);
  const auto program = exec ? ProgramFromExec(exec) : std::nullopt;
  g_free(exec);
  if (!program) throw platform::AutostartFormatError("the autostart entry " + file_.string() + " cannot be read");
  return FromUtf8(*program);
}

void XdgAutostart::Write(std::u16string_view program) {
  // The autostart folder and any missing parents are created with mode 0700 before the file is
  // replaced.
  CreatePrivateFolder(file_.parent_path());
  const std::string path = ToUtf8(program);
  GKeyFile* entry = g_key_file_new();
  const char* group = "Desktop Entry";
  g_key_file_set_string(entry, group, "Type", "Application");
  g_key_file_set_string(entry, group, "Name", "Vexlo");
  // Without its program, the entry starts nothing at log-in.
  g_key_file_set_string(entry, group, "TryExec", path.c_str());
  g_key_file_set_string(entry, group, "Exec", ExecValue(path).c_str());
  g_key_file_set_string(entry, group, "Icon", "vexlo");
  g_key_file_set_boolean(entry, group, "Terminal", FALSE);
  g_key_file_set_boolean(entry, group, "X-GNOME-Autostart-enabled", TRUE);
  gsize size = 0;
  gchar* data = g_key_file_to_data(entry, &size, nullptr);
  g_key_file_free(entry);
  const std::string content(data, size);
  g_free(data);
  ReplaceFileAtomically(file_.string(), [&](int fd) {
    // A short write counts as a failure and throws from inside the callback.
    if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
      throw std::runtime_error("cannot write the autostart entry");
    }
  });
}

// Removing an entry that does not exist counts as success; any other unlink failure gives false.
bool XdgAutostart::Remove() { return unlink(file_.c_str()) == 0 || errno == ENOENT; }

}  // namespace vexlo::linux_backend
