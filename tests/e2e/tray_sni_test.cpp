// The tray icon as a StatusNotifierItem, against a watcher of the test's own on the
// session bus, and the choice between it and the XEmbed icon in trayer.
#include <gio/gio.h>

#include <functional>
#include <memory>

#include "tests/e2e/host_fixture.h"
#include "tests/e2e/sni_watcher.h"
#include "tests/e2e/x11_window.h"

namespace vexlo {
namespace {

using testing::SniWatcher;
using VariantPtr = std::unique_ptr<GVariant, decltype(&g_variant_unref)>;

// Used both as the interface named in Properties.Get and as the interface for the Activate and
// ContextMenu calls on the item's own path.
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";

// Calls on the session bus, as a panel would.
class BusClient {
 public:
  // g_bus_get_sync is given no error output, so connection_ is null when no session bus can be
  // reached; the destructor unrefs only a non-null connection.
  BusClient() : connection_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}
  ~BusClient() {
    if (connection_) g_object_unref(connection_);
  }

  // The reply, or nothing with the reason in error().
  VariantPtr Call(const SniWatcher::Item& item, const std::string& path, const char* interface, const char* method,
                  GVariant* arguments, const char* replyType) {
    GError* failure = nullptr;
    // Synchronous with a 10000 ms timeout; NO_AUTO_START means a name not already on the bus is
    // not launched. The path is passed apart from item so the same client reaches both the item's
    // path and /MenuBar. When replyType is given, a reply of any other type comes back as a
    // failure.
    GVariant* reply = g_dbus_connection_call_sync(connection_, item.service.c_str(), path.c_str(), interface, method,
                                                  arguments, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000, nullptr, &failure);
    // Overwritten on every call, so error() describes only the latest call and is empty after a
    // success.
    error_ = failure ? failure->message : "";
    if (failure) g_error_free(failure);
    // A failed call wraps nullptr, so the result tests false; the deleter is not run on a null
    // pointer.
    return VariantPtr(reply, g_variant_unref);
  }

  VariantPtr Property(const SniWatcher::Item& item, const char* name) {
    // The floating "(ss)" arguments are consumed by the call, so nothing is freed here.
    VariantPtr reply = Call(item, item.path, "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", kItemInterface, name), "(v)");
    if (!reply) return reply;
    GVariant* value = nullptr;
    // "(v)" unpacks the inner value as a new reference; the returned pointer owns it, while the
    // outer reply is released when reply goes out of scope.
    g_variant_get(reply.get(), "(v)", &value);
    return VariantPtr(value, g_variant_unref);
  }

  const std::string& error() const { return error_; }

 private:
  GDBusConnection* connection_;
  std::string error_;
};

// id is the number the dbusmenu Event call needs to click the entry.
struct MenuEntry {
  int id;
  std::string label;
  bool visible;
};

// The top level of the exported menu, from GetLayout(0, -1, []).
std::vector<MenuEntry> MenuEntries(GVariant* reply) {
  std::vector<MenuEntry> entries;
  // The reply is (u(ia{sv}av)): child 1 is the root layout, and its child 2 is the array of
  // children, each boxed in a variant, hence g_variant_get_variant. The revision at child 0 is not
  // read.
  GVariant* layout = g_variant_get_child_value(reply, 1);
  GVariant* children = g_variant_get_child_value(layout, 2);
  for (size_t i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    MenuEntry entry{};
    GVariant* properties = nullptr;
    // nullptr for the av skips each entry's own children, so only the top level is listed.
    g_variant_get(child, "(i@a{sv}av)", &entry.id, &properties, nullptr);
    const char* label = nullptr;
    if (g_variant_lookup(properties, "label", "&s", &label)) entry.label = label;
    // g_variant_lookup leaves the output untouched when the key is absent, so a missing "visible"
    // counts as visible and a missing "label" leaves the label empty.
    gboolean visible = TRUE;
    g_variant_lookup(properties, "visible", "b", &visible);
    entry.visible = visible;
    entries.push_back(entry);
    // Every child, variant and "@" result taken above is a new reference, released here once per
    // entry.
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  return entries;
}

// Polls done every 100 ms until it returns true or limit passes; returns whether it became true.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  return testing::Eventually(done, limit, 100ms);
}

// The XEmbed icon's window while trayer shows it.
std::string ShownStatusIcon() {
  // The last visible window whose class name is exactly vexlo-tray; an empty string means no
  // XEmbed icon is shown, which the tests rely on.
  return Shell("xdotool search --onlyvisible --classname '^vexlo-tray$' 2>/dev/null | tail -n1");
}

class TrayOverDBus : public HostFixture {
 protected:
  void StartTrayer() {
    // trayer provides the XEmbed tray in which the host's fallback icon would appear; trayer_
    // keeps the process for the test's lifetime.
    trayer_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
        "--SetDockType", "true", "--transparent", "false"});
  }

  // Shown means FindWindow finds a managed window with the host's pid and the exact title Vexlo.
  bool WindowShown(testing::X11Display& x11) { return x11.FindWindow(host_->pid(), "Vexlo").has_value(); }

  // The bus name the item is expected to own: for pid 4321 this is
  // org.kde.StatusNotifierItem-4321-1.
  std::string ItemName() { return "org.kde.StatusNotifierItem-" + std::to_string(host_->pid()) + "-1"; }

  std::unique_ptr<ChildProcess> trayer_;
  BusClient bus_;
};

