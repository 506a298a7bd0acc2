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
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    X11Rect actual = x11_.Geometry(window);
    while (!(actual == wanted) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(30ms);
      actual = x11_.Geometry(window);
    }
    if (!(actual == wanted)) ShowHostOutput();
    return actual;
  }
  // Waits (bounded) until the corner pixel is cut off the window's shape.
  bool WaitForCornerCut(::Window window) {
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (x11_.InsideShape(window, 0, 0) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(30ms);
    }
    return !x11_.InsideShape(window, 0, 0);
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
  gdk_init(nullptr, nullptr);
  GdkRectangle screen{}, work{};
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &work);
  const X11Rect small{screen.width - 320, static_cast<int>(std::nearbyint((work.height - 560) / 2.0)), 320, 560};
  const X11Rect normal{static_cast<int>(std::nearbyint((screen.width - 800) / 2.0)),
                       static_cast<int>(std::nearbyint((screen.height - 600) / 2.0)), 800, 600};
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
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(x11_.HasState(*window, "_NET_WM_STATE_ABOVE"));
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
