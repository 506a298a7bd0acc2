// The tray icon as a StatusNotifierItem on the D-Bus session bus, which today's
// panels (KDE's, GNOME's through its extension, most others) show; the menu goes
// out over dbusmenu.
//
// Implements: the item /StatusNotifierItem with the drawn mark, the tip "Vexlo",
// Activate (the left click), ContextMenu (the menu at the panel's point), the menu
// at /MenuBar, registration with every watcher that appears.
// Cannot: show anything without a watcher and a host; it says so through its
// state, so that the XEmbed icon can stand in.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "platform/tray.h"

namespace vexlo::linux_backend {

class SniTray : public platform::Tray {
 public:
  enum class State {
    kNoBus,    // no session bus: nobody can show the item
    kPending,  // added, the watcher not asked yet
    kHidden,   // no watcher, no host, or the watcher refused the item
    kShown,    // registered with a watcher that has a host
  };

  // Told each time the state changes while the icon is added.
  explicit SniTray(std::function<void(State)> changed = {});
  ~SniTray() override;
  SniTray(const SniTray&) = delete;
  SniTray& operator=(const SniTray&) = delete;

  void AddIcon(Events events) override;
  void RemoveIcon() override;
  bool CanShowIcon() override { return state_ == State::kShown; }
  State state() const { return state_; }

 private:
  struct Reply;

  // The answer to a call to the watcher, with the item it belongs to; nullptr (and
  // nothing left to free) when the call was cancelled or a watcher gone since answers.
  static SniTray* FinishWatcherCall(GObject* source, GAsyncResult* result, gpointer data, GVariant** value,
                                    GError** error);
  void SetState(State state);
  void RegisterWhenReady();
  void AskForHost();
  void PopUpMenu(int x, int y);
  void ReleaseMenu();
  void HandleMethod(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);
  GVariant* Property(const char* name);
  void OnWatcherSignal(const char* signal);

  std::function<void(State)> changed_;
  Events events_;
  State state_ = State::kPending;
  bool added_ = false;

  GDBusConnection* bus_ = nullptr;
  std::string busName_;
  unsigned objectId_ = 0;
  unsigned nameId_ = 0;
  unsigned watchId_ = 0;
  unsigned signalId_ = 0;
  bool nameOwned_ = false;
  bool registered_ = false;  // with the current watcher
  std::string watcher_;      // the watcher's unique name while there is one
  unsigned generation_ = 0;  // a new number for every watcher, so late replies are dropped
  GCancellable* cancellable_ = nullptr;
  GVariant* pixmap_ = nullptr;

  GtkWidget* menu_ = nullptr;
  GObject* menuServer_ = nullptr;
  unsigned releaseSource_ = 0;
};

}  // namespace vexlo::linux_backend
