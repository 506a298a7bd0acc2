/*
 * Carries out shell verbs with GIO and posix_spawn. Execute accepts only "open" (or an empty verb)
 * and "explore". Addresses with "://" and mailto or tel links go to the default application. Local
 * paths are checked with stat: programs that pass IsProgramFile are spawned directly, and
 * everything else opens through its file URI. The result is one of the platform's shell codes, or
 * kShellBadFormat when the kernel rejects the program's format.
 */
#include "platform/linux/gio_shell.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/linux/software_rendering.h"
#include "services/command_line.h"
#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

constexpr int32_t kShellBadFormat = 11;  // ERROR_BAD_FORMAT: not a program this machine runs

// Starts the program with its arguments, detached in a session of its own. Unlike
// g_spawn, posix_spawn never hands a file the kernel refuses to /bin/sh.
int32_t StartProgram(const std::string& program, std::u16string_view parameters) {
  // argv[0] is the program's path, followed by the parameters split as a command line and
  // converted to UTF-8.
  std::vector<std::string> argv = {program};
  for (const auto& argument : SplitCommandLine(parameters)) argv.push_back(ToUtf8(argument));
  std::vector<char*> args;
  // These pointers point into argv's strings, which stay alive until posix_spawn returns; exec
  // needs the null pointer at the end.
  for (auto& argument : argv) args.push_back(argument.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, every descriptor from 3 upward is closed, so it inherits only stdin, stdout and
  // stderr.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child gets its own session and an empty signal mask, whatever signals the caller has
  // blocked.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t child = 0;
  gchar** environment = EnvironmentForPrograms();
  const int error = posix_spawn(&child, program.c_str(), &actions, &attributes, args.data(), environment);
  // The environment can be freed here because posix_spawn has already returned.
  g_strfreev(environment);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // Any error other than ENOEXEC or ENOENT is reported as no association.
  if (error == ENOEXEC) return kShellBadFormat;
  if (error == ENOENT) return platform::kShellFileNotFound;
  if (error != 0) return platform::kShellNoAssociation;
  // Reaped when it ends, so that no zombie stays behind.
  g_child_watch_add(child, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
  return platform::kShellStarted;
}

// The launch passes no GError, so a failure shows only as the false result.
bool OpenWithDefaultApplication(const std::string& uri) {
  GAppLaunchContext* context = g_app_launch_context_new();
  LeaveOutOfLaunches(context);
  const bool launched = g_app_info_launch_default_for_uri(uri.c_str(), context, nullptr);
  g_object_unref(context);
  return launched;
}

}  // namespace

bool IsProgramFile(const std::string& path) {
  struct stat info {};
  // The file must be a regular file this user may execute; directories and missing files give
  // false.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  // At most four bytes are read. A file shorter than two bytes is never a program, while a
  // three-byte "#!x" still counts as a script.
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  if (n >= 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return true;
  return n >= 2 && head[0] == '#' && head[1] == '!';
}

int32_t GioShell::Execute(std::u16string_view verb, std::u16string_view path, std::u16string_view parameters,
                          int32_t) {
  // The verb is compared without regard to ASCII case; the unnamed show command is never read.
  const bool open = verb.empty() || EqualsIgnoringAsciiCase(verb, u"open");
  const bool explore = EqualsIgnoringAsciiCase(verb, u"explore");
  if (!open && !explore) return platform::kShellNoAssociation;

  const std::string target = ToUtf8(path);
  gchar* scheme = g_uri_parse_scheme(target.c_str());
  // "C:" is a drive, not a scheme: an address has "//" after its scheme, or is mail or a phone number.
  const bool isUri = scheme != nullptr && (target.find("://") != std::string::npos || g_ascii_strcasecmp(scheme, "mailto") == 0 ||
                                           g_ascii_strcasecmp(scheme, "tel") == 0);
  g_free(scheme);
  if (isUri) {
    // Exploring a URL is not supported.
    if (explore) return platform::kShellNoAssociation;
    return OpenWithDefaultApplication(target) ? platform::kShellStarted : platform::kShellNoAssociation;
  }

  struct stat info {};
  // A path stat cannot reach is reported as not found before anything is launched.
  if (stat(target.c_str(), &info) != 0) return platform::kShellFileNotFound;
  const bool folder = S_ISDIR(info.st_mode);
  // "explore" accepts only folders; a folder then opens the same way "open" would open it.
  if (explore && !folder) return platform::kShellNoAssociation;
  if (!folder && IsProgramFile(target)) return StartProgram(target, parameters);

  // A local path becomes a file URI, so the default application receives a URI, just as it does
  // for addresses.
  GFile* file = g_file_new_for_path(target.c_str());
  gchar* uri = g_file_get_uri(file);
  g_object_unref(file);
  const bool launched = OpenWithDefaultApplication(uri);
  g_free(uri);
  return launched ? platform::kShellStarted : platform::kShellNoAssociation;
}

}  // namespace vexlo::linux_backend
