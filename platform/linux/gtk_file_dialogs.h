// The open and save dialogs with GtkFileChooserNative (the desktop portal when one
// runs, GTK's own dialog otherwise), modal over the main window.
//
// Implements: filters, several files, the initial folder and name, the overwrite
// question, the default extension.
// Cannot: add the default extension before the overwrite question: GTK asks about
// the name as typed; the extension is added to a name that has none afterwards.
#pragma once

#include <gtk/gtk.h>

#include "platform/file_dialogs.h"

namespace vexlo::linux_backend {

class GtkFileDialogs : public platform::FileDialogs {
 public:
  explicit GtkFileDialogs(GtkWindow* parent) : parent_(parent) {}
  std::optional<std::vector<std::u16string>> Open(const platform::FileDialogRequest& request) override;
  std::optional<std::u16string> Save(const platform::FileDialogRequest& request) override;

 private:
  GtkWindow* parent_;
};

}  // namespace vexlo::linux_backend
