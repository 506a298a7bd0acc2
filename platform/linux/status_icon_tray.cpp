#include "platform/linux/status_icon_tray.h"

namespace vexlo::linux_backend {
namespace {

// The program's mark, drawn: a blue rounded square with a white "V".
GdkPixbuf* DrawIcon() {
  constexpr int kSize = 32;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.13, 0.35, 0.65);
  cairo_arc(cr, kSize / 2.0, kSize / 2.0, kSize / 2.0 - 1, 0, 6.2832);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 4);
  cairo_move_to(cr, 9, 9);
  cairo_line_to(cr, 16, 24);
  cairo_line_to(cr, 23, 9);
  cairo_stroke(cr);
  cairo_destroy(cr);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, kSize, kSize);
  cairo_surface_destroy(surface);
  return pixbuf;
}

void AddItem(GtkWidget* menu, const char* label, std::function<void()>* action) {
  GtkWidget* item = gtk_menu_item_new_with_label(label);
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer run) {
                     (*static_cast<std::function<void()>*>(run))();
                   }),
                   action);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

}  // namespace

// GtkStatusIcon is deprecated in GTK3 but the only XEmbed tray icon GTK has.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

StatusIconTray::~StatusIconTray() {
  RemoveIcon();
  if (menu_) gtk_widget_destroy(menu_);
}

void StatusIconTray::AddIcon(Events events) {
  events_ = std::move(events);
  GdkPixbuf* pixbuf = DrawIcon();
  GtkStatusIcon* icon = gtk_status_icon_new_from_pixbuf(pixbuf);
  g_object_unref(pixbuf);
  gtk_status_icon_set_name(icon, "vexlo-tray");  // the icon window's class, for tests
  gtk_status_icon_set_title(icon, "Vexlo");
  gtk_status_icon_set_tooltip_text(icon, "Vexlo");
  menu_ = gtk_menu_new();
  AddItem(menu_, "打开主面板", &events_.openItem);
  AddItem(menu_, "退出", &events_.closeItem);
  gtk_widget_show_all(menu_);
  g_signal_connect(icon, "activate", G_CALLBACK(+[](GtkStatusIcon*, gpointer self) {
                     static_cast<StatusIconTray*>(self)->events_.leftClick();
                   }),
                   this);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer self) {
                     gtk_menu_popup_at_pointer(GTK_MENU(static_cast<StatusIconTray*>(self)->menu_), nullptr);
                   }),
                   this);
  gtk_status_icon_set_visible(icon, TRUE);
  icon_ = G_OBJECT(icon);
}

void StatusIconTray::RemoveIcon() {
  if (icon_ == nullptr) return;
  gtk_status_icon_set_visible(GTK_STATUS_ICON(icon_), FALSE);
  g_object_unref(icon_);
  icon_ = nullptr;
}

G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace vexlo::linux_backend
