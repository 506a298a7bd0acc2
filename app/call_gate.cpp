#include "app/call_gate.h"

namespace vexlo {

void CallGate::RunWhenIdle(Task task) {
  if (depth_ == 0 && waiting_.empty()) {
    task();
    return;
  }
  waiting_.push_back(std::move(task));
}

void CallGate::Leave() {
  if (--depth_ == 0 && !waiting_.empty() && !drainPosted_) {
    drainPosted_ = true;
    post_([this] { Drain(); });
  }
}

void CallGate::Drain() {
  drainPosted_ = false;
  // A task may start a call of its own; the rest then waits for that one.
  while (depth_ == 0 && !waiting_.empty()) {
    Task task = std::move(waiting_.front());
    waiting_.pop_front();
    task();
  }
}

}  // namespace vexlo