TEST_F(TrayOverDBus, AWatcherWithAHostGetsTheItemAndTheXEmbedIconStaysAway) {
  StartTrayer();
  // true gives a watcher that already has a host, unlike the next test's false, which starts
  // without one.
  SniWatcher watcher(true);
  Start(Serve("tray"));
  // The item is looked for only after the page reports its window hidden.
  ASSERT_TRUE(WaitForReport("hidden"));
  const auto item = watcher.WaitForItem(10s);
  ASSERT_TRUE(item) << "the item never registered";
  EXPECT_EQ(item->service, ItemName());
  EXPECT_EQ(item->path, "/StatusNotifierItem");

  // What a panel reads.
  VariantPtr tip = bus_.Property(*item, "ToolTip");
  ASSERT_TRUE(tip) << bus_.error();
  // The tooltip is one tuple; child 2 is the title string compared below.
  ASSERT_TRUE(g_variant_is_of_type(tip.get(), G_VARIANT_TYPE("(sa(iiay)ss)")));
  const char* title = nullptr;
  g_variant_get_child(tip.get(), 2, "&s", &title);
  EXPECT_STREQ(title, "Vexlo");
  VariantPtr isMenu = bus_.Property(*item, "ItemIsMenu");
  ASSERT_TRUE(isMenu) << bus_.error();
  EXPECT_FALSE(g_variant_get_boolean(isMenu.get()));
  VariantPtr menuPath = bus_.Property(*item, "Menu");
  ASSERT_TRUE(menuPath) << bus_.error();
  // Menu is an object path, which g_variant_get_string also reads.
  EXPECT_STREQ(g_variant_get_string(menuPath.get(), nullptr), "/MenuBar");
  for (const auto& [name, value] : std::map<std::string, std::string>{
           {"Category", "ApplicationStatus"}, {"Status", "Active"}, {"Title", "Vexlo"}}) {
    VariantPtr got = bus_.Property(*item, name.c_str());
    ASSERT_TRUE(got) << name << ": " << bus_.error();
    EXPECT_EQ(g_variant_get_string(got.get(), nullptr), value) << name;
  }

  // The picture, ARGB in network order: a clear corner, the blue disc in the middle.
  VariantPtr pixmaps = bus_.Property(*item, "IconPixmap");
  ASSERT_TRUE(pixmaps) << bus_.error();
  ASSERT_GE(g_variant_n_children(pixmaps.get()), 1u);
  int width = 0, height = 0;
  GVariant* bytes = nullptr;
  // "@ay" hands back the bytes as a variant reference, released after the pixel checks.
  g_variant_get_child(pixmaps.get(), 0, "(ii@ay)", &width, &height, &bytes);
  size_t size = 0;
  // Element size 1, since each element is one byte.
  const auto* argb = static_cast<const guchar*>(g_variant_get_fixed_array(bytes, &size, 1));
  ASSERT_GT(width, 0);
  // Four bytes a pixel: a 22 by 22 icon would need 1936 bytes.
  ASSERT_EQ(size, static_cast<size_t>(width) * height * 4);
  EXPECT_EQ(argb[0], 0) << "the corner is not clear";
  // Byte offset of the centre pixel: for 22 by 22 it is (11*22+11)*4 = 1012. Byte 0 is alpha and
  // byte 3 blue, so blue clearly above green shows the byte order.
  const guchar* middle = argb + (height / 2 * width + width / 2) * 4;
  EXPECT_EQ(middle[0], 255) << "alpha";
  EXPECT_GT(middle[3], middle[1] + 60) << "not blue: the bytes are not A, R, G, B";
  g_variant_unref(bytes);

  // trayer is there, but the host shows the item: no second icon.
  std::this_thread::sleep_for(2s);
  // The two-second wait gives trayer time to embed any XEmbed icon before its absence is checked.
  EXPECT_EQ(ShownStatusIcon(), "") << "the XEmbed icon is shown beside the item";

  // Activate is the left click: the window comes back.
  testing::X11Display x11;
  EXPECT_FALSE(WindowShown(x11)) << "the window is still shown";
  // Activate carries screen coordinates; any point works for bringing the window back.
  ASSERT_TRUE(bus_.Call(*item, item->path, kItemInterface, "Activate", g_variant_new("(ii)", 10, 10), "()"))
      << bus_.error();
  EXPECT_TRUE(WaitUntil([&] { return WindowShown(x11); }, 10s)) << "the window did not come back";
  // Creating go-hidden lets the page go on and hide the window again, which it reports as
  // hidden-again.
  std::ofstream(reports_ + "/go-hidden") << "";
  ASSERT_TRUE(WaitForReport("hidden-again"));

  // The menu over dbusmenu: its two items, and "退出" ends the program through the normal close.
  VariantPtr layout = bus_.Call(*item, "/MenuBar", kMenuInterface, "GetLayout",
                                g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), "(u(ia{sv}av))");
  // GetLayout(0, -1, []) asks for the root, all depths and every property; the reply type is
  // checked by the call.
  ASSERT_TRUE(layout) << bus_.error();
  const std::vector<MenuEntry> entries = MenuEntries(layout.get());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].label, "打开主面板");
  EXPECT_EQ(entries[1].label, "退出");
  EXPECT_TRUE(entries[0].visible && entries[1].visible);
  // Event arguments: the exit entry's id, "clicked", an int32 0 as data and timestamp 0.
  ASSERT_TRUE(bus_.Call(*item, "/MenuBar", kMenuInterface, "Event",
                        g_variant_new("(isvu)", entries[1].id, "clicked", g_variant_new_int32(0), 0u), "()"))
      << bus_.error();
  EXPECT_TRUE(WaitForExit()) << "the exit item did not end the program";
  // The closed report shows the exit went through the normal close path, not only that the process
  // ended.
  EXPECT_TRUE(WaitForReport("closed", 2s)) << "QxClose did not run";
}

