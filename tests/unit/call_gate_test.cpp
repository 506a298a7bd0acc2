/*
 * Checks that CallGate holds tasks back while a call is in progress. RunWhenIdle runs a task at
 * once when no Enter scope is open, and otherwise queues it. Closing the outermost scope hands one
 * task to the posting function the gate was built with. Here that function only stores the task,
 * so each test turns the loop itself.
 */
#include "app/call_gate.h"

#include <gtest/gtest.h>

#include <string>

namespace vexlo {
namespace {

TEST(CallGate, TasksWaitForTheOutermostCallAndRunInOrder) {
  std::vector<CallGate::Task> loop;
  CallGate gate([&](CallGate::Task task) { loop.push_back(std::move(task)); });
  std::string log;
  gate.RunWhenIdle([&] { log += "a"; });
  EXPECT_EQ(log, "a");  // nothing in progress: at once
  {
    auto outer = gate.Enter();
    gate.RunWhenIdle([&] { log += "b"; });
    {
      auto nested = gate.Enter();
      gate.RunWhenIdle([&] { log += "c"; });
    }
    EXPECT_EQ(log, "a");
    EXPECT_TRUE(loop.empty());
  }
  EXPECT_EQ(log, "a");  // not inside the returning call's stack either
  ASSERT_EQ(loop.size(), 1u);
  gate.RunWhenIdle([&] { log += "d"; });  // queued behind b and c, not ahead of them
  // That single posted task runs the whole queue in arrival order, including d, which was queued
  // while the earlier tasks still waited.
  loop.front()();
  EXPECT_EQ(log, "abcd");
}

TEST(CallGate, ATaskThatStartsACallHoldsTheRest) {
  std::vector<CallGate::Task> loop;
  CallGate gate([&](CallGate::Task task) { loop.push_back(std::move(task)); });
  std::string log;
  {
    auto call = gate.Enter();
    gate.RunWhenIdle([&] {
      auto inner = gate.Enter();
      log += "1";
      gate.RunWhenIdle([&] { log += "3"; });
    });
    gate.RunWhenIdle([&] { log += "2"; });
  }
  while (!loop.empty()) {
    auto task = std::move(loop.front());
    loop.erase(loop.begin());
    task();
  }
  EXPECT_EQ(log, "123");
}

}  // namespace
}  // namespace vexlo
