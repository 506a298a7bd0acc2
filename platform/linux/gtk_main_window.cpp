#include "platform/linux/gtk_main_window.h"

#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

constexpr int kClientWidth = 667;
constexpr int kClientHeight = 222;

constexpr const char* kStyle =
    "window.vexlo-main { background-color: #ffffff; }"
    ".vexlo-main * { font-family: Tahoma, sans-serif; font-size: 13px; }"
    ".vexlo-start { background-color: #ffffff; border: 1px solid; border-color: #ffffff #a0a0a0 #a0a0a0 #ffffff; }"
    ".vexlo-progress { background-color: #ffffff; color: #2b6cb0; }";

GtkWidget* Put(GtkWidget* layout, GtkWidget* child, int left, int top, int width, int height) {
  gtk_widget_set_size_request(child, width, height);
  gtk_layout_put(GTK_LAYOUT(layout), child, left, top);
  return child;
}

}  // namespace

GtkMainWindow::GtkMainWindow(std::function<void()> onCloseRequest, std::function<void()> onShow)
    : onCloseRequest_(std::move(onCloseRequest)), onShow_(std::move(onShow)) {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "Vexlo");
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window_), kClientWidth, kClientHeight);
  gtk_style_context_add_class(gtk_widget_get_style_context(window_), "vexlo-main");
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  g_signal_connect(window_, "show", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<GtkMainWindow*>(self)->onShow_();
                   }),
                   this);

  // GTK never makes a window smaller than its children ask for; a layout asks for
  // nothing and clips, so the window always gets exactly the size the core sets.
  client_ = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window_), client_);

  pnlWeb_ = Put(client_, gtk_event_box_new(), 1, 1, 216, 88);

  pnlStart_ = Put(client_, gtk_layout_new(nullptr, nullptr), 0, 0, kClientWidth, kClientHeight);
  gtk_style_context_add_class(gtk_widget_get_style_context(pnlStart_), "vexlo-start");
  GtkWidget* imgLoad = Put(pnlStart_, gtk_drawing_area_new(), 1, 1, 665, 220);
  g_signal_connect(imgLoad, "draw", G_CALLBACK(DrawStartPicture), nullptr);
  GtkWidget* btnClose = Put(pnlStart_, gtk_event_box_new(), 648, 8, 8, 16);
  gtk_container_add(GTK_CONTAINER(btnClose), gtk_label_new("X"));
  g_signal_connect(btnClose, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                     GdkCursor* hand = gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer");
                     gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
                     if (hand) g_object_unref(hand);
                   }),
                   nullptr);
  lbLoad_ = Put(pnlStart_, gtk_label_new("\u25AA"), 328, 168, 328, 16);
  gtk_label_set_justify(GTK_LABEL(lbLoad_), GTK_JUSTIFY_CENTER);
  gtk_style_context_add_class(gtk_widget_get_style_context(lbLoad_), "vexlo-progress");
}

GtkMainWindow::~GtkMainWindow() {
  if (window_) gtk_widget_destroy(window_);
}

gboolean GtkMainWindow::DrawStartPicture(GtkWidget* widget, cairo_t* cr, gpointer) {
  const double width = gtk_widget_get_allocated_width(widget);
  const double height = gtk_widget_get_allocated_height(widget);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 0.13, 0.35, 0.65);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0.05, 0.16, 0.35);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 44);
  cairo_move_to(cr, 40, 100);
  cairo_show_text(cr, "Vexlo");
  return FALSE;
}

void GtkMainWindow::SetBrowserWidget(GtkWidget* browser) {
  gtk_container_add(GTK_CONTAINER(pnlWeb_), browser);
  gtk_widget_set_size_request(browser, 216, 88);
}

gboolean GtkMainWindow::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkMainWindow*>(self)->onCloseRequest_();
  return TRUE;  // the core decides when the window goes
}

platform::ScreenMetrics GtkMainWindow::Screen() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle geometry{}, workArea{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workArea);
  return {geometry.width, geometry.height, workArea.height};
}

void GtkMainWindow::MoveTo(int left, int top) { gtk_window_move(GTK_WINDOW(window_), left, top); }

void GtkMainWindow::LimitHeight(int maxHeight) {
  GdkGeometry hints{};
  hints.max_width = G_MAXSHORT;  // no limit across
  hints.max_height = maxHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MAX_SIZE);
}

void GtkMainWindow::ShowWindow() { gtk_widget_show_all(window_); }

void GtkMainWindow::SetProgressCaption(const std::u16string& caption) {
  if (lbLoad_) gtk_label_set_text(GTK_LABEL(lbLoad_), ToUtf8(caption).c_str());
}

void GtkMainWindow::FreeStartPanel() {
  if (pnlStart_ == nullptr) return;
  gtk_widget_destroy(pnlStart_);
  pnlStart_ = lbLoad_ = nullptr;
  // Until the page's own geometry arrives, the browser panel fills the window.
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  gtk_layout_move(GTK_LAYOUT(client_), pnlWeb_, 0, 0);
  gtk_widget_set_size_request(pnlWeb_, width, height);
  if (GtkWidget* browser = gtk_bin_get_child(GTK_BIN(pnlWeb_))) gtk_widget_set_size_request(browser, width, height);
}

platform::FailureAnswer GtkMainWindow::AskRetryOrCancel(const std::u16string& text, const std::u16string& caption) {
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "%s", ToUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), ToUtf8(caption).c_str());
  // The message names its buttons 重试 and 取消; they carry exactly those words.
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "重试(_R)", GTK_RESPONSE_OK, "取消", GTK_RESPONSE_CANCEL, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return response == GTK_RESPONSE_OK ? platform::FailureAnswer::Retry : platform::FailureAnswer::Cancel;
}

void GtkMainWindow::DestroyAndQuit() {
  if (window_) gtk_widget_destroy(window_);
  window_ = nullptr;
  gtk_main_quit();
}

}  // namespace vexlo::linux_backend
