/*
 * Looks for vexlo/service.conf in each given folder, in order, and reads the first one that exists
 * as a GLib key file. A file that cannot be loaded, lacks Service/Url, or holds only blanks there
 * throws instead of falling back to a later folder. SystemConfigFolders supplies the folders in
 * XDG order.
 */
#include "platform/linux/service_conf.h"

#include <glib.h>

#include <filesystem>

namespace vexlo::linux_backend {

std::optional<ServiceUrlFromFile> ReadServiceConf(const std::vector<std::string>& configFolders) {
  for (const std::string& folder : configFolders) {
    const std::string file = (std::filesystem::path(folder) / "vexlo" / "service.conf").string();
    if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) continue;
    GKeyFile* keys = g_key_file_new();
    GError* error = nullptr;
    gchar* url = nullptr;
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, &error)) {
      url = g_key_file_get_string(keys, "Service", "Url", &error);
    }
    g_key_file_free(keys);
    // url stays null both when loading failed and when the key was missing, and error carries the
    // reason in either case.
    if (url == nullptr) {
      const std::string why = error->message;
      g_error_free(error);
      throw ServiceUrlError(file + ": " + why);
    }
    const std::string text = g_strstrip(url);
    g_free(url);
    if (text.empty()) throw ServiceUrlError(file + ": the key \"Url\" in group \"Service\" is empty");
    return ServiceUrlFromFile{text, file};
  }
  return std::nullopt;
}

std::vector<std::string> SystemConfigFolders() {
  std::vector<std::string> folders;
  for (const gchar* const* folder = g_get_system_config_dirs(); *folder; ++folder) folders.emplace_back(*folder);
  return folders;
}

}  // namespace vexlo::linux_backend
