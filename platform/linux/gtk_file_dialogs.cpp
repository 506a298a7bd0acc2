/*
 * Runs GtkFileChooserNative dialogs for opening and saving and returns the chosen paths as UTF-16,
 * or nullopt when the user cancels. Prepare builds the part both dialogs share (title, modality,
 * filters, starting folder) after refusing over-long paths. Open adds multiple selection and
 * preselects the named file. Save runs in a loop: when the default extension has to be added, it
 * checks the final name itself with ConfirmReplace, and reopens the dialog if the user declines.
 */
#include "platform/linux/gtk_file_dialogs.h"

#include <limits.h>

#include <stdexcept>

#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

// A folder or name no path can hold would only keep the dialog busy laying it out.
void RefuseImpossiblePaths(const platform::FileDialogRequest& request) {
  // Both lengths are checked because either can be the larger one: "é" is one UTF-16 unit but two
  // UTF-8 bytes. The length_error leaves Open or Save before any dialog is created.
  if (request.initialFolder.size() >= PATH_MAX || ToUtf8(request.initialFolder).size() >= PATH_MAX ||
      request.initialName.size() >= PATH_MAX || ToUtf8(request.initialName).size() >= PATH_MAX) {
    throw std::length_error("the dialog's folder or name is longer than a path can be");
  }
}

// The dialog set up from the request; the caller runs and frees it.
GtkFileChooserNative* Prepare(GtkWindow* parent, GtkFileChooserAction action, const platform::FileDialogRequest& request) {
  RefuseImpossiblePaths(request);
  const char* title = action == GTK_FILE_CHOOSER_ACTION_SAVE ? "Save File" : "Open File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title, parent, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  for (const auto& filter : request.filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, ToUtf8(filter.description).c_str());
    for (const auto& pattern : filter.patterns) {
      // "*.*" means every file, also those without a point in their name.
      gtk_file_filter_add_pattern(gtkFilter, pattern == u"*.*" ? "*" : ToUtf8(CaseInsensitivePattern(pattern)).c_str());
    }
    // The chooser takes the new filter's floating reference, so the filter is not unreferenced
    // here.
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
  // With an empty folder, GTK picks its own starting folder.
  if (!request.initialFolder.empty()) {
    gtk_file_chooser_set_current_folder(chooser, ToUtf8(request.initialFolder).c_str());
  }
  return dialog;
}

std::u16string PathOf(GFile* file) {
  gchar* path = g_file_get_path(file);
  // g_file_get_path gives null for a file with no local path, and such a file comes back as an
  // empty string.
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
    // Only an existing regular file is preselected; otherwise the dialog opens with nothing
    // selected.
    if (g_file_test(ToUtf8(path).c_str(), G_FILE_TEST_IS_REGULAR)) {
      gtk_file_chooser_set_filename(chooser, ToUtf8(path).c_str());
    }
  }
  std::optional<std::vector<std::u16string>> chosen;
  // Any answer other than accept gives nullopt, while accepting with no files gives an empty
  // vector.
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    chosen.emplace();
    GSList* files = gtk_file_chooser_get_files(chooser);
    for (GSList* item = files; item; item = item->next) chosen->push_back(PathOf(G_FILE(item->data)));
    // This frees the list and drops each GFile's reference once its path has been copied.
    g_slist_free_full(files, g_object_unref);
  }
  g_object_unref(dialog);
  return chosen;
}

namespace {

// Asks, as GTK's own question does, whether the existing file may be replaced.
bool ConfirmReplace(GtkWindow* parent, const std::string& path) {
  gchar* name = g_path_get_basename(path.c_str());
  gchar* folder = g_path_get_dirname(path.c_str());
  gchar* folderName = g_path_get_basename(folder);
  GtkWidget* question = gtk_message_dialog_new(
      parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
      g_dgettext("gtk30", "A file named “%s” already exists.  Do you want to replace it?"), name);
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(question),
      g_dgettext("gtk30", "The file already exists in “%s”.  Replacing it will overwrite its contents."), folderName);
  gtk_window_set_title(GTK_WINDOW(question), "Replace File");
  gtk_dialog_add_button(GTK_DIALOG(question), g_dgettext("gtk30", "_Cancel"), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(question), g_dgettext("gtk30", "_Replace"), GTK_RESPONSE_ACCEPT);
  // Cancel is the default answer, so pressing Enter does not overwrite the file.
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_CANCEL);
  const bool replace = gtk_dialog_run(GTK_DIALOG(question)) == GTK_RESPONSE_ACCEPT;
  gtk_widget_destroy(question);
  g_free(folderName);
  g_free(folder);
  g_free(name);
  return replace;
}

}  // namespace

std::optional<std::u16string> GtkFileDialogs::Save(const platform::FileDialogRequest& request) {
  // The loop works on a copy so it can change the folder and name for the next round;
  // defaultExtension is still read from request.
  platform::FileDialogRequest shown = request;
  for (;;) {
    GtkFileChooserNative* dialog = Prepare(parent_, GTK_FILE_CHOOSER_ACTION_SAVE, shown);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // GTK's own overwrite question covers only the name exactly as typed.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!shown.initialName.empty()) gtk_file_chooser_set_current_name(chooser, ToUtf8(shown.initialName).c_str());
    std::optional<std::u16string> typed;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
      GFile* file = gtk_file_chooser_get_file(chooser);
      typed = PathOf(file);
      g_object_unref(file);
    }
    g_object_unref(dialog);
    if (!typed) return std::nullopt;

    // This takes the part after the last slash: "/tmp/report" gives "report".
    const size_t slash = typed->rfind(u'/');
    const std::u16string name = typed->substr(slash == std::u16string::npos ? 0 : slash + 1);
    // A name with a point anywhere, such as "archive.tar" or ".profile", is returned without an
    // extension added.
    if (request.defaultExtension.empty() || name.find(u'.') != std::u16string::npos) return typed;
    // The dialog asked about the name as typed; the name really used is asked about here.
    const std::u16string chosen = *typed + u"." + request.defaultExtension;
    if (!g_file_test(ToUtf8(chosen).c_str(), G_FILE_TEST_EXISTS) || ConfirmReplace(parent_, ToUtf8(chosen))) {
      return chosen;
    }
    // If the user declines, the dialog reopens in "/tmp/" with "report" filled in, still without
    // the extension.
    shown.initialFolder = typed->substr(0, slash == std::u16string::npos ? 0 : slash + 1);
    shown.initialName = name;
  }
}

}  // namespace vexlo::linux_backend
