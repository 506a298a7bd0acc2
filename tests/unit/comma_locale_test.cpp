// Numbers the page sends as text read the same after the process has switched to a
// locale whose decimal point is a comma, as the toolkit does at start. This machine
// may have no such locale installed: the suite compiles one into a private folder,
// and fails (never skips) when it cannot switch, so the check always runs.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "bridge/qx_external.h"
#include "services/numbers.h"
#include "services/spreadsheet_export.h"

namespace vexlo {
namespace {

class CommaDecimalLocale : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/vexlo-locale-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder_ = pattern;
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder_ + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", folder_.c_str(), 1);
    switched_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  static void TearDownTestSuite() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  void SetUp() override {
    ASSERT_TRUE(switched_) << "could not build and switch to de_DE.UTF-8 (needs localedef and the locale sources)";
    // The locale really reads a comma: the C library's own reader stops at the point.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    ASSERT_STREQ(printed, "1,5");
    char* end = nullptr;
    const char* text = "1.5";
    std::strtod(text, &end);
    ASSERT_EQ(end, text + 1);
  }

  static inline std::string folder_;
  static inline bool switched_ = false;
};

TEST_F(CommaDecimalLocale, ShowCommandTextWithAPointIsANumber) {
  EXPECT_EQ(bridge::ShowCommandFrom(Variant(u"1.5")), 2);
  EXPECT_EQ(bridge::ShowCommandFrom(Variant(u"2.5")), 2);
  EXPECT_THROW(bridge::ShowCommandFrom(Variant(u"1,5")), bridge::ScriptCallError);
}

TEST_F(CommaDecimalLocale, EveryReaderTakesThePointAndNotTheComma) {
  EXPECT_EQ(ReadLooseDecimal(u"1.5"), 1.5);
  EXPECT_EQ(ReadDecimal(u"1.5"), 1.5);
  EXPECT_EQ(ReadPlainDecimal(u"3.50"), 3.5);
  EXPECT_EQ(ExportFuncFrom(Variant(u"1.5")), 1.5);
  EXPECT_EQ(ReadLooseDecimal(u"1,5"), std::nullopt);
  EXPECT_EQ(ReadPlainDecimal(u"1,5"), std::nullopt);
}

}  // namespace
}  // namespace vexlo
