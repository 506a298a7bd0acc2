#include "platform/linux/gtk_main_window.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/linux/main_loop.h"
#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

using platform::kStartClientHeight;
using platform::kStartClientWidth;
// How long the window manager has to answer a change of the window, and the quiet
// after its last report that ends the wait.
constexpr int kAnswerMilliseconds = 1000;
constexpr gint64 kQuietMicroseconds = 150 * 1000;

constexpr const char* kStyle =
    "window.vexlo-main { background-color: #ffffff; }"
    ".vexlo-main * { font-family: Tahoma, sans-serif; font-size: 13px; }"
    ".vexlo-start { background-color: #ffffff; border: 1px solid; border-color: #ffffff #a0a0a0 #a0a0a0 #ffffff; }"
    ".vexlo-progress { background-color: #ffffff; color: #2b6cb0; }";

// The round-cornered rectangle of a window region: corner ellipses radius wide and
// high, built row by row and joined in one step (joining row after row is quadratic).
cairo_region_t* RoundRectRegion(int width, int height, int radius) {
  std::vector<cairo_rectangle_int_t> rows;
  const double a = std::min({radius, width, height}) / 2.0;
  const int cornerRows = static_cast<int>(std::ceil(a));
  for (int y = 0; y < height; ++y) {
    int inset = 0;
    const int fromEdge = std::min(y, height - 1 - y);
    if (fromEdge < cornerRows) {
      const double dy = a - (fromEdge + 0.5);
      inset = static_cast<int>(std::lround(a - std::sqrt(std::max(0.0, a * a - dy * dy))));
    }
    if (y > cornerRows && y < height - 1 - cornerRows) {  // the straight middle in one piece
      rows.push_back({0, y, width, height - 1 - cornerRows - y});
      y = height - 2 - cornerRows;
      continue;
    }
    if (width - 2 * inset > 0) rows.push_back({inset, y, width - 2 * inset, 1});
  }
  return cairo_region_create_rectangles(rows.data(), static_cast<int>(rows.size()));
}

void ShapeWindow(GtkWidget* widget, int radius) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr) return;
  cairo_region_t* region =
      RoundRectRegion(gdk_window_get_width(window), gdk_window_get_height(window), radius);
  gdk_window_shape_combine_region(window, region, 0, 0);
  cairo_region_destroy(region);
}

// The region where the picture is not fully transparent.
cairo_region_t* VisibleRegion(cairo_surface_t* image) {
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  cairo_region_t* region = cairo_region_create();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width;) {
      while (x < width && (row[x] >> 24) == 0) ++x;
      const int start = x;
      while (x < width && (row[x] >> 24) != 0) ++x;
      const cairo_rectangle_int_t run{start, y, x - start, 1};
      if (run.width > 0) cairo_region_union_rectangle(region, &run);
    }
  }
  return region;
}

// Without a compositor the window has no alpha: the picture is blended once over what
// the screen shows behind it (the splash is not repainted while it is up). Takes the picture.
cairo_surface_t* OverWhatIsBehind(cairo_surface_t* picture, int left, int top) {
  const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
  cairo_surface_t* blended = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(blended);
  if (GdkPixbuf* behind = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), left, top, width, height)) {
    gdk_cairo_set_source_pixbuf(cr, behind, 0, 0);
    cairo_paint(cr);
    g_object_unref(behind);
  }
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(picture);
  return blended;
}

GtkWidget* Put(GtkWidget* layout, GtkWidget* child, int left, int top, int width, int height) {
  gtk_widget_set_size_request(child, width, height);
  gtk_layout_put(GTK_LAYOUT(layout), child, left, top);
  return child;
}

}  // namespace

