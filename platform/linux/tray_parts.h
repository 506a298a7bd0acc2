// What the two kinds of tray icon share: the drawn mark and the two-item menu.
#pragma once

#include <gtk/gtk.h>

#include "platform/tray.h"

namespace vexlo::linux_backend {

// The program's mark at 32x32, a new reference.
GdkPixbuf* DrawTrayIcon();

// A GtkMenu with "打开主面板" and "退出", already shown (dbusmenu exports hidden
// items as invisible). The events must outlive the menu.
GtkWidget* NewTrayMenu(platform::Tray::Events& events);

}  // namespace vexlo::linux_backend
