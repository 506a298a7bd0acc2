// The vexlo-store command, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/child_process.h"

namespace vexlo {
namespace {

using testing::ChildProcess;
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

}  // namespace
}  // namespace vexlo
