// Reads the program's real X11 window the way the X server sees it.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vexlo::testing {

// Position in root coordinates plus size; the defaulted == compares all four fields, which is how
// WaitForGeometry matches.
struct X11Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const X11Rect&) const = default;
};

// Prints as "100,120 500x400", for test failure messages.
inline std::ostream& operator<<(std::ostream& out, const X11Rect& r) {
  return out << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

class X11Display {
 public:
  // XOpenDisplay(nullptr) uses DISPLAY and returns null on failure; the other methods do not check
  // for that, so tests assert operator bool first.
  X11Display() : display_(XOpenDisplay(nullptr)) {}
  ~X11Display() {
    if (display_) XCloseDisplay(display_);
  }
  explicit operator bool() const { return display_ != nullptr; }

  // The top-level window of the process with that pid and title.
  std::optional<Window> FindWindow(long pid, const std::string& title) {
    // Only windows in the root's _NET_CLIENT_LIST, that is managed ones, are searched; the first
    // with both the pid and the exact title wins. Cardinal gives -1 when no pid is set, which no
    // real pid matches.
    for (Window window : WindowList(DefaultRootWindow(display_), "_NET_CLIENT_LIST")) {
      if (Cardinal(window, "_NET_WM_PID") == pid && Title(window) == title) return window;
    }
    return std::nullopt;
  }

  X11Rect Geometry(Window window) {
    Window root, child;
    int x, y, rootX, rootY;
    unsigned width, height, border, depth;
    XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth);
    // XGetGeometry's x and y are relative to the parent, which may be a window manager frame, so
    // the origin is translated to root coordinates.
    XTranslateCoordinates(display_, window, root, 0, 0, &rootX, &rootY, &child);
    return {rootX, rootY, static_cast<int>(width), static_cast<int>(height)};
  }

  bool HasState(Window window, const char* state) {
    const Atom wanted = XInternAtom(display_, state, False);
    // _NET_WM_STATE is a list of atoms, read through WindowList with XA_ATOM and each compared
    // with the interned name.
    for (Window atom : WindowList(window, "_NET_WM_STATE", XA_ATOM)) {
      if (atom == wanted) return true;
    }
    return false;
  }

  // The window manager's frame around the window: left, right, top, bottom (none when undecorated).
  std::vector<long> FrameExtents(Window window) {
    std::vector<long> extents;
    // Empty when the property is absent; otherwise four values in the order left, right, top,
    // bottom.
    for (Window item : WindowList(window, "_NET_FRAME_EXTENTS", XA_CARDINAL)) extents.push_back(static_cast<long>(item));
    return extents;
  }

  // A plain window of one colour below the others, as a known background; it goes with the connection.
  Window Backdrop(const X11Rect& r, unsigned long colour) {
    XSetWindowAttributes attributes{};
    // override_redirect keeps the window manager from managing it; it is lowered below the others
    // and synced so it is mapped before returning.
    attributes.override_redirect = True;
    attributes.background_pixel = colour;
    const Window window = XCreateWindow(display_, DefaultRootWindow(display_), r.left, r.top, r.width, r.height, 0,
                                        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                        &attributes);
    XMapWindow(display_, window);
    XLowerWindow(display_, window);
    XSync(display_, False);
    return window;
  }

  bool Viewable(Window window) {
    XWindowAttributes attributes;
    // False too when the attributes cannot be read.
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
  }

  // The colour (0xRRGGBB) the screen shows at the point, relative to the window.
  unsigned long Pixel(Window window, int x, int y) {
    X11Rect at = Geometry(window);
    // Read from the root window, so the result is what is on screen there, including anything
    // covering the window. ~0ul on failure cannot equal any masked 24-bit colour.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), at.left + x, at.top + y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  // The colours (0xRRGGBB) the screen shows over the whole window.
  std::vector<unsigned long> Pixels(Window window) {
    const X11Rect at = Geometry(window);
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), at.left, at.top, at.width, at.height, AllPlanes,
                              ZPixmap);
    if (image == nullptr) return pixels;
    for (int y = 0; y < at.height; ++y) {
      // Row-major: the pixel at x, y is at index y * width + x.
      for (int x = 0; x < at.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
  }

  // Whether the point (relative to the window) lies inside its bounding shape.
  bool InsideShape(Window window, int x, int y) {
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display_, window, ShapeBounding, &count, &ordering);
    bool inside = false;
    for (int i = 0; i < count; ++i) {
      // Right and bottom edges are exclusive: a rectangle at x 0 of width 320 holds x 319 but not
      // 320.
      if (x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y && y < rects[i].y + rects[i].height) {
        inside = true;
      }
    }
    if (rects) XFree(rects);
    return inside;
  }

  // Where the viewable popup menus are (override-redirect windows, so not in the client list).
  std::vector<X11Rect> PopupMenus() {
    std::vector<X11Rect> menus;
    const Atom popup = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    // Only direct children of the root are checked, where override-redirect popups are placed.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return menus;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      for (Window type : WindowList(children[i], "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
        if (type == popup) menus.push_back(Geometry(children[i]));
      }
    }
    if (children) XFree(children);
    return menus;
  }

  void Sync() { XSync(display_, False); }

 private:
  std::vector<Window> WindowList(Window window, const char* property, Atom type = XA_WINDOW) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<Window> list;
    // Reads up to 4096 items of the requested type; Xlib returns format-32 data as an array of
    // long, hence the unsigned long cast. The result is empty when the property is missing or the
    // read fails.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 4096, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        data) {
      const auto* items = reinterpret_cast<unsigned long*>(data);
      list.assign(items, items + count);
      XFree(data);
    }
    return list;
  }

  long Cardinal(Window window, const char* property) {
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long value = -1;
    // Stays -1 unless exactly one cardinal is read.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property, False), 0, 1, False, XA_CARDINAL,
                           &actualType, &format, &count, &after, &data) == Success &&
        data && count == 1) {
      value = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data) XFree(data);
    return value;
  }

  std::string Title(Window window) {
    char* name = nullptr;
    std::string title;
    // XFetchName reads WM_NAME; the title stays empty when none is set.
    if (XFetchName(display_, window, &name) && name) {
      title = name;
      XFree(name);
    }
    return title;
  }

  Display* display_;
};

}  // namespace vexlo::testing
