// The tray icon as an XEmbed status icon (GtkStatusIcon), which panels of the
// freedesktop system-tray kind (trayer, XFCE's and others) show.
//
// Implements: the icon, the tip "Vexlo", the left click, the right-click menu.
// Cannot: panels that show only StatusNotifierItems over D-Bus (KDE, GNOME's
// extension) show nothing; SniTray covers those.
#pragma once

#include <gtk/gtk.h>

#include "platform/tray.h"

namespace vexlo::linux_backend {

class StatusIconTray : public platform::Tray {
 public:
  ~StatusIconTray() override;
  void AddIcon(Events events) override;
  void RemoveIcon() override;
  // Whether a freedesktop system tray runs on the screen.
  bool CanShowIcon() override;
  // Hides or shows the icon while it is added; before AddIcon, how it starts.
  void SetVisible(bool visible);

 private:
  Events events_;
  GObject* icon_ = nullptr;
  GtkWidget* menu_ = nullptr;
  bool visible_ = true;
};

}  // namespace vexlo::linux_backend
