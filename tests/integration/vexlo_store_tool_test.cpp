// The vexlo-store command, run as a user runs it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "platform/linux/sqlite_value_store.h"
#include "services/registry_store.h"
#include "services/text.h"
#include "tests/integration/store_check.h"
#include "tests/support/child_process.h"

namespace vexlo {
namespace {

using testing::ChildProcess;
using testing::IntegrityCheck;
using testing::TempFolder;

class VexloStoreTool : public ::testing::Test {
 protected:
  // Runs the tool; returns its exit status, its output in out.
  int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    std::vector<std::string> argv = {VEXLO_STORE_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess tool(argv, {"XDG_CONFIG_HOME=" + temp_.path()});
    const int status = tool.Wait();
    if (out) *out = tool.output();
    return status;
  }
  TempFolder temp_;
};

TEST_F(VexloStoreTool, SetGetListAndDeleteAll) {
  const std::string text = "Grüße, 日本語 and 😀𝄞";
  ASSERT_EQ(Run({"set", "Greeting", text}), 0);
  ASSERT_EQ(Run({"set", "multi", "tab\there\nnew line \\ back"}), 0);

  std::string out;
  EXPECT_EQ(Run({"get", "GREETING"}, &out), 0);
  EXPECT_EQ(out, text + "\n");
  EXPECT_EQ(Run({"list"}, &out), 0);
  EXPECT_EQ(out, "Greeting\t" + text + "\nmulti\ttab\\there\\nnew line \\\\ back\n");

  std::ifstream file(temp_.path() + "/QxVLO/store.db", std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  EXPECT_EQ(bytes.str().find("Gr\xC3\xBC"), std::string::npos);

  EXPECT_EQ(Run({"delete-all"}), 0);
  EXPECT_EQ(Run({"get", "Greeting"}), 1);
  EXPECT_EQ(Run({"list"}, &out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Run({"delete-all"}), 1);
}

TEST_F(VexloStoreTool, ValuesThatLookLikeTheRecordReadBack) {
  for (const std::string value : {"a#-#-#b", "ends in #-", "#-#-#", "#-"}) {
    ASSERT_EQ(Run({"set", "v", value}), 0) << value;
    std::string out;
    EXPECT_EQ(Run({"get", "v"}, &out), 0) << value;
    EXPECT_EQ(out, value + "\n");
    EXPECT_EQ(Run({"list"}, &out), 0) << value;
  }
}

TEST_F(VexloStoreTool, FailuresExitNonZero) {
  EXPECT_EQ(Run({"get", "missing"}), 1);
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"frobnicate"}), 2);
  EXPECT_EQ(Run({"set", "only-name"}), 2);
  EXPECT_EQ(Run({"set", "bad", "\xFF\xFE"}), 2);
  std::filesystem::create_directories(temp_.path() + "/QxVLO");
  std::ofstream(temp_.path() + "/QxVLO/store.db") << std::string(4096, 'x');
  EXPECT_EQ(Run({"set", "a", "b"}), 1);
  EXPECT_EQ(Run({"list"}), 1);
}

// Every "set" that reported success must survive the kills that come after it; a set
// killed midway leaves the value before it or its own, whole, and the database sound.
TEST_F(VexloStoreTool, SetsKilledAtRandomMomentsKeepEveryReportedValue) {
  constexpr int kKeys = 8;
  constexpr int kKills = 200;
  // Long values, so that a write takes a while; each one names its write.
  const auto valueOf = [](int write) {
    return "write " + std::to_string(write) + " " + std::string(40000 + write % 9 * 1000, 'a' + write % 26);
  };
  const auto nameOf = [](int write) { return "k" + std::to_string(write % kKeys); };

  // What each value may hold: the last value reported written, or a later one whose
  // set was killed (it may have committed before it died).
  std::map<std::string, std::set<std::string>> allowed;
  auto longest = std::chrono::steady_clock::duration::zero();
  for (int write = 0; write < kKeys; ++write) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run({"set", nameOf(write), valueOf(write)}), 0);
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
    allowed[nameOf(write)] = {valueOf(write)};
  }
  const std::string file = temp_.path() + "/QxVLO/store.db";
  linux_backend::SqliteValueStore store(file);

  // The kills land anywhere from before the tool has started to after it has ended.
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(longest).count() * 3 / 2;
  std::mt19937 random(16);
  int kills = 0, completed = 0, killedAfterCommit = 0;
  for (int write = kKeys; kills < kKills; ++write) {
    const std::string name = nameOf(write), value = valueOf(write);
    ChildProcess tool({VEXLO_STORE_TOOL, "set", name, value}, {"XDG_CONFIG_HOME=" + temp_.path()});
    std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
    tool.Kill();
    const int status = tool.Wait();
    if (status == 0) {
      ++completed;
      allowed[name] = {value};
    } else {
      ASSERT_EQ(status, 128 + SIGKILL) << "write " << write << ": " << tool.output();
      ++kills;
      allowed[name].insert(value);
    }

    ASSERT_EQ(IntegrityCheck(file), "ok") << "after write " << write;
    for (const auto& [key, values] : allowed) {
      const auto reading = ReadStoredSetting(store, FromUtf8(key));
      ASSERT_EQ(reading.state, StoreReading::State::Valid) << key << " after write " << write;
      ASSERT_TRUE(values.count(ToUtf8(reading.text))) << key << " lost a reported value after write " << write;
      if (status != 0 && key == name && ToUtf8(reading.text) == value) ++killedAfterCommit;
    }
  }
  std::cout << "kills " << kills << " (" << killedAfterCommit << " after their write committed), sets completed "
            << completed << "\n";
  // Both outcomes happened, so the kills did land around the writes.
  EXPECT_GT(completed, 0);
}

}  // namespace
}  // namespace vexlo
