// The one tray icon the program has, shown the way the desktop can show it: as a
// StatusNotifierItem when a watcher with a host is on the session bus, otherwise
// as the XEmbed status icon. The choice follows the bus as watchers and hosts come
// and go.
//
// Implements: one icon at a time of the two kinds, the same menu and clicks on both,
// a bounded wait (one second) for the bus's first answer before saying whether an
// icon can be shown.
// Cannot: show an icon on a desktop with neither a StatusNotifierItem host nor an
// XEmbed tray; CanShowIcon says so and the window minimizes to the taskbar instead.
#pragma once

#include "platform/linux/sni_tray.h"
#include "platform/linux/status_icon_tray.h"
#include "platform/tray.h"

namespace vexlo::linux_backend {

class DesktopTray : public platform::Tray {
 public:
  DesktopTray();
  void AddIcon(Events events) override;
  void RemoveIcon() override;
  // Waits (bounded) for the item's first answer from the bus.
  bool CanShowIcon() override;

 private:
  void Choose(SniTray::State state);

  StatusIconTray statusIcon_;
  SniTray item_;
};

}  // namespace vexlo::linux_backend