GtkMainWindow::GtkMainWindow() {
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kStyle, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), "Vexlo");
  gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window_), kStartClientWidth, kStartClientHeight);
  gtk_style_context_add_class(gtk_widget_get_style_context(window_), "vexlo-main");
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  g_signal_connect(window_, "show", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<GtkMainWindow*>(self)->events_.shown();
                   }),
                   this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
  // GTK lays the window out again after X11 confirms a new size; the shapes follow it.
  g_signal_connect_after(window_, "size-allocate", G_CALLBACK(+[](GtkWidget* widget, GdkRectangle*, gpointer self) {
                           auto* window = static_cast<GtkMainWindow*>(self);
                           if (window->radius_ <= 0) return;
                           ShapeWindow(widget, window->radius_);
                         }),
                         this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(OnFramePress), this);
  gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_STRUCTURE_MASK);
  colour_ = gtk_css_provider_new();
  gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(colour_),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);

  // GTK never makes a window smaller than its children ask for; a layout asks for
  // nothing and clips, so the window always gets exactly the size the core sets.
  client_ = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window_), client_);

  pnlWeb_ = Put(client_, gtk_event_box_new(), 1, 1, 216, 88);
  // The panel's rounded corners: once the page has drawn, the window's own background
  // is painted again outside them. (Neither a shape on the panel's GDK window nor a clip
  // before the page draws keeps the web view out of the corners.)
  g_signal_connect_after(pnlWeb_, "draw", G_CALLBACK(PaintPanelCorners), this);

  pnlStart_ = Put(client_, gtk_layout_new(nullptr, nullptr), 0, 0, kStartClientWidth, kStartClientHeight);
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
  // How soon the user sees the program: the benchmark reads this line (G_MESSAGES_DEBUG=vexlo-timing).
  firstPaint_ = g_signal_connect_after(pnlStart_, "draw", G_CALLBACK(+[](GtkWidget* panel, cairo_t*, gpointer data) {
                           g_log("vexlo-timing", G_LOG_LEVEL_DEBUG, "start-up panel painted at %" G_GINT64_FORMAT
                                 " us (monotonic)", g_get_monotonic_time());
                           auto* self = static_cast<GtkMainWindow*>(data);
                           self->startPanelPainted_ = true;
                           g_signal_handler_disconnect(panel, self->firstPaint_);
                           return FALSE;
                         }),
                         this);
  lbLoad_ = Put(pnlStart_, gtk_label_new("\u25AA"), 328, 168, 328, 16);
  gtk_label_set_justify(GTK_LABEL(lbLoad_), GTK_JUSTIFY_CENTER);
  gtk_style_context_add_class(gtk_widget_get_style_context(lbLoad_), "vexlo-progress");
}

GtkMainWindow::~GtkMainWindow() {
  SetMouseHook(false);
  if (window_) gtk_widget_destroy(window_);
  g_object_unref(colour_);
}

gboolean GtkMainWindow::PaintPanelCorners(GtkWidget* panel, cairo_t* cr, gpointer data) {
  auto* self = static_cast<GtkMainWindow*>(data);
  if (self->radius_ <= 0) return FALSE;
  const int width = gtk_widget_get_allocated_width(panel), height = gtk_widget_get_allocated_height(panel);
  const cairo_rectangle_int_t whole{0, 0, width, height};
  cairo_region_t* corners = cairo_region_create_rectangle(&whole);
  cairo_region_t* inside = RoundRectRegion(width, height, self->radius_);
  cairo_region_subtract(corners, inside);
  cairo_region_destroy(inside);
  int left = 0, top = 0;
  gtk_widget_translate_coordinates(panel, self->window_, 0, 0, &left, &top);
  cairo_save(cr);
  gdk_cairo_region(cr, corners);
  cairo_clip(cr);
  gtk_render_background(gtk_widget_get_style_context(self->window_), cr, -left, -top,
                        gtk_widget_get_allocated_width(self->window_), gtk_widget_get_allocated_height(self->window_));
  cairo_restore(cr);
  cairo_region_destroy(corners);
  return FALSE;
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
  gtk_widget_show(browser);
  // The page gets the keys, as it would have had the window been shown with it.
  if (gtk_window_get_focus(GTK_WINDOW(window_)) == nullptr) gtk_widget_grab_focus(browser);
}