TEST_F(TrayOverDBus, TheXEmbedIconStandsInWhileNoHostShowsTheItem) {
  StartTrayer();
  // Held by pointer so the watcher can be dropped and replaced partway through.
  auto watcher = std::make_unique<SniWatcher>(false);
  Start(Serve("tray"));
  ASSERT_TRUE(WaitForReport("hidden"));
  ASSERT_TRUE(watcher->WaitForItem(10s)) << "the item never registered";

  // A watcher without a host: the XEmbed icon is shown until a host comes.
  EXPECT_TRUE(WaitUntil([] { return !ShownStatusIcon().empty(); }, 10s)) << "no XEmbed icon without a host";
  watcher->RegisterHost();
  EXPECT_TRUE(WaitUntil([] { return ShownStatusIcon().empty(); }, 10s)) << "the XEmbed icon stayed with a host";

  // The watcher goes: the XEmbed icon comes back.
  watcher.reset();
  // With the watcher gone, the host goes back to the XEmbed icon.
  EXPECT_TRUE(WaitUntil([] { return !ShownStatusIcon().empty(); }, 10s)) << "no XEmbed icon once the watcher left";

  // A new watcher with a host is told of the item again, and the XEmbed icon goes.
  watcher = std::make_unique<SniWatcher>(true);
  // The item must register again by itself, since the new watcher knows nothing of it.
  const auto item = watcher->WaitForItem(10s);
  ASSERT_TRUE(item) << "the item did not register with the new watcher";
  EXPECT_EQ(item->service, ItemName());
  EXPECT_TRUE(WaitUntil([] { return ShownStatusIcon().empty(); }, 10s)) << "the XEmbed icon stayed with a host";

  // ContextMenu pops the menu up at the host's point; its first item brings the window back.
  testing::X11Display x11;
  ASSERT_TRUE(bus_.Call(*item, item->path, kItemInterface, "ContextMenu", g_variant_new("(ii)", 400, 300), "()"))
      << bus_.error();
  std::vector<testing::X11Rect> menus;
  // The assignment inside the lambda keeps the last list read once polling stops.
  EXPECT_TRUE(WaitUntil([&] { return !(menus = x11.PopupMenus()).empty(); }, 10s)) << "no menu popped up";
  ASSERT_EQ(menus.size(), 1u);
  // The menu's top-left corner must land exactly on the coordinates given to ContextMenu.
  EXPECT_EQ(menus[0].left, 400);
  EXPECT_EQ(menus[0].top, 300);
  // A short pause so the popup takes keyboard input; Down then Return picks the first entry.
  std::this_thread::sleep_for(500ms);
  Shell("xdotool key Down Return");
  EXPECT_TRUE(WaitUntil([&] { return WindowShown(x11); }, 10s)) << "the menu's first item did not bring it back";
}

TEST_F(TrayOverDBus, WithoutASessionBusTheXEmbedIconIsUsed) {
  StartTrayer();
  // The bus address points at a socket that does not exist in the temp directory, so connecting
  // fails.
  Start(Serve("tray"), {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + temp_.path() + "/no-bus"});
  ASSERT_TRUE(WaitForReport("hidden"));
  std::string icon;
  ASSERT_TRUE(WaitUntil([&] { return !(icon = ShownStatusIcon()).empty(); }, 10s)) << "no XEmbed icon";
  // Clicks 8,8 inside the icon window, a point within a 24-pixel-high panel.
  Shell("xdotool mousemove --window " + icon + " 8 8 click 1");
  testing::X11Display x11;
  EXPECT_TRUE(WaitUntil([&] { return WindowShown(x11); }, 10s)) << "the window did not come back";
  EXPECT_TRUE(host_->Running());
  // The host's output is read only after the window is back, when the bus message has been
  // written.
  host_->ReadAvailable();
  EXPECT_NE(host_->output().find("tray: no session bus"), std::string::npos) << "the item was not left out for want of a bus";
}

}  // namespace
}  // namespace vexlo
