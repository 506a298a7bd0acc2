// The settings store when the program is killed while the page writes: every value
// the page was told is stored reads back whole, and the database stays sound.
#include <csignal>
#include <random>
#include <set>

#include "tests/e2e/host_fixture.h"
#include "tests/integration/store_check.h"

namespace vexlo {
namespace {

using StoreUnderKills = HostFixture;

constexpr int kKeys = 8;  // the page writes k0..k7 in turn

// The value the page writes for one write number.
std::string ValueOf(int write) {
  std::string fill;
  while (fill.size() < 20000) fill += "0123456789";
  return "write " + std::to_string(write) + " " + fill.substr(0, 5000 + (write % 9) * 1000);
}

TEST_F(StoreUnderKills, EveryReportedWriteSurvivesTheProgramsKills) {
  constexpr int kKills = 25;
  const int port = Serve("storekill");
  const std::string file = temp_.path() + "/config/QxVLO/store.db";
  const fs::path written = fs::path(reports_) / "written";
  const fs::path first = fs::path(reports_) / "first";

  // What each value may hold: the last value reported written, or the one written
  // after it whose report the kill cut off.
  std::map<int, std::set<std::string>> allowed;
  std::mt19937 random(16);
  int next = 0, reported = 0;
  for (int round = 0; round < kKills; ++round) {
    fs::remove(written);
    std::ofstream(first) << next;
    Start(port);
    ASSERT_TRUE(WaitForReport("written")) << "round " << round << ": the page wrote nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
    host_->Kill();
    EXPECT_EQ(host_->Wait(), 128 + SIGKILL);
    fs::remove(first);
    // A report the server was still receiving when the program died lands now.
    std::this_thread::sleep_for(200ms);

    const int last = std::stoi(ReadFile(written.string()));
    ASSERT_GE(last, next);
    reported += last - next + 1;
    for (int write = std::max(next, last - kKeys + 1); write <= last; ++write) allowed[write % kKeys] = {ValueOf(write)};
    allowed[(last + 1) % kKeys].insert(ValueOf(last + 1));
    next = last + 2;

    ASSERT_EQ(testing::IntegrityCheck(file), "ok") << "round " << round;
    for (const auto& [key, values] : allowed) {
      ChildProcess tool({VEXLO_STORE_TOOL, "get", "k" + std::to_string(key)}, {"XDG_CONFIG_HOME=" + temp_.path() + "/config"});
      ASSERT_EQ(tool.Wait(), 0) << "k" << key << " round " << round;
      std::string value = tool.output();
      ASSERT_TRUE(value.ends_with('\n'));
      value.pop_back();
      ASSERT_TRUE(values.count(value)) << "k" << key << " lost its reported value in round " << round << ": "
                                        << value.substr(0, 40);
    }
  }
  std::cout << "kills " << kKills << ", writes reported " << reported << "\n";
}

}  // namespace
}  // namespace vexlo