void GtkMainWindow::WaitUntilStartPanelPainted() {
  WaitUntil([this] { return startPanelPainted_ || window_ == nullptr || !gtk_widget_get_visible(window_); },
            kAnswerMilliseconds);
  // What the panel drew reaches the X server before the program goes on.
  gdk_display_flush(gdk_display_get_default());
}

gboolean GtkMainWindow::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkMainWindow*>(self)->events_.closeRequest();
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

void GtkMainWindow::ShowWindow() {
  if (outOfSight_) {
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window_)));  // ready, but not on the screen yet
    gtk_widget_realize(window_);
    return;
  }
  const bool wasHidden = hidden_;
  hidden_ = false;
  if (minimized_) {
    minimized_ = false;  // brought back by the host, not restored by the user
    gtk_window_deiconify(GTK_WINDOW(window_));
  }
  gtk_widget_show_all(window_);
  // Back at the place it had; the move is what X11 may have forgotten.
  if (wasHidden) gtk_window_move(GTK_WINDOW(window_), known_.left, known_.top);
}

void GtkMainWindow::HideWindow() {
  hidden_ = true;
  gtk_widget_hide(window_);
}

void GtkMainWindow::MinimizeToTaskbar() {
  g_debug("no tray can show the icon: the window goes to the taskbar");
  minimized_ = true;
  gtk_window_iconify(GTK_WINDOW(window_));
}

void GtkMainWindow::RestoreWindow() {
  hidden_ = false;
  minimized_ = false;
  gtk_widget_show(window_);
  // A window in the front again at the place it had; the move is what X11 may have forgotten.
  gtk_window_move(GTK_WINDOW(window_), known_.left, known_.top);
  BringToFront();
}

void GtkMainWindow::KeepOutOfSight(bool outOfSight) {
  const bool wasAway = outOfSight_;
  outOfSight_ = outOfSight;
  if (outOfSight) {
    gtk_widget_hide(window_);
  } else if (wasAway) {
    gtk_widget_show_all(window_);
  }
}

void GtkMainWindow::SetProgressCaption(const std::u16string& caption) {
  if (lbLoad_) gtk_label_set_text(GTK_LABEL(lbLoad_), ToUtf8(caption).c_str());
}

void GtkMainWindow::FreeStartPanel() {
  if (pnlStart_ == nullptr) return;
  gtk_widget_destroy(pnlStart_);
  pnlStart_ = lbLoad_ = nullptr;
}

platform::FailureAnswer GtkMainWindow::AskRetryOrCancel(const std::u16string& text, const std::u16string& caption) {
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "%s", ToUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), ToUtf8(caption).c_str());
  // GTK 3 message boxes draw no icon of their own; the box gets the theme's warning sign.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-warning", GTK_ICON_SIZE_DIALOG);
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(icon);
  // The message names its buttons 重试 and 取消; they carry exactly those words.
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "重试(_R)", GTK_RESPONSE_OK, "取消", GTK_RESPONSE_CANCEL, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return response == GTK_RESPONSE_OK ? platform::FailureAnswer::Retry : platform::FailureAnswer::Cancel;
}

template <typename Done>
void GtkMainWindow::WaitUntil(Done done, int milliseconds) {
  PumpUntil(done, std::chrono::milliseconds(milliseconds), std::chrono::milliseconds(5));
}

void GtkMainWindow::SetBounds(const platform::Rect& bounds) {
  // X11 has no empty windows: an empty rectangle becomes one pixel.
  g_debug("bounds %d,%d %dx%d", bounds.left, bounds.top, bounds.width, bounds.height);
  const int width = std::max(1, bounds.width), height = std::max(1, bounds.height);
  // A hidden window or an unchanged rectangle gets no answer from the window manager:
  // the request is what the window has.
  const bool answered = gtk_widget_get_visible(window_) && !(bounds == known_);
  const platform::Rect asked{bounds.left, bounds.top, width, height};
  AwaitWindowManager([&] {
    gtk_window_move(GTK_WINDOW(window_), bounds.left, bounds.top);
    gtk_window_resize(GTK_WINDOW(window_), width, height);
    // GTK applies the two above at its next frame, which may be long in coming while
    // nothing paints; the X server gets the rectangle now.
    if (GdkWindow* window = gtk_widget_get_window(window_)) {
      gdk_window_move_resize(window, bounds.left, bounds.top, width, height);
      gdk_display_flush(gdk_window_get_display(window));
    }
  }, [&] { return known_ == asked; }, [] { return true; }, answered);
  if (!answered || configures_ == 0) known_ = bounds;
  g_debug("bounds applied %d,%d %dx%d", known_.left, known_.top, known_.width, known_.height);
}

