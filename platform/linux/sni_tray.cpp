/*
 * Exports a StatusNotifierItem object and a dbusmenu menu on the shared session bus connection,
 * and owns a per-process item name. AddIcon builds all of this and RemoveIcon takes it down; GDBus
 * callbacks drive the rest. Owning the name while a watcher is present leads to RegisterWhenReady,
 * an accepted registration leads to AskForHost, and the host answer sets kShown or kHidden. Each
 * asynchronous call carries a Reply holding the generation at call time. generation_ moves on
 * whenever the watcher changes or the icon is removed, so older answers are dropped. State changes
 * reach the owner through changed_.
 */
#include "platform/linux/sni_tray.h"

#include <libdbusmenu-glib/server.h>
#include <libdbusmenu-gtk/parser.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/linux/tray_parts.h"

namespace vexlo::linux_backend {
namespace {

constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
// Serves both as the watcher's well-known bus name and as its interface name, in the name watch,
// the signal filter and the method calls.
constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
// A watcher that hangs must not keep the XEmbed icon away for long.
constexpr int kCallTimeoutMs = 3000;

// Introspection data for the exported object: incoming method arguments are checked against these
// signatures, and each value Property returns must have the listed property type.
constexpr char kItemXml[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Parsed once on first use and kept for the rest of the program; interfaces[0] is the only
// interface in kItemXml.
GDBusInterfaceInfo* ItemInterface() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  return node->interfaces[0];
}

// The picture as a(iiay): ARGB32 with the bytes A, R, G, B in network order.
GVariant* NewPixmap(GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  std::vector<guchar> argb;
  argb.reserve(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each pixel starts at row times rowstride plus column times channels. GdkPixbuf's R, G, B(,
      // A) bytes are reordered to A, R, G, B, with A set to 255 when there is no alpha. For
      // example, RGBA bytes 255, 0, 0, 128 become 128, 255, 0, 0.
      const guchar* p = pixels + y * stride + x * channels;
      argb.insert(argb.end(), {alpha ? p[3] : guchar{255}, p[0], p[1], p[2]});
    }
  }
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  // Exactly one (width, height, bytes) entry; the fixed array copies argb, so the local vector may
  // go when the function returns.
  g_variant_builder_add(&builder, "(ii@ay)", width, height,
                        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
  // Sunk so that pixmap_ owns a full reference; Property hands out extra references and RemoveIcon
  // drops this one.
  return g_variant_ref_sink(g_variant_builder_end(&builder));
}

// An empty a(iiay), returned floating, for the pixmap properties the item never fills.
GVariant* NoPixmap() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

// A null error counts as not cancelled, since g_error_matches returns FALSE for it.
bool Cancelled(GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

// What a reply needs to find its way back: replies from a watcher that has gone
// since are dropped.
struct SniTray::Reply {
  SniTray* self;
  // generation_ as it was when the call went out, compared when the reply comes back.
  unsigned generation;
};

SniTray::SniTray(std::function<void(State)> changed) : changed_(std::move(changed)) {}

// RemoveIcon may leave an idle source queued to free the menu; that source is removed and the menu
// freed here, because the source's data points at this object.
SniTray::~SniTray() {
  RemoveIcon();
  if (releaseSource_) g_source_remove(releaseSource_);
  ReleaseMenu();
  if (bus_) g_object_unref(bus_);
}

void SniTray::AddIcon(Events events) {
  // A second AddIcon while the icon is added does nothing and keeps the first events.
  if (added_) return;
  added_ = true;
  events_ = std::move(events);
  // Set directly rather than through SetState, so the owner hears only the outcomes that follow.
  state_ = State::kPending;
  // The connection outlives RemoveIcon and is reused by the next AddIcon; only the destructor
  // drops it.
  if (!bus_) {
    GError* error = nullptr;
    // The shared connection: dbusmenu exports the menu on it, and Menu must name our own bus name.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus_) {
      g_debug("tray: no session bus (%s), the XEmbed icon only", error->message);
      g_error_free(error);
      SetState(State::kNoBus);
      return;
    }
    // The session bus going away ends the tray item, not the program.
    g_dbus_connection_set_exit_on_close(bus_, FALSE);
  }
  // A fresh cancellable for each AddIcon: RemoveIcon cancels and drops the previous one, aborting
  // calls still in flight.
  cancellable_ = g_cancellable_new();

  // A removal just before may still have its menu queued for release; it is released now, before
  // menu_ is overwritten.
  if (releaseSource_) {
    g_source_remove(releaseSource_);
    releaseSource_ = 0;
    ReleaseMenu();
  }
  menu_ = NewTrayMenu(events_);
  // Sinking the floating widget gives SniTray the reference that ReleaseMenu drops after
  // destroying it.
  g_object_ref_sink(menu_);
  // dbusmenu mirrors the GTK menu as items; the server is given the root, and the local reference
  // is dropped right away.
  DbusmenuMenuitem* root = dbusmenu_gtk_parse_menu_structure(menu_);
  DbusmenuServer* server = dbusmenu_server_new(kMenuPath);
  dbusmenu_server_set_root(server, root);
  g_object_unref(root);
  menuServer_ = G_OBJECT(server);

  GdkPixbuf* picture = DrawTrayIcon();
  pixmap_ = NewPixmap(picture);
  g_object_unref(picture);

  // Capture-free lambdas become plain function pointers, and the SniTray arrives as user data.
  // There is no set-property handler because every property is read-only.
  static const GDBusInterfaceVTable vtable = {
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
          GDBusMethodInvocation* invocation, gpointer self) {
        static_cast<SniTray*>(self)->HandleMethod(method, parameters, invocation);
      },
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
          gpointer self) -> GVariant* { return static_cast<SniTray*>(self)->Property(name); },
      nullptr,
      {}};
  GError* error = nullptr;
  // On failure, for instance when another object already sits at this path for the interface, the
  // item is reported hidden. The menu and pixmap are left for RemoveIcon or the destructor to
  // free.
  objectId_ = g_dbus_connection_register_object(bus_, kItemPath, ItemInterface(), &vtable, this, nullptr, &error);
  if (objectId_ == 0) {
    g_debug("tray: cannot export the StatusNotifierItem: %s", error->message);
    g_error_free(error);
    SetState(State::kHidden);
    return;
  }

