#include "platform/linux/gtk_file_dialogs.h"

#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

// The dialog set up from the request; the caller runs and frees it.
GtkFileChooserNative* Prepare(GtkWindow* parent, GtkFileChooserAction action, const platform::FileDialogRequest& request) {
  const char* title = action == GTK_FILE_CHOOSER_ACTION_SAVE ? "Save File" : "Open File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title, parent, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  for (const auto& filter : request.filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, ToUtf8(filter.description).c_str());
    for (const auto& pattern : filter.patterns) {
      // "*.*" means every file, also those without a point in their name.
      gtk_file_filter_add_pattern(gtkFilter, pattern == u"*.*" ? "*" : ToUtf8(pattern).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
  if (!request.initialFolder.empty()) {
    gtk_file_chooser_set_current_folder(chooser, ToUtf8(request.initialFolder).c_str());
  }
  return dialog;
}

std::u16string PathOf(GFile* file) {
  gchar* path = g_file_get_path(file);
  std::u16string text = path ? FromUtf8(path) : std::u16string();
  g_free(path);
  return text;
}

}  // namespace

std::optional<std::vector<std::u16string>> GtkFileDialogs::Open(const platform::FileDialogRequest& request) {
  GtkFileChooserNative* dialog = Prepare(parent_, GTK_FILE_CHOOSER_ACTION_OPEN, request);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, request.multiple);
  if (!request.initialName.empty()) {
    // An open dialog has no name field of its own: the named file is selected when it is there.
    const std::u16string path =
        request.initialName.starts_with(u'/') ? request.initialName : request.initialFolder + request.initialName;
    if (g_file_test(ToUtf8(path).c_str(), G_FILE_TEST_IS_REGULAR)) {
      gtk_file_chooser_set_filename(chooser, ToUtf8(path).c_str());
    }
  }
  std::optional<std::vector<std::u16string>> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    chosen.emplace();
    GSList* files = gtk_file_chooser_get_files(chooser);
    for (GSList* item = files; item; item = item->next) chosen->push_back(PathOf(G_FILE(item->data)));
    g_slist_free_full(files, g_object_unref);
  }
  g_object_unref(dialog);
  return chosen;
}

std::optional<std::u16string> GtkFileDialogs::Save(const platform::FileDialogRequest& request) {
  GtkFileChooserNative* dialog = Prepare(parent_, GTK_FILE_CHOOSER_ACTION_SAVE, request);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!request.initialName.empty()) gtk_file_chooser_set_current_name(chooser, ToUtf8(request.initialName).c_str());
  std::optional<std::u16string> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    GFile* file = gtk_file_chooser_get_file(chooser);
    chosen = PathOf(file);
    g_object_unref(file);
    const size_t slash = chosen->rfind(u'/');
    const std::u16string_view name = std::u16string_view(*chosen).substr(slash == std::u16string::npos ? 0 : slash + 1);
    if (!request.defaultExtension.empty() && name.find(u'.') == std::u16string_view::npos) {
      *chosen += u"." + request.defaultExtension;
    }
  }
  g_object_unref(dialog);
  return chosen;
}

}  // namespace vexlo::linux_backend