template <typename Request, typename Expected, typename Settled>
void GtkMainWindow::AwaitWindowManager(Request request, Expected expected, Settled settled, bool answered) {
  // What X11 reports meanwhile is the answer to this request, not a move by the user.
  absorbing_ = true;
  configures_ = 0;
  request();
  if (answered) {
    // Done once the answer is as expected, or once the window manager has answered
    // and said no more for a moment (it may place the window elsewhere).
    WaitUntil([&] {
      if (configures_ == 0 || !settled()) return false;
      return expected() || g_get_monotonic_time() - lastConfigure_ > kQuietMicroseconds;
    }, kAnswerMilliseconds);
  }
  absorbing_ = false;
}

gboolean GtkMainWindow::OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<GtkMainWindow*>(data);
  int left = 0, top = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &left, &top);
  const platform::Rect actual{left, top, event->width, event->height};
  g_debug("configure %d,%d %dx%d", left, top, event->width, event->height);
  ++self->configures_;
  self->lastConfigure_ = g_get_monotonic_time();
  if (actual == self->known_) return FALSE;
  const platform::Rect before = self->known_;
  self->known_ = actual;
  if (self->absorbing_) return FALSE;  // the answer to the host's own request
  if (actual.left != before.left || actual.top != before.top) self->events_.moved(actual.left, actual.top);
  if (actual.width != before.width || actual.height != before.height) self->events_.resized();
  return FALSE;
}

gboolean GtkMainWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<GtkMainWindow*>(data);
  self->maximized_ = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  const bool iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (self->minimized_ && (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && !iconified) {
    self->minimized_ = false;
    g_debug("restored from the taskbar");
    self->events_.restoredFromTaskbar();
  }
  return FALSE;
}

void GtkMainWindow::Maximize() {
  AwaitWindowManager([this] { gtk_window_maximize(GTK_WINDOW(window_)); }, [this] { return maximized_; },
                     [this] { return maximized_; }, gtk_widget_get_visible(window_) && !maximized_);
}

void GtkMainWindow::Unmaximize() {
  // The window manager restores its own idea of the rectangle first; that is taken
  // in without being recorded, so that the rectangle the core sets next is the last word.
  AwaitWindowManager([this] { gtk_window_unmaximize(GTK_WINDOW(window_)); }, [] { return false; },
                     [this] { return !maximized_; }, gtk_widget_get_visible(window_) && maximized_);
}

void GtkMainWindow::SetKeepAbove(bool above) { gtk_window_set_keep_above(GTK_WINDOW(window_), above); }

void GtkMainWindow::SetBrowserPanelBounds(const platform::Rect& bounds) {
  gtk_layout_move(GTK_LAYOUT(client_), pnlWeb_, bounds.left, bounds.top);
  gtk_widget_set_size_request(pnlWeb_, std::max(1, bounds.width), std::max(1, bounds.height));
  if (GtkWidget* browser = gtk_bin_get_child(GTK_BIN(pnlWeb_))) {
    gtk_widget_set_size_request(browser, std::max(1, bounds.width), std::max(1, bounds.height));
  }
}

void GtkMainWindow::SetCornerShape(int radius) {
  radius_ = radius;
  gtk_widget_realize(window_);
  gtk_widget_queue_draw(pnlWeb_);
  // Shaped from the window's size as X11 reported it.
  GdkWindow* window = gtk_widget_get_window(window_);
  cairo_region_t* region = RoundRectRegion(std::max(1, known_.width), std::max(1, known_.height), radius);
  gdk_window_shape_combine_region(window, region, 0, 0);
  cairo_region_destroy(region);
  gdk_display_flush(gdk_window_get_display(window));
}

