#include "platform/linux/desktop_tray.h"

#include <chrono>

#include "platform/linux/main_loop.h"

namespace vexlo::linux_backend {

DesktopTray::DesktopTray() : item_([this](SniTray::State state) { Choose(state); }) {}

void DesktopTray::AddIcon(Events events) {
  // The status icon waits for the item's first answer, so that a panel showing
  // both kinds does not show the icon twice for a moment.
  Choose(SniTray::State::kPending);
  item_.AddIcon(events);
  Choose(item_.state());
  statusIcon_.AddIcon(std::move(events));
}

void DesktopTray::RemoveIcon() {
  item_.RemoveIcon();
  statusIcon_.RemoveIcon();
}

bool DesktopTray::CanShowIcon() {
  using std::chrono::milliseconds;
  PumpUntil([&] { return item_.state() != SniTray::State::kPending; }, milliseconds(1000), milliseconds(5));
  return item_.CanShowIcon() || statusIcon_.CanShowIcon();
}

void DesktopTray::Choose(SniTray::State state) {
  statusIcon_.SetVisible(state == SniTray::State::kNoBus || state == SniTray::State::kHidden);
}

}  // namespace vexlo::linux_backend
