// The open and save dialogs with GtkFileChooserNative (the desktop portal when one
// runs, GTK's own dialog otherwise), modal over the main window.
//
// Implements: filters (matched without regard to letter case, as glob patterns the
// portal takes too), several files, the initial folder and name, the overwrite
// question, the default extension; a folder or name longer than a path can be is
// refused before any dialog shows.
// Cannot: add the default extension while the user types (neither the portal nor
// GTK's dialog can): it is added to a name without one afterwards, and when that name
// is taken a question of our own asks before replacing it; "no" returns to the dialog.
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