void GtkMainWindow::SetBackgroundColour(uint32_t colour) {
  GdkRGBA rgba{};
  if ((colour & 0xFF000000u) == 0xFF000000u) {
    // A system colour: the theme's background, text or selection colour.
    const int index = colour & 0xFF;
    const char* name = "theme_bg_color";
    if (index == 7 || index == 8 || index == 9 || index == 18 || index == 19 || index == 23) name = "theme_fg_color";
    if (index == 13 || index == 29) name = "theme_selected_bg_color";
    if (index == 14) name = "theme_selected_fg_color";
    if (!gtk_style_context_lookup_color(gtk_widget_get_style_context(window_), name, &rgba)) return;
  } else {
    rgba = {(colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0, 1.0};
  }
  char css[128];
  std::snprintf(css, sizeof css, "window.vexlo-main { background-color: rgb(%d,%d,%d); }",
                static_cast<int>(std::lround(rgba.red * 255)), static_cast<int>(std::lround(rgba.green * 255)),
                static_cast<int>(std::lround(rgba.blue * 255)));
  gtk_css_provider_load_from_data(colour_, css, -1, nullptr);
}

void GtkMainWindow::SetResizeFrame(bool resizable) {
  resizable_ = resizable;
  gtk_container_set_border_width(GTK_CONTAINER(window_), resizable ? 1 : 0);
}

gboolean GtkMainWindow::OnFramePress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<GtkMainWindow*>(data);
  if (!self->resizable_ || event->button != 1 || event->type != GDK_BUTTON_PRESS) return FALSE;
  // Only presses on the frame itself arrive here; the page's own go to the browser.
  const int width = gtk_widget_get_allocated_width(self->window_);
  const int height = gtk_widget_get_allocated_height(self->window_);
  const int corner = 12;
  const bool left = event->x < corner, right = event->x >= width - corner;
  const bool top = event->y < corner, bottom = event->y >= height - corner;
  GdkWindowEdge edge;
  if (top && left) edge = GDK_WINDOW_EDGE_NORTH_WEST;
  else if (top && right) edge = GDK_WINDOW_EDGE_NORTH_EAST;
  else if (bottom && left) edge = GDK_WINDOW_EDGE_SOUTH_WEST;
  else if (bottom && right) edge = GDK_WINDOW_EDGE_SOUTH_EAST;
  else if (top) edge = GDK_WINDOW_EDGE_NORTH;
  else if (bottom) edge = GDK_WINDOW_EDGE_SOUTH;
  else if (left) edge = GDK_WINDOW_EDGE_WEST;
  else edge = GDK_WINDOW_EDGE_EAST;
  gtk_window_begin_resize_drag(GTK_WINDOW(self->window_), edge, event->button, event->x_root, event->y_root,
                               event->time);
  return TRUE;
}

void GtkMainWindow::NotePress(const GdkEventButton& press) { lastPress_ = press; }

bool GtkMainWindow::AnyButtonDown() {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GdkModifierType mask{};
  gdk_window_get_device_position(gdk_get_default_root_window(), gdk_seat_get_pointer(seat), nullptr, nullptr, &mask);
  return (mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK)) != 0;
}

void GtkMainWindow::MoveWithMouse() {
  if (!AnyButtonDown() || lastPress_.button == 0) return;
  int x = 0, y = 0;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  gdk_window_get_device_position(gdk_get_default_root_window(), gdk_seat_get_pointer(seat), &x, &y, nullptr);
  gtk_window_begin_move_drag(GTK_WINDOW(window_), lastPress_.button, x, y, lastPress_.time);
  // X11 does not tell when the window manager's drag ends: the page's call returns
  // once the button is up, and the window keeps painting meanwhile.
  WaitUntil([this] { return !AnyButtonDown(); }, 10 * 60 * 1000);
}

