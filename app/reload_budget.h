// How often the page may be loaded again after its web process died: a page that
// kills its process at every load must end in the failure box, not in a loop.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace vexlo {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  ReloadBudget(size_t reloads, Clock::duration window) : reloads_(reloads), window_(window) {}

  // Whether one more reload at this time stays within the budget; counts it when so.
  bool Take(Clock::time_point now);

 private:
  size_t reloads_;
  Clock::duration window_;
  std::deque<Clock::time_point> taken_;
};

}  // namespace vexlo
