#include "platform/linux/xdg_autostart.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/posix_file_system.h"
#include "platform/linux/xdg_folders.h"
#include "services/text.h"

namespace vexlo::linux_backend {

XdgAutostart::XdgAutostart() : file_(ConfigHome() / "autostart" / "QxVLO.desktop") {}

std::string XdgAutostart::ExecValue(const std::string& program) {
  // Inside double quotes, ", `, $ and \ are escaped with a backslash; the key file's
  // own escaping then doubles every backslash.
  const bool needsQuotes = program.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
  std::string quoted;
  if (needsQuotes) {
    quoted = "\"";
    for (char c : program) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += "\"";
  } else {
    quoted = program;
  }
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += "\\\\";
    else escaped += c;
  }
  return escaped;
}

std::optional<std::u16string> XdgAutostart::Program() {
  if (!std::filesystem::exists(file_)) return std::nullopt;
  GKeyFile* entry = g_key_file_new();
  gchar* exec = nullptr;
  if (g_key_file_load_from_file(entry, file_.c_str(), G_KEY_FILE_NONE, nullptr)) {
    exec = g_key_file_get_string(entry, "Desktop Entry", "Exec", nullptr);
  }
  g_key_file_free(entry);
  gchar** argv = nullptr;
  const bool parsed = exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr);
  g_free(exec);
  if (!parsed) throw platform::AutostartFormatError("the autostart entry " + file_.string() + " cannot be read");
  std::u16string program = FromUtf8(argv[0]);
  g_strfreev(argv);
  return program;
}

void XdgAutostart::Write(std::u16string_view program) {
  CreatePrivateFolder(file_.parent_path());
  const std::string content = "[Desktop Entry]\nType=Application\nName=Vexlo\nExec=" + ExecValue(ToUtf8(program)) +
                              "\nIcon=vexlo\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  ReplaceFileAtomically(file_.string(), [&](int fd) {
    if (write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
      throw std::runtime_error("cannot write the autostart entry");
    }
  });
}

bool XdgAutostart::Remove() { return unlink(file_.c_str()) == 0 || errno == ENOENT; }

}  // namespace vexlo::linux_backend
