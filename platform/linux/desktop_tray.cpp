#include "platform/linux/desktop_tray.h"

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
  const gint64 deadline = g_get_monotonic_time() + 1000 * 1000;
  while (item_.state() == SniTray::State::kPending && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
  }
  return item_.CanShowIcon() || statusIcon_.CanShowIcon();
}

void DesktopTray::Choose(SniTray::State state) {
  statusIcon_.SetVisible(state == SniTray::State::kNoBus || state == SniTray::State::kHidden);
}

}  // namespace vexlo::linux_backend
