// The display modes on a real X11 window: what the X server reports, not GTK's idea.
#include <gtk/gtk.h>

#include "tests/e2e/host_fixture.h"
#include "tests/e2e/x11_window.h"

namespace vexlo {
namespace {

using testing::X11Display;
using testing::X11Rect;

class HostWindow : public HostFixture {
 protected:
  // Waits (bounded) until the window has the rectangle; returns what it has.
  X11Rect WaitForGeometry(::Window window, const X11Rect& wanted) {
    X11Rect actual;
    Eventually([&] { return (actual = x11_.Geometry(window)) == wanted; }, 10s, 30ms);
    if (!(actual == wanted)) ShowHostOutput();
    return actual;
  }
  // Waits (bounded) until the corner pixel is cut off the window's shape.
  bool WaitForCornerCut(::Window window) {
    return Eventually([&] { return !x11_.InsideShape(window, 0, 0); }, 3s, 30ms);
  }
  // The screen, its work area, and the small and normal rectangles the test pages' settings give.
  struct ScreenRects {
    GdkRectangle screen, work;
    X11Rect small, normal;
  };
  static ScreenRects Screen() {
    gdk_init(nullptr, nullptr);
    GdkRectangle screen{}, work{};
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &work);
    const X11Rect small{screen.width - 320, static_cast<int>(std::nearbyint((work.height - 560) / 2.0)), 320, 560};
    const X11Rect normal{static_cast<int>(std::nearbyint((screen.width - 800) / 2.0)),
                         static_cast<int>(std::nearbyint((screen.height - 600) / 2.0)), 800, 600};
    return {screen, work, small, normal};
  }
  // The report of a step, then the window's state is checked, then the page may go on.
  void Step(const std::string& name) {
    ASSERT_TRUE(WaitForReport(name)) << "no step " << name;
  }
  void Go(const std::string& name) { std::ofstream(reports_ + "/go-" + name) << ""; }