guint32 GtkMainWindow::ServerTime() {
  // A property change on our own window; never on the root window, where it hangs.
  return gdk_x11_get_server_time(gtk_widget_get_window(window_));
}

void GtkMainWindow::SetNonActivating() {
  nonActivating_ = true;
  gtk_window_set_accept_focus(GTK_WINDOW(window_), FALSE);
  gtk_window_set_focus_on_map(GTK_WINDOW(window_), FALSE);
}

void GtkMainWindow::BringToFront() {
  gtk_window_set_accept_focus(GTK_WINDOW(window_), TRUE);
  gtk_widget_realize(window_);
  gtk_window_present_with_time(GTK_WINDOW(window_), ServerTime());
}

gboolean GtkMainWindow::OnFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkMainWindow*>(data);
  // Focus was lent for one verb; a later click must not make the host the active window.
  if (self->nonActivating_) gtk_window_set_accept_focus(GTK_WINDOW(self->window_), FALSE);
  return FALSE;
}

namespace {
GdkFilterReturn PassThrough(GdkXEvent*, GdkEvent*, gpointer) { return GDK_FILTER_CONTINUE; }
}  // namespace

void GtkMainWindow::SetMouseHook(bool installed) {
  if (installed == mouseHook_) return;
  // Observes and never changes an event: the mouse reaches the page as before.
  if (installed) {
    gdk_window_add_filter(nullptr, PassThrough, this);
  } else {
    gdk_window_remove_filter(nullptr, PassThrough, this);
  }
  mouseHook_ = installed;
}

void GtkMainWindow::ShowSplash(std::u16string_view picture) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(ToUtf8(picture).c_str(), &error);
  if (pixbuf == nullptr) {
    const std::string message = error ? error->message : "cannot read the picture";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf, 1, nullptr);
  g_object_unref(pixbuf);

  // Centred in the work area, the remainder of the halving dropped, never above or
  // left of it.
  GdkRectangle work{};
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &work);
  const int left = std::max(work.x, work.x + (work.width - width) / 2);
  const int top = std::max(work.y, work.y + (work.height - height) / 2);

  splash_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(splash_), "Vexlo splash");
  gtk_window_set_decorated(GTK_WINDOW(splash_), FALSE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(splash_), TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(splash_), GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
  gtk_window_set_default_size(GTK_WINDOW(splash_), width, height);
  gtk_widget_set_app_paintable(splash_, TRUE);
  GdkScreen* screen = gtk_widget_get_screen(splash_);
  const bool composited = gdk_screen_is_composited(screen) && gdk_screen_get_rgba_visual(screen);
  cairo_region_t* shape = nullptr;
  if (composited) {
    gtk_widget_set_visual(splash_, gdk_screen_get_rgba_visual(screen));
  } else {
    // Cut away only what is fully transparent; the half-transparent edge is blended.
    shape = VisibleRegion(surface);
    surface = OverWhatIsBehind(surface, left, top);
  }
  g_signal_connect_data(splash_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer image) -> gboolean {
                          // The picture replaces the window's pixels, alpha included.
                          cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                          cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(image), 0, 0);
                          cairo_paint(cr);
                          return TRUE;
                        }),
                        surface, +[](gpointer image, GClosure*) { cairo_surface_destroy(static_cast<cairo_surface_t*>(image)); },
                        GConnectFlags(0));

  gtk_window_move(GTK_WINDOW(splash_), left, top);
  gtk_widget_realize(splash_);
  if (shape) {
    gdk_window_shape_combine_region(gtk_widget_get_window(splash_), shape, 0, 0);
    cairo_region_destroy(shape);
  }
  gtk_widget_show(splash_);
}

void GtkMainWindow::CloseSplash() {
  if (splash_) gtk_widget_destroy(splash_);
  splash_ = nullptr;
}

void GtkMainWindow::DestroyAndQuit() {
  CloseSplash();
  if (window_) gtk_widget_destroy(window_);
  window_ = nullptr;
  // Closed during the start, before the main loop runs: the program sees Closed().
  if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace vexlo::linux_backend
