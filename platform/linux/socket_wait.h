// Waiting on the bridge's socket without sleeping first. A page call and its answer
// each take a few microseconds to serve; sleeping until the peer's bytes come costs
// two wake-ups across cores, several times the call itself. So the waiting side tries
// its non-blocking read again for a moment, yielding its core to a peer that shares
// it, before it sleeps.
//
// Implements: a bounded awake wait between reads.
// Cannot: replace the sleeping wait: once the moment is over the caller sleeps in poll.
#pragma once

#include <sched.h>

#include <chrono>

namespace vexlo::linux_backend {

class AwakeWait {
 public:
  // Longer than a quick call's round trip, short enough that an idle peer costs
  // nothing noticeable.
  static constexpr std::chrono::microseconds kMoment{50};

  AwakeWait() : until_(std::chrono::steady_clock::now() + kMoment) {}

  // Whether to read again: yields the core once, false when the moment is over.
  bool Again() {
    if (std::chrono::steady_clock::now() >= until_) return false;
    sched_yield();
    return true;
  }

 private:
  std::chrono::steady_clock::time_point until_;
};

}  // namespace vexlo::linux_backend