  X11Display x11_;
};

TEST_F(HostWindow, ModesPinShapeAndBoundsOnTheRealWindow) {
  ASSERT_TRUE(x11_);
  const auto [screen, work, small, normal] = Screen();
  const X11Rect min{screen.width - 80, 150, 60, 200};

  Start(Serve("modes"));
  Step("ready");
  const auto window = x11_.FindWindow(host_->pid(), "Vexlo");
  ASSERT_TRUE(window) << "no window titled Vexlo";
  EXPECT_EQ(WaitForGeometry(*window, small), small);
  // Corners of 20: the corner pixel is cut off, the middle of the edge is not.
  EXPECT_TRUE(WaitForCornerCut(*window));
  EXPECT_FALSE(x11_.InsideShape(*window, 319, 559));
  EXPECT_TRUE(x11_.InsideShape(*window, 160, 0));
  EXPECT_TRUE(x11_.InsideShape(*window, 10, 10));
  Go("ready");

  Step("normal");
  EXPECT_EQ(WaitForGeometry(*window, normal), normal);
  EXPECT_TRUE(WaitForCornerCut(*window));
  EXPECT_TRUE(x11_.InsideShape(*window, 400, 300));
  Go("normal");

  Step("min");
  EXPECT_EQ(WaitForGeometry(*window, min), min);
  Go("min");

  Step("max");
  const X11Rect maximized{work.x, work.y, work.width, work.height};
  EXPECT_EQ(WaitForGeometry(*window, maximized), maximized);
  EXPECT_TRUE(x11_.HasState(*window, "_NET_WM_STATE_MAXIMIZED_VERT"));
  Go("max");

  Step("small");
  EXPECT_EQ(WaitForGeometry(*window, small), small);
  EXPECT_FALSE(x11_.HasState(*window, "_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_FALSE(x11_.HasState(*window, "_NET_WM_STATE_ABOVE"));
  Go("small");

  Step("pin");
  EXPECT_TRUE(Eventually([&] { return x11_.HasState(*window, "_NET_WM_STATE_ABOVE"); }, 2s));
  Go("pin");

  Step("bounds");
  const X11Rect moved{100, 120, 500, 400};
  EXPECT_EQ(WaitForGeometry(*window, moved), moved);
  Go("bounds");
  ASSERT_TRUE(WaitForExit()) << "quit did not end the program";

  // The next start comes back where the window was, in small mode.
  for (const char* name : {"go-ready", "go-normal", "ready"}) std::filesystem::remove(reports_ + "/" + name);
  Start(server_port_);
  Step("ready");
  const auto again = x11_.FindWindow(host_->pid(), "Vexlo");
  ASSERT_TRUE(again);
  EXPECT_EQ(WaitForGeometry(*again, moved), moved);
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

TEST_F(HostWindow, TheSplashShowsItsPictureUntilThePageHasLoaded) {
  ASSERT_TRUE(x11_);
  gdk_init(nullptr, nullptr);
  // 200 x 100: the left half fully transparent, the right half opaque.
  const std::string picture = temp_.path() + "/splash.png";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 200, 100);
  gdk_pixbuf_fill(pixbuf, 0xCC2020FF);
  for (int y = 0; y < 100; ++y) {
    guchar* row = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf);
    for (int x = 0; x < 100; ++x) row[x * 4 + 3] = 0;
  }
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  ChildProcess store({VEXLO_STORE_TOOL, "set", "PngFlash", picture}, {"XDG_CONFIG_HOME=" + temp_.path() + "/config"});
  ASSERT_EQ(store.Wait(), 0);

  GdkRectangle work{};
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &work);

  // The service is not there: the splash stays up behind the failure box.
  Start(FreePort());
  ASSERT_FALSE(WaitForFailureBox().empty());
  const auto splash = x11_.FindWindow(host_->pid(), "Vexlo splash");
  ASSERT_TRUE(splash) << "no splash window";
  const testing::X11Rect centred{work.x + (work.width - 200) / 2, work.y + (work.height - 100) / 2, 200, 100};
  EXPECT_EQ(WaitForGeometry(*splash, centred), centred);
  EXPECT_FALSE(x11_.InsideShape(*splash, 10, 50)) << "the transparent half is not see-through";
  EXPECT_TRUE(x11_.InsideShape(*splash, 150, 50));
  EXPECT_FALSE(x11_.FindWindow(host_->pid(), "Vexlo")) << "the main window is not out of sight";
  Shell("xdotool key Escape");
  ASSERT_TRUE(WaitForExit());

  // With the service there, the splash goes when the page has loaded.
  Start(Serve("modes"));
  ASSERT_TRUE(WaitForReport("ready"));
  Eventually([&] { return !x11_.FindWindow(host_->pid(), "Vexlo splash"); }, 5s);
  EXPECT_FALSE(x11_.FindWindow(host_->pid(), "Vexlo splash")) << "the splash stayed";
  // and the main window comes into sight where the page put it.
  std::optional<::Window> shown;
  Eventually([&] { return (shown = x11_.FindWindow(host_->pid(), "Vexlo")).has_value(); }, 5s);
  ASSERT_TRUE(shown) << "the main window did not come back";
  GdkRectangle screen{};
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  const testing::X11Rect small{screen.width - 320, static_cast<int>(std::nearbyint((work.height - 560) / 2.0)), 320, 560};
  EXPECT_EQ(WaitForGeometry(*shown, small), small);
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

std::string BoundsText(const testing::X11Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}

TEST_F(HostWindow, BoundsReadTheRealWindowAndEachModeKeepsItsOwnRectangle) {
  ASSERT_TRUE(x11_);
  const auto [screen, work, small, normal] = Screen();
  const X11Rect maximized{work.x, work.y, work.width, work.height};
  auto read = [&](const std::string& name) {
    auto report = WaitForReport(name);
    return report ? (*report)["bounds"] : "no report " + name;
  };

  Start(Serve("geometry"));
  Step("ready");
  const auto window = x11_.FindWindow(host_->pid(), "Vexlo");
  ASSERT_TRUE(window);
  EXPECT_EQ(WaitForGeometry(*window, small), small);
  // The page's colour fills the panel; inside the panel's rounded corner the silver
  // frame shows, within the window's own rounded shape.
  constexpr unsigned long kPage = 0x44AA77, kSilver = 0xC0C0C0;
  Eventually([&] { return x11_.Pixel(*window, 160, 280) == kPage; }, 5s);
  EXPECT_EQ(x11_.Pixel(*window, 160, 280), kPage);
  EXPECT_TRUE(x11_.InsideShape(*window, 4, 4));
  EXPECT_EQ(x11_.Pixel(*window, 4, 4), kSilver) << "the panel's corner is not rounded";
  EXPECT_EQ(x11_.Pixel(*window, 3, 10), kPage) << "the panel's edge away from the corner";
  Go("ready");

  // Bounds the window manager changes read back as the window has them.
  Step("tall");
  std::this_thread::sleep_for(300ms);
  const X11Rect tall = x11_.Geometry(*window);
  EXPECT_EQ(read("tall"), BoundsText(tall));
  EXPECT_LE(tall.height, screen.height);
  Go("tall");

  Step("normal-max");
  EXPECT_EQ(WaitForGeometry(*window, maximized), maximized);
  EXPECT_EQ(read("normal-max"), BoundsText(maximized));
  Go("normal-max");

  // Leaving max applies the new mode's own rectangle, not the one before max.
  Step("small-max-normal");
  EXPECT_EQ(WaitForGeometry(*window, normal), normal);
  EXPECT_EQ(read("small-max-normal"), BoundsText(normal));
  Go("small-max-normal");

  Step("small");
  EXPECT_EQ(WaitForGeometry(*window, tall), tall);
  Go("small");

  // Pinning and unpinning bring the window back from notify.
  for (const char* name : {"pin-hidden", "unpin-hidden"}) {
    Step(name);
    const bool viewable = Eventually(
        [&] { return x11_.Viewable(*window) && !x11_.HasState(*window, "_NET_WM_STATE_HIDDEN"); }, 3s);
    EXPECT_TRUE(viewable) << name;
    EXPECT_EQ(x11_.HasState(*window, "_NET_WM_STATE_ABOVE"), std::string(name) == "pin-hidden") << name;
    Go(name);
  }

  // No tray on this desktop: notify minimizes to the taskbar, and restoring the window
  // there acts like a click on the tray icon (from min back to small).
  Step("min-notify");
  const bool minimized = Eventually([&] { return x11_.HasState(*window, "_NET_WM_STATE_HIDDEN"); }, 3s);
  EXPECT_TRUE(minimized) << "notify did not minimize the window";
  Shell("xdotool windowactivate " + std::to_string(*window));
  EXPECT_EQ(WaitForGeometry(*window, tall), tall);
  Go("min-notify");

  // The resize frame is one pixel inside the window; the panel fits within it.
  Step("resize");
  auto resized = WaitForReport("resize");
  ASSERT_TRUE(resized);
  EXPECT_EQ((*resized)["inner"], std::to_string(tall.width - 8) + "x" + std::to_string(tall.height - 8));
  Go("resize");
  ASSERT_TRUE(WaitForExit());

  // What was stored is what the windows really were.
  ChildProcess stored({VEXLO_STORE_TOOL, "get", "offset"}, {"XDG_CONFIG_HOME=" + temp_.path() + "/config"});
  EXPECT_EQ(stored.ReadLine(), std::to_string(normal.left) + "," + std::to_string(normal.top) + ",1840,150," +
                                   std::to_string(tall.left) + "," + std::to_string(tall.top) + ",800,600," +
                                   std::to_string(tall.width) + "," + std::to_string(tall.height));
  stored.Wait();
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

// A service that takes the connection and never answers: the page stays loading.
class SilentService {
 public:
  SilentService() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 8);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~SilentService() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

TEST_F(HostWindow, WithoutACompositorTheSplashBlendsItsEdgeOverWhatIsBehind) {
  ASSERT_TRUE(x11_);
  gdk_init(nullptr, nullptr);
  ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default())) << "needs a desktop without a compositor";
  // 200 x 100 red: fully transparent left quarter, a quarter opaque (alpha 0x40) next, opaque right half.
  const std::string picture = temp_.path() + "/splash.png";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 200, 100);
  gdk_pixbuf_fill(pixbuf, 0xFF0000FF);
  for (int y = 0; y < 100; ++y) {
    guchar* row = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf);
    for (int x = 0; x < 100; ++x) row[x * 4 + 3] = x < 50 ? 0 : 0x40;
  }
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  ChildProcess store({VEXLO_STORE_TOOL, "set", "PngFlash", picture}, {"XDG_CONFIG_HOME=" + temp_.path() + "/config"});
  ASSERT_EQ(store.Wait(), 0);

  GdkRectangle screen{};
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  x11_.Backdrop({0, 0, screen.width, screen.height}, 0xFFFFFF);
  SilentService service;
  Start(service.port());
  std::optional<::Window> splash;
  Eventually([&] { return (splash = x11_.FindWindow(host_->pid(), "Vexlo splash")).has_value(); }, 20s);
  ASSERT_TRUE(splash) << "no splash window";
  Eventually([&] { return x11_.Pixel(*splash, 150, 50) == 0xFF0000; }, 5s);
  EXPECT_EQ(x11_.Pixel(*splash, 150, 50), 0xFF0000u);
  EXPECT_FALSE(x11_.InsideShape(*splash, 10, 50));
  EXPECT_TRUE(x11_.InsideShape(*splash, 75, 50)) << "the half-transparent edge is cut away";
  // A quarter of red over white: red stays full, green and blue three quarters.
  const unsigned long edge = x11_.Pixel(*splash, 75, 50);
  EXPECT_EQ(edge >> 16, 0xFFu) << std::hex << edge;
  EXPECT_NEAR(static_cast<int>((edge >> 8) & 0xFF), 0xBF, 2) << std::hex << edge;
  EXPECT_NEAR(static_cast<int>(edge & 0xFF), 0xBF, 2) << std::hex << edge;
}

}  // namespace
}  // namespace vexlo
