// The waits that keep the main loop running: they return when their condition holds,
// give up at their deadline, and let the loop's other sources run meanwhile.
#include "platform/linux/main_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace vexlo::linux_backend {
namespace {

using namespace std::chrono_literals;

gboolean SetTrue(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

TEST(MainLoop, PumpUntilReturnsOnceASourceOfTheLoopMadeItTrue) {
  bool set = false;
  g_idle_add(SetTrue, &set);
  PumpUntil([&] { return set; });
  EXPECT_TRUE(set);

  bool later = false;
  g_timeout_add(10, SetTrue, &later);
  EXPECT_TRUE(PumpUntil([&] { return later; }, 5s));
}

TEST(MainLoop, PumpUntilGivesUpAtItsDeadline) {
  EXPECT_FALSE(PumpUntil([] { return false; }, 20ms));
  // Its timer is gone: a later wait is not ended by it.
  bool set = false;
  g_timeout_add(50, SetTrue, &set);
  EXPECT_TRUE(PumpUntil([&] { return set; }, 5s));
}

TEST(MainLoop, RecheckSeesStateThatChangesOutsideTheLoop) {
  std::atomic<bool> flag = false;
  std::thread other([&] {  // no wake-up of the loop
    std::this_thread::sleep_for(30ms);
    flag = true;
  });
  // Without the recheck the loop would sleep until the deadline's timer.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(PumpUntil([&] { return flag.load(); }, 20s, 5ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  other.join();
}

TEST(MainLoop, WorkOffTheMainThreadLetsTheLoopRunAndRethrows) {
  // The work waits for something only the main loop can do.
  std::atomic<bool> dispatched = false;
  g_idle_add(+[](gpointer flag) {
    static_cast<std::atomic<bool>*>(flag)->store(true);
    return G_SOURCE_REMOVE;
  }, &dispatched);
  RunOffMainThread([&] {
    while (!dispatched) std::this_thread::yield();
  });
  EXPECT_TRUE(dispatched);

  EXPECT_THROW(RunOffMainThread([] { throw std::runtime_error("failed"); }), std::runtime_error);
}

TEST(MainLoop, WorkPastItsDeadlineIsToldToStopAndWaitedFor) {
  std::atomic<bool> stop = false;
  bool told = false;
  const bool inTime = RunOffMainThread([&] {
    while (!stop) std::this_thread::yield();
  }, 20ms, [&] {
    told = true;
    stop = true;
  });
  EXPECT_FALSE(inTime);
  EXPECT_TRUE(told);

  told = false;
  EXPECT_TRUE(RunOffMainThread([] {}, 5s, [&] { told = true; }));
  EXPECT_FALSE(told);
}

}  // namespace
}  // namespace vexlo::linux_backend
