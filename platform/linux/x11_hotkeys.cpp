#include "platform/linux/x11_hotkeys.h"

#include "platform/linux/x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <vector>

namespace vexlo::linux_backend {
namespace {

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// The modifier bit a key such as Num_Lock or Alt_L sits on, or 0.
unsigned ModifierOf(KeySym keysym) {
  const KeyCode code = XKeysymToKeycode(XDisplay(), keysym);
  if (code == 0) return 0;
  XModifierKeymap* map = XGetModifierMapping(XDisplay());
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (map->modifiermap[modifier * map->max_keypermod + k] == code) mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

unsigned LockMasks() { return LockMask | ModifierOf(XK_Num_Lock) | ModifierOf(XK_Scroll_Lock); }

unsigned MaskOf(int32_t modifiers) {
  unsigned mask = 0;
  if (modifiers & 1) mask |= ModifierOf(XK_Alt_L) ? ModifierOf(XK_Alt_L) : Mod1Mask;
  if (modifiers & 2) mask |= ControlMask;
  if (modifiers & 4) mask |= ShiftMask;
  if (modifiers & 8) mask |= ModifierOf(XK_Super_L) ? ModifierOf(XK_Super_L) : Mod4Mask;
  return mask;
}

// Every combination of the lock modifiers, so that CapsLock or NumLock being on does
// not lose the hotkey.
std::vector<unsigned> LockCombinations() {
  const unsigned locks[] = {LockMask, ModifierOf(XK_Num_Lock), ModifierOf(XK_Scroll_Lock)};
  std::vector<unsigned> combinations;
  for (unsigned bits = 0; bits < 8; ++bits) {
    unsigned mask = 0;
    for (int i = 0; i < 3; ++i) {
      if (bits & (1u << i)) mask |= locks[i];
    }
    if (std::find(combinations.begin(), combinations.end(), mask) == combinations.end()) combinations.push_back(mask);
  }
  return combinations;
}

}  // namespace

X11HotKeys::X11HotKeys() {
  gdk_window_add_filter(gdk_get_default_root_window(), Filter, this);
}

X11HotKeys::~X11HotKeys() {
  for (const auto& [id, grab] : grabs_) Ungrab(grab);
  gdk_window_remove_filter(gdk_get_default_root_window(), Filter, this);
}

void X11HotKeys::Ungrab(const Grab& grab) {
  for (unsigned locks : LockCombinations()) {
    XUngrabKey(XDisplay(), grab.keycode, grab.mask | locks, DefaultRootWindow(XDisplay()));
  }
  XFlush(XDisplay());
}

bool X11HotKeys::Register(int32_t id, int32_t modifiers, int32_t virtualKey) {
  const KeyCode keycode = KeyCodeOfVirtualKey(XDisplay(), virtualKey);
  if (keycode == 0) return false;
  const Grab grab{keycode, MaskOf(modifiers), modifiers, virtualKey};
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  for (unsigned locks : LockCombinations()) {
    XGrabKey(XDisplay(), keycode, grab.mask | locks, DefaultRootWindow(XDisplay()), False, GrabModeAsync,
             GrabModeAsync);
  }
  // Another client holding the combination is reported as BadAccess, late: the trap syncs.
  if (gdk_x11_display_error_trap_pop(display) != 0) {
    gdk_x11_display_error_trap_push(display);
    Ungrab(grab);
    gdk_x11_display_error_trap_pop_ignored(display);
    return false;
  }
  grabs_[id] = grab;
  return true;
}

bool X11HotKeys::Unregister(int32_t id) {
  const auto found = grabs_.find(id);
  if (found == grabs_.end()) return true;
  Ungrab(found->second);
  grabs_.erase(found);
  return true;
}

GdkFilterReturn X11HotKeys::Filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<X11HotKeys*>(data);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type != KeyPress) return GDK_FILTER_CONTINUE;
  const unsigned state = event->xkey.state & ~LockMasks() & (ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask |
                                                             Mod4Mask | Mod5Mask);
  for (const auto& [id, grab] : self->grabs_) {
    if (static_cast<int>(event->xkey.keycode) == grab.keycode && state == grab.mask) {
      // Only the flags that have a meaning come back, as the system reports them. Not
      // from inside the filter: the action pastes, and the clipboard conversation
      // needs the X events that this filter is part of.
      struct Press {
        X11HotKeys* self;
        int32_t modifiers, key;
      };
      g_idle_add_full(
          G_PRIORITY_DEFAULT,
          +[](gpointer press) -> gboolean {
            const auto* p = static_cast<Press*>(press);
            p->self->pressed_(p->modifiers, p->key);
            return G_SOURCE_REMOVE;
          },
          new Press{self, grab.modifiers & 0x0F, grab.virtualKey}, +[](gpointer press) { delete static_cast<Press*>(press); });
      return GDK_FILTER_REMOVE;
    }
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace vexlo::linux_backend
