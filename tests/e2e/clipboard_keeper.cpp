// A clipboard manager for the tests: it owns CLIPBOARD_MANAGER, and when a program
// asks it to keep the clipboard (SAVE_TARGETS) it takes the text, writes it to a
// file and serves it as the new owner of CLIPBOARD.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

// Shared by Intern, Notify and main: the window owns the selections and receives its own
// conversions.
Display* display;
Window window;
Atom Intern(const char* name) { return XInternAtom(display, name, False); }

// The reply copies selection, target and time from the request; a property of None tells the
// requestor that the conversion was refused.
void Notify(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

}  // namespace

// argv[1] is the file that receives each kept text; a wrong argument count exits 2 and a missing
// display exits 1.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  display = XOpenDisplay(nullptr);
  if (!display) return 1;
  // A 1×1 window that is never mapped, used only as selection owner and property holder.
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom manager = Intern("CLIPBOARD_MANAGER"), clipboard = Intern("CLIPBOARD"),
             saveTargets = Intern("SAVE_TARGETS"), targets = Intern("TARGETS"), utf8 = Intern("UTF8_STRING"),
             kept = Intern("VEXLO_KEPT");
  XSetSelectionOwner(display, manager, window, CurrentTime);
  // Taking ownership may not succeed, so it is read back before anything is reported.
  if (XGetSelectionOwner(display, manager) != window) return 1;
  // The flush makes "ready" reach a piped reader now, once the manager selection is held.
  std::printf("ready\n");
  std::fflush(stdout);

  // The last kept text, served for UTF8_STRING requests; it is empty until the first save.
  std::string text;
  // Only one pending save is held, so a second SAVE_TARGETS before the text arrives replaces the
  // first.
  XSelectionRequestEvent saving{};
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == SelectionRequest) {
      const auto& request = event.xselectionrequest;
      // A requestor that names no property gets the reply in the property named after the target,
      // as ICCCM lets older clients do.
      const Atom property = request.property ? request.property : request.target;
      if (request.selection == manager && request.target == saveTargets) {
        saving = request;  // answered once the text is here
        // The reply comes back as a SelectionNotify on this window and is handled in the branch
        // below.
        XConvertSelection(display, clipboard, utf8, kept, window, request.time);
      } else if (request.selection == clipboard && request.target == targets) {
        const Atom offered[] = {targets, utf8};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
        Notify(request, property);
      } else if (request.selection == clipboard && request.target == utf8) {
        XChangeProperty(display, request.requestor, property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        Notify(request, property);
      } else {
        Notify(request, None);
      }
    } else if (event.type == SelectionNotify && event.xselection.property == kept) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      // The length counts 32-bit units; True deletes the property once it is read, and for format
      // 8 count is the byte count.
      XGetWindowProperty(display, window, kept, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                         &data);
      text.assign(reinterpret_cast<char*>(data), count);
      if (data) XFree(data);
      if (FILE* out = std::fopen(argv[1], "w")) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
      }
      // Owning CLIPBOARD keeps the text available after the program that copied it has gone.
      XSetSelectionOwner(display, clipboard, window, CurrentTime);
      // A program that asks to keep every form names no property.
      if (saving.property != None) {
        XChangeProperty(display, saving.requestor, saving.property, XA_ATOM, 32, PropModeReplace, nullptr, 0);
      }
      Notify(saving, saving.property);
    }
  }
}