  // Matches signals on the watcher's interface and path from any sender; the handler keeps only
  // those whose sender is the current watcher's unique name.
  signalId_ = g_dbus_connection_signal_subscribe(
      bus_, nullptr, kWatcher, nullptr, kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* signal, GVariant*,
          gpointer data) {
        auto* self = static_cast<SniTray*>(data);
        if (sender && self->watcher_ == sender) self->OnWatcherSignal(signal);
      },
      this, nullptr);

  // The pid plus a per-process counter keeps the name distinct across processes and across
  // repeated AddIcon calls, e.g. org.kde.StatusNotifierItem-4242-1, then -2.
  static int instance = 0;
  busName_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++instance);
  nameId_ = g_bus_own_name_on_connection(
      bus_, busName_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, gpointer data) {
        auto* self = static_cast<SniTray*>(data);
        // Registration needs both this name and a watcher; whichever of the two arrives second
        // sends it.
        self->nameOwned_ = true;
        self->RegisterWhenReady();
      },
      +[](GDBusConnection*, const gchar* name, gpointer data) {
        auto* self = static_cast<SniTray*>(data);
        g_debug("tray: the bus name %s is not ours", name);
        // GDBus calls this both when the name cannot be had and when it is lost later.
        self->nameOwned_ = false;
        self->registered_ = false;
        self->SetState(State::kHidden);
      },
      this, nullptr);

  // Without auto-start: with nobody owning the name, "vanished" comes at once.
  watchId_ = g_bus_watch_name_on_connection(
      bus_, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar* owner, gpointer data) {
        auto* self = static_cast<SniTray*>(data);
        // A watcher that comes back has forgotten the item: every new one is told again.
        self->watcher_ = owner;
        // The watcher's unique name is kept for calls and signal filtering. Bumping generation_
        // discards answers still due from an earlier owner of the watcher name.
        self->registered_ = false;
        ++self->generation_;
        self->RegisterWhenReady();
      },
      +[](GDBusConnection*, const gchar*, gpointer data) {
        auto* self = static_cast<SniTray*>(data);
        self->watcher_.clear();
        self->registered_ = false;
        ++self->generation_;
        self->SetState(State::kHidden);
      },
      this, nullptr);
}

