// What the two kinds of tray icon share: the drawn mark and the two-item menu.
//
// Implements: the mark drawn in code at 32x32 (no image file to install), the menu's
// two items wired to the tray's events.
// Cannot: follow the desktop's icon theme or size; the panel scales the one mark.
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
