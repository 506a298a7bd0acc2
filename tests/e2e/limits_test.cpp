// What the page cannot do by accident: delete the running program, or keep the host
// busy with numbers no window can have.
#include <sys/stat.h>

#include "tests/e2e/host_fixture.h"

namespace vexlo {
namespace {

class Limits : public HostFixture {};

TEST_F(Limits, DelNeverDeletesTheRunningProgram) {
  // A copy of the program, since the fault this guards against deletes it.
  program_ = CopyOfTheProgram(temp_.path() + "/program", {"webext", "libvexlo-engine.so"});
  fs::create_symlink(program_, temp_.path() + "/vexlo-link");
  std::ofstream(reports_ + "/link") << temp_.path() + "/vexlo-link";

  Start(Serve("handover"));
  auto report = WaitForReport("handover");
  ASSERT_TRUE(report) << "the page never reported";
  EXPECT_TRUE(fs::exists(program_)) << "del deleted the running program";
  const Report expected = {
      {"path-after-del", "\"\""}, {"isrun-after-del", "true"},  // handed over to this copy, which is still there
      {"path-after-link-del", "\"\""}, {"isrun-after-link-del", "false"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ((*report)[key], value) << key;
}

TEST_F(Limits, HugeNumbersAnswerAsFastAsOrdinaryOnes) {
  Start(Serve("huge"));
  // Before the numbers were clamped this took minutes; ordinary numbers take about a second.
  auto report = WaitForReport("huge", 30s);
  ASSERT_TRUE(report) << "the page never reported: the host is still busy with the numbers";
  EXPECT_EQ((*report)["set"], "true");
  // What the window got: X11 holds the width, the window manager fits the rest to the screen.
  for (const char* key : {"bounds", "normal"}) {
    std::istringstream in((*report)[key]);
    std::vector<long> numbers;
    for (std::string number; std::getline(in, number, ',');) numbers.push_back(std::stol(number));
    ASSERT_EQ(numbers.size(), 4u) << key;
    for (long n : numbers) EXPECT_TRUE(n >= -32768 && n <= 32767) << key << ": " << (*report)[key];
    EXPECT_EQ(numbers[2], 32767) << key << ": " << (*report)[key];
  }
}

}  // namespace
}  // namespace vexlo