void SniTray::RemoveIcon() {
  if (!added_) return;
  added_ = false;
  // Cancelling first makes pending callbacks see G_IO_ERROR_CANCELLED and return without touching
  // this object.
  if (cancellable_) {
    g_cancellable_cancel(cancellable_);
    g_clear_object(&cancellable_);
  }
  if (watchId_) g_bus_unwatch_name(watchId_);
  if (nameId_) g_bus_unown_name(nameId_);
  if (signalId_) g_dbus_connection_signal_unsubscribe(bus_, signalId_);
  if (objectId_) g_dbus_connection_unregister_object(bus_, objectId_);
  // Zeroed so that a later AddIcon starts clean and nothing is released twice.
  watchId_ = nameId_ = signalId_ = objectId_ = 0;
  nameOwned_ = registered_ = false;
  watcher_.clear();
  // Replies that slipped past cancellation no longer match and are dropped.
  ++generation_;
  if (pixmap_) {
    g_variant_unref(pixmap_);
    pixmap_ = nullptr;
  }
  // The menu's own "退出" may be what removes the icon: the menu and its server go
  // once that item's handler has returned.
  if (menu_ && !releaseSource_) {
    releaseSource_ = g_idle_add(
        +[](gpointer data) {
          auto* self = static_cast<SniTray*>(data);
          self->releaseSource_ = 0;
          self->ReleaseMenu();
          return G_SOURCE_REMOVE;
        },
        this);
  }
  state_ = State::kPending;  // told nobody: there is no icon to stand in for
}

// Called from the idle source, from AddIcon before a new menu is built, and from the destructor;
// each field is nulled, so a repeated call does nothing.
void SniTray::ReleaseMenu() {
  if (menuServer_) g_clear_object(&menuServer_);
  if (menu_) {
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
    menu_ = nullptr;
  }
}

// Only real changes are logged and reported to changed_. kNames is indexed by the enum, so its
// order must follow State's.
void SniTray::SetState(State state) {
  if (state == state_) return;
  state_ = state;
  static const char* const kNames[] = {"no session bus", "pending", "not shown", "shown by a host"};
  g_debug("tray: StatusNotifierItem %s", kNames[static_cast<int>(state)]);
  if (changed_) changed_(state);
}

SniTray* SniTray::FinishWatcherCall(GObject* source, GAsyncResult* result, gpointer data, GVariant** value,
                                    GError** error) {
  // The Reply was allocated with new for this call; the unique_ptr frees it on every return path.
  std::unique_ptr<Reply> reply(static_cast<Reply*>(data));
  *value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error);
  // Cancellation is tested first, so reply->self, which may already be destroyed after RemoveIcon
  // cancelled the call, is not read in that case. A generation mismatch means the watcher changed
  // or the icon was removed since the call.
  if (Cancelled(*error) || reply->generation != reply->self->generation_) {
    g_clear_error(error);
    g_clear_pointer(value, g_variant_unref);
    return nullptr;
  }
  return reply->self;
}

// Sends busName_ to the watcher's unique name rather than the well-known one, so the call cannot
// reach a newer owner. Acceptance sets registered_ and goes on to AskForHost. A refusal, or no
// answer within kCallTimeoutMs, reports kHidden.
void SniTray::RegisterWhenReady() {
  if (!nameOwned_ || watcher_.empty()) return;
  g_dbus_connection_call(
      bus_, watcher_.c_str(), kWatcherPath, kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", busName_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* value = nullptr;
        SniTray* self = FinishWatcherCall(source, result, data, &value, &error);
        if (!self) return;
        if (!value) {
          g_debug("tray: the watcher did not take the item: %s", error->message);
          g_error_free(error);
          self->SetState(State::kHidden);
          return;
        }
        g_variant_unref(value);
        self->registered_ = true;
        self->AskForHost();
      },
      new Reply{this, generation_});
}

