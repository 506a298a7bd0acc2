#include "platform/linux/gio_shell.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "services/text.h"

namespace vexlo::linux_backend {

int32_t GioShell::Execute(std::u16string_view verb, std::u16string_view path, std::u16string_view parameters,
                          int32_t) {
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
    if (explore) return platform::kShellNoAssociation;
    return g_app_info_launch_default_for_uri(target.c_str(), nullptr, nullptr) ? platform::kShellStarted
                                                                                : platform::kShellNoAssociation;
  }

  struct stat info {};
  if (stat(target.c_str(), &info) != 0) return platform::kShellFileNotFound;
  const bool folder = S_ISDIR(info.st_mode);
  if (explore && !folder) return platform::kShellNoAssociation;

  if (!folder && access(target.c_str(), X_OK) == 0) {
    std::vector<std::string> argv = {target};
    const std::string text = ToUtf8(parameters);
    if (!text.empty()) {
      gchar** parsed = nullptr;
      if (!g_shell_parse_argv(text.c_str(), nullptr, &parsed, nullptr)) {
        throw std::runtime_error("the parameters cannot be split");
      }
      for (gchar** arg = parsed; *arg; ++arg) argv.emplace_back(*arg);
      g_strfreev(parsed);
    }
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
      g_error_free(error);
      return platform::kShellNoAssociation;
    }
    return platform::kShellStarted;
  }

  GFile* file = g_file_new_for_path(target.c_str());
  gchar* uri = g_file_get_uri(file);
  g_object_unref(file);
  const gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  g_free(uri);
  return launched ? platform::kShellStarted : platform::kShellNoAssociation;
}

}  // namespace vexlo::linux_backend
