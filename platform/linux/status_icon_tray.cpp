/*
 * Shows the program's tray icon as a GtkStatusIcon. AddIcon builds the icon from the drawn mark,
 * reuses one menu for right clicks and sends left clicks to the stored events. visible_ holds the
 * wanted visibility and is applied whenever an icon exists. The menu outlives RemoveIcon and is
 * destroyed only with the tray.
 */
#include "platform/linux/status_icon_tray.h"

#include <gdk/gdkx.h>

#include <string>

#include "platform/linux/tray_parts.h"

namespace vexlo::linux_backend {

// GtkStatusIcon is deprecated in GTK3 but the only XEmbed tray icon GTK has.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

bool StatusIconTray::CanShowIcon() {
  GdkScreen* screen = gdk_screen_get_default();
  Display* display = GDK_SCREEN_XDISPLAY(screen);
  // The tray's selection is named per screen: screen 0 gives "_NET_SYSTEM_TRAY_S0", and an owner
  // of it means a tray runs.
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(GDK_SCREEN_XNUMBER(screen));
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

StatusIconTray::~StatusIconTray() {
  RemoveIcon();
  if (menu_) gtk_widget_destroy(menu_);
}

void StatusIconTray::AddIcon(Events events) {
  if (icon_) return;
  events_ = std::move(events);
  GdkPixbuf* pixbuf = DrawTrayIcon();
  GtkStatusIcon* icon = gtk_status_icon_new_from_pixbuf(pixbuf);
  g_object_unref(pixbuf);
  gtk_status_icon_set_name(icon, "vexlo-tray");  // the icon window's class, for tests
  gtk_status_icon_set_title(icon, "Vexlo");
  gtk_status_icon_set_tooltip_text(icon, "Vexlo");
  // The menu's items point at members of events_, which keep their address when a later AddIcon
  // assigns new events, so the menu built once stays wired.
  if (!menu_) menu_ = NewTrayMenu(events_);
  // The unary + turns the captureless lambda into a plain function pointer; this goes as user
  // data, so the tray must outlive the icon, which the destructor ensures by removing the icon
  // first.
  g_signal_connect(icon, "activate", G_CALLBACK(+[](GtkStatusIcon*, gpointer self) {
                     static_cast<StatusIconTray*>(self)->events_.leftClick();
                   }),
                   this);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer self) {
                     gtk_menu_popup_at_pointer(GTK_MENU(static_cast<StatusIconTray*>(self)->menu_), nullptr);
                   }),
                   this);
  gtk_status_icon_set_visible(icon, visible_);
  icon_ = G_OBJECT(icon);
}

void StatusIconTray::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (icon_) gtk_status_icon_set_visible(GTK_STATUS_ICON(icon_), visible);
}

void StatusIconTray::RemoveIcon() {
  if (icon_ == nullptr) return;
  gtk_status_icon_set_visible(GTK_STATUS_ICON(icon_), FALSE);
  g_object_unref(icon_);
  icon_ = nullptr;
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace vexlo::linux_backend
