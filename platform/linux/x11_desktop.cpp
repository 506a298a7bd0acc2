#include "platform/linux/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/main_loop.h"
#include "platform/linux/x11_keys.h"
#include "services/text.h"

namespace vexlo::linux_backend {
namespace {

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }
Atom AtomOf(const char* name) { return XInternAtom(XDisplay(), name, False); }

std::vector<unsigned long> Property32(Window window, const char* name, Atom type) {
  Atom actualType;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  if (XGetWindowProperty(XDisplay(), window, AtomOf(name), 0, 65536, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<unsigned long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  return values;
}

std::string Title(Window window) {
  Atom actualType;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  if (XGetWindowProperty(XDisplay(), window, AtomOf("_NET_WM_NAME"), 0, 1024, False, AtomOf("UTF8_STRING"),
                         &actualType, &format, &count, &after, &data) == Success &&
      data && count > 0) {
    title.assign(reinterpret_cast<char*>(data), count);
  } else {
    char* name = nullptr;
    if (XFetchName(XDisplay(), window, &name) && name) {
      gchar* utf8 = g_locale_to_utf8(name, -1, nullptr, nullptr, nullptr);
      title = utf8 ? utf8 : name;
      g_free(utf8);
      XFree(name);
    }
  }
  if (data) XFree(data);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  return title;
}

void SendClientMessage(Window window, const char* type, long a, long b, long c, long d) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = AtomOf(type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = a;
  event.xclient.data.l[1] = b;
  event.xclient.data.l[2] = c;
  event.xclient.data.l[3] = d;
  XSendEvent(XDisplay(), DefaultRootWindow(XDisplay()), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(XDisplay());
}

// Whether the keyboard focus lies in the window or a window inside it.
bool HasFocus(Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(XDisplay(), &focus, &revert);
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  for (int depth = 0; focus != 0 && focus != PointerRoot && depth < 16; ++depth) {
    if (focus == window) break;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(XDisplay(), focus, &root, &parent, &children, &count)) focus = 0;
    if (children) XFree(children);
    focus = focus ? parent : 0;
  }
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  return focus == window;
}

}  // namespace

template <typename Done>
void X11Desktop::WaitUntil(Done done, int milliseconds) {
  PumpUntil(done, std::chrono::milliseconds(milliseconds), std::chrono::milliseconds(2));
}

platform::WindowId X11Desktop::FindWindowByTitle(std::u16string_view text) {
  if (text.empty()) return 0;
  auto stack = Property32(DefaultRootWindow(XDisplay()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  for (auto window = stack.rbegin(); window != stack.rend(); ++window) {  // from the top down
    try {
      if (FromUtf8(Title(*window)).find(text) != std::u16string::npos) return *window;
    } catch (const TextError&) {
      g_debug("a window title that is not UTF-8 is passed over");
    }
  }
  return 0;
}

platform::WindowId X11Desktop::FindWindowByClass(std::u16string_view name) {
  const std::u16string wanted = UpperCaseForComparison(name);
  auto stack = Property32(DefaultRootWindow(XDisplay()), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  for (auto window = stack.rbegin(); window != stack.rend(); ++window) {  // from the top down
    for (const auto& part : WindowClass(*window)) {
      if (UpperCaseForComparison(part) == wanted) return *window;
    }
  }
  return 0;
}

std::vector<std::u16string> X11Desktop::WindowClass(platform::WindowId window) {
  XClassHint hint{};
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  const bool got = XGetClassHint(XDisplay(), window, &hint);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  std::vector<std::u16string> parts;
  if (!got) return parts;
  for (const char* part : {hint.res_name, hint.res_class}) {
    try {
      if (part) parts.push_back(FromUtf8(part));
    } catch (const TextError&) {
      g_debug("a window class that is not UTF-8 is passed over");
    }
  }
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return parts;
}

platform::WindowId X11Desktop::ForegroundWindow() {
  const auto active = Property32(DefaultRootWindow(XDisplay()), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active[0];
}

platform::WindowId X11Desktop::OwnWindow() {
  GdkWindow* window = gtk_widget_get_window(own_);
  return window ? GDK_WINDOW_XID(window) : 0;
}

void X11Desktop::ShowMaximizedAndActivate(platform::WindowId window) {
  constexpr long kAdd = 1, kFromApplication = 1, kFromPager = 2;
  SendClientMessage(window, "_NET_WM_STATE", kAdd, AtomOf("_NET_WM_STATE_MAXIMIZED_VERT"),
                    AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ"), kFromApplication);
  // Activating also restores a minimized window. A real timestamp, from our own
  // window: asking it of the root window never returns.
  const guint32 time = gdk_x11_get_server_time(gtk_widget_get_window(own_));
  SendClientMessage(window, "_NET_ACTIVE_WINDOW", kFromPager, time, 0, 0);
  // The window manager names the active window and moves the keyboard focus in
  // two steps; keys sent in between would reach the window that had it before.
  WaitUntil([&] { return ForegroundWindow() == window && HasFocus(window); }, 2000);
  g_debug("activated 0x%lx: %s", static_cast<unsigned long>(window), HasFocus(window) ? "yes" : "no");
  // A GTK application that just got the focus drops keys that arrive before it has
  // taken it in (measured: keys sent within ~10 ms of the focus change were lost).
  Pause(150);
}

void X11Desktop::GetClipboard(GtkClipboard*, GtkSelectionData* data, guint, gpointer self) {
  auto* desktop = static_cast<X11Desktop*>(self);
  gtk_selection_data_set_text(data, desktop->clipboardText_.c_str(), static_cast<gint>(desktop->clipboardText_.size()));
  ++desktop->fetches_;
  gchar* target = gdk_atom_name(gtk_selection_data_get_target(data));
  g_debug("clipboard request %u for %s, %.1f ms after the paste keys", desktop->fetches_, target,
          (g_get_monotonic_time() - desktop->pasteKeysAt_) / 1000.0);
  g_free(target);
}

void X11Desktop::SetClipboard(std::u16string_view text) {
  clipboardText_ = ToUtf8(text);
  static const GtkTargetEntry kTargets[] = {{const_cast<gchar*>("UTF8_STRING"), 0, 0},
                                            {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0},
                                            {const_cast<gchar*>("STRING"), 0, 0},
                                            {const_cast<gchar*>("TEXT"), 0, 0},
                                            {const_cast<gchar*>("text/plain"), 0, 0}};
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_with_data(
      clipboard, kTargets, G_N_ELEMENTS(kTargets), GetClipboard,
      +[](GtkClipboard*, gpointer self) { static_cast<X11Desktop*>(self)->ownsClipboard_ = false; }, this);
  // The clipboard dies with its owner: a clipboard manager may keep the text when we exit.
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  ownsClipboard_ = true;
}

X11Desktop::~X11Desktop() {
  if (ownsClipboard_) gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (pingFilter_) gdk_window_remove_filter(gdk_get_default_root_window(), PingFilter, this);
}

void X11Desktop::ReleaseHeldModifiers() {
  char keys[32];
  XQueryKeymap(XDisplay(), keys);
  for (KeySym modifier : {XK_Alt_L, XK_Alt_R, XK_Control_L, XK_Control_R, XK_Shift_L, XK_Shift_R, XK_Super_L,
                          XK_Super_R, XK_Meta_L, XK_Meta_R, XK_ISO_Level3_Shift}) {
    const KeyCode code = XKeysymToKeycode(XDisplay(), modifier);
    if (code && (keys[code / 8] & (1 << (code % 8)))) XTestFakeKeyEvent(XDisplay(), code, False, CurrentTime);
  }
  XFlush(XDisplay());
}

bool X11Desktop::HasKey(platform::VirtualKey key) { return KeyCodeOfVirtualKey(XDisplay(), key) != 0; }

void X11Desktop::SendKey(platform::VirtualKey key, bool down) {
  const KeyCode code = KeyCodeOfVirtualKey(XDisplay(), key);
  if (code == 0) throw std::runtime_error("the keyboard has no key for virtual key " + std::to_string(int(key)));
  XTestFakeKeyEvent(XDisplay(), code, down, CurrentTime);
  XFlush(XDisplay());
}

void X11Desktop::ExpectPaste() {
  fetchesSeen_ = fetches_;
  pasteKeysAt_ = g_get_monotonic_time();
}

void X11Desktop::WaitForPaste(platform::WindowId target, int settleMs) {
  // The target asks for the text only after it saw the keys: until it has, the
  // clipboard must stay as it is and the next key must wait.
  WaitUntil([&] { return fetches_ > fetchesSeen_; }, 1000);
  if (fetches_ == fetchesSeen_) g_debug("the paste was not fetched in time");
  WaitForKeys(target, settleMs);
}

GdkFilterReturn X11Desktop::PingFilter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* desktop = static_cast<X11Desktop*>(self);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type == ClientMessage && event->xclient.message_type == AtomOf("WM_PROTOCOLS") &&
      static_cast<Atom>(event->xclient.data.l[0]) == AtomOf("_NET_WM_PING") &&
      static_cast<unsigned long>(event->xclient.data.l[1]) == desktop->pingSerial_) {
    desktop->pingAnswered_ = true;
  }
  return GDK_FILTER_CONTINUE;
}

bool X11Desktop::Ping(Window target) {
  const auto protocols = Property32(target, "WM_PROTOCOLS", XA_ATOM);
  if (std::find(protocols.begin(), protocols.end(), AtomOf("_NET_WM_PING")) == protocols.end()) return false;
  if (!pingFilter_) {
    // The answer goes to the root window, to those who listen for its children's changes.
    GdkWindow* root = gdk_get_default_root_window();
    gdk_window_set_events(root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_SUBSTRUCTURE_MASK));
    gdk_window_add_filter(root, PingFilter, this);
    pingFilter_ = true;
  }
  // The serial stands in the timestamp's place, which the target sends back unread.
  pingSerial_ = (pingSerial_ + 1) & 0x7FFFFFFF;
  pingAnswered_ = false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = AtomOf("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(AtomOf("_NET_WM_PING"));
  event.xclient.data.l[1] = static_cast<long>(pingSerial_);
  event.xclient.data.l[2] = static_cast<long>(target);
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  XSendEvent(XDisplay(), target, False, NoEventMask, &event);
  XFlush(XDisplay());
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  WaitUntil([&] { return pingAnswered_; }, 1000);
  return pingAnswered_;
}

void X11Desktop::WaitForKeys(platform::WindowId target, int settleMs) {
  // A target answers a ping from its event loop, after the keys that came before it:
  // then it has at least read them.
  const gint64 start = g_get_monotonic_time();
  const bool answered = Ping(target);
  g_debug("ping 0x%lx: %s after %.1f ms, then %d ms", static_cast<unsigned long>(target),
          answered ? "answered" : "no answer", (g_get_monotonic_time() - start) / 1000.0, settleMs);
  if (settleMs > 0) Pause(settleMs);
}

bool X11Desktop::WaitForFocus(platform::WindowId window) {
  WaitUntil([&] { return ForegroundWindow() == window && HasFocus(window); }, 2000);
  const bool focused = ForegroundWindow() == window && HasFocus(window);
  if (!focused) g_debug("0x%lx did not get the keyboard focus", static_cast<unsigned long>(window));
  return focused;
}

void X11Desktop::Pause(int milliseconds) { WaitUntil([] { return false; }, milliseconds); }

}  // namespace vexlo::linux_backend
