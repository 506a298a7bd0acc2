/*
 * Draws the tray mark with cairo and builds the right-click menu whose items run the tray's event
 * functions.
 */
#include "platform/linux/tray_parts.h"

#include <functional>

namespace vexlo::linux_backend {
namespace {

// The pointer itself is the signal's data, so the std::function must stay where it is; an empty
// one makes the click do nothing.
void AddItem(GtkWidget* menu, const char* label, std::function<void()>* action) {
  GtkWidget* item = gtk_menu_item_new_with_label(label);
  g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer run) {
                     auto& action = *static_cast<std::function<void()>*>(run);
                     if (action) action();
                   }),
                   action);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

}  // namespace

// A blue disc with a white "V".
GdkPixbuf* DrawTrayIcon() {
  constexpr int kSize = 32;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.13, 0.35, 0.65);
  // A full circle, since 6.2832 is about 2π, of radius 15 around (16,16), leaving a one-pixel
  // margin.
  cairo_arc(cr, kSize / 2.0, kSize / 2.0, kSize / 2.0 - 1, 0, 6.2832);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 4);
  // The "V" runs from (9,9) down to (16,24) and back up to (23,9).
  cairo_move_to(cr, 9, 9);
  cairo_line_to(cr, 16, 24);
  cairo_line_to(cr, 23, 9);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // The pixbuf is a new one made from the surface's pixels, so the surface can be destroyed right
  // after.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, kSize, kSize);
  cairo_surface_destroy(surface);
  return pixbuf;
}

GtkWidget* NewTrayMenu(platform::Tray::Events& events) {
  GtkWidget* menu = gtk_menu_new();
  AddItem(menu, "打开主面板", &events.openItem);
  AddItem(menu, "退出", &events.closeItem);
  gtk_widget_show_all(menu);
  return menu;
}

}  // namespace vexlo::linux_backend
