#include "app/reload_budget.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

using namespace std::chrono_literals;

TEST(ReloadBudget, AllowsThreeInAnyMinute) {
  ReloadBudget budget(3, 1min);
  const ReloadBudget::Clock::time_point t0{};
  const std::pair<std::chrono::seconds, bool> takes[] = {
      {0s, true}, {10s, true}, {20s, true}, {30s, false},  // a fourth within the minute
      {59s, false}, {60s, true},                           // the first has left the minute
      {65s, false}, {70s, true}, {80s, true},              // so have the second and the third
      {81s, false},
  };
  for (const auto& [at, allowed] : takes) EXPECT_EQ(budget.Take(t0 + at), allowed) << at.count() << " s";
}

}  // namespace
}  // namespace vexlo