// Reads the watcher's IsStatusNotifierHostRegistered property. Any error, or a value that is not a
// boolean, counts as no host, so the state ends as kHidden rather than staying pending.
void SniTray::AskForHost() {
  g_dbus_connection_call(
      bus_, watcher_.c_str(), kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, cancellable_,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* value = nullptr;
        SniTray* self = FinishWatcherCall(source, result, data, &value, &error);
        if (!self) return;
        bool host = false;
        if (value) {
          GVariant* inner = nullptr;
          g_variant_get(value, "(v)", &inner);
          host = g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(inner);
          g_variant_unref(inner);
          g_variant_unref(value);
        } else {
          g_debug("tray: the watcher did not say whether a host is there: %s", error->message);
          g_error_free(error);
        }
        self->SetState(host ? State::kShown : State::kHidden);
      },
      new Reply{this, generation_});
}

void SniTray::OnWatcherSignal(const char* signal) {
  if (!registered_) return;  // the reply to the registration asks anyway
  // A host coming or going both change whether the item can be seen, so either signal simply asks
  // again.
  if (g_str_equal(signal, "StatusNotifierHostRegistered") || g_str_equal(signal, "StatusNotifierHostUnregistered")) {
    AskForHost();
  }
}

void SniTray::HandleMethod(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
  // Every method, ignored ones included, gets an empty reply, and it is sent before acting, so the
  // host does not wait on the click handler or the menu.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (g_str_equal(method, "Activate")) {
    if (events_.leftClick) events_.leftClick();
  } else if (g_str_equal(method, "ContextMenu")) {
    int x = 0, y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    PopUpMenu(x, y);
  }
  // SecondaryActivate (a middle click) and Scroll mean nothing here.
}

void SniTray::PopUpMenu(int x, int y) {
  if (!menu_) return;
  // The request came over the bus, not from an event of ours: the menu goes at the
  // host's point on the root window, and a made-up press names the pointer to grab.
  GdkWindow* root = gdk_screen_get_root_window(gdk_screen_get_default());
  const GdkRectangle point{x, y, 1, 1};
  GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
  // The event owns a reference to its window, which gdk_event_free releases, hence the extra ref.
  press->button.window = GDK_WINDOW(g_object_ref(root));
  press->button.time = GDK_CURRENT_TIME;
  press->button.button = GDK_BUTTON_SECONDARY;
  press->button.x = press->button.x_root = x;
  press->button.y = press->button.y_root = y;
  // The default seat's pointer stands in for the device a real click would carry.
  gdk_event_set_device(press, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(root))));
  // The 1x1 rectangle at the host's coordinates, with north-west gravity on both sides, puts the
  // menu's top-left corner at that point.
  gtk_menu_popup_at_rect(GTK_MENU(menu_), root, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, press);
  gdk_event_free(press);
}

// Builds a fresh value on each read, except IconPixmap, which hands out another reference to the
// pixmap drawn in AddIcon.
GVariant* SniTray::Property(const char* name) {
  const std::string property = name;
  if (property == "Category") return g_variant_new_string("ApplicationStatus");
  if (property == "Id") return g_variant_new_string("vexlo");
  if (property == "Title") return g_variant_new_string("Vexlo");
  if (property == "Status") return g_variant_new_string("Active");
  if (property == "WindowId") return g_variant_new_int32(0);
  if (property == "IconPixmap") return g_variant_ref(pixmap_);
  if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap") return NoPixmap();
  // Fields in order: no icon name, no pixmap, the title, no body text.
  if (property == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", NoPixmap(), "Vexlo", "");
  // FALSE keeps a left click on Activate; the menu comes only through ContextMenu.
  if (property == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (property == "Menu") return g_variant_new_object_path(kMenuPath);
  // IconName, IconThemePath, OverlayIconName, AttentionIconName, AttentionMovieName:
  // the picture is drawn, not taken from a theme.
  return g_variant_new_string("");
}

}  // namespace vexlo::linux_backend
