// Tests wait for a condition, not for a stretch of time: Eventually asks again until
// the condition holds or the limit has passed, so a fast machine does not wait and a
// slow one is given the whole limit.
#pragma once

#include <chrono>
#include <thread>

namespace vexlo::testing {

// Whether condition() held within the limit: asked at once, then every `every`.
template <typename Condition>
bool Eventually(Condition&& condition, std::chrono::milliseconds limit,
                std::chrono::milliseconds every = std::chrono::milliseconds(50)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(every);
  }
}

}  // namespace vexlo::testing
