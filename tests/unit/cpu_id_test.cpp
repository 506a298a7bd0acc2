/*
 * Checks that CpuIdText prints each of four values as a signed 32-bit number with no separator, so
 * 0x80000000 becomes -2147483648. It also checks that GetCpuId gives four such numbers on x86 and
 * 0 elsewhere.
 */
#include "services/cpu_id.h"

#include <gtest/gtest.h>

#include <regex>

#include "services/text.h"

namespace vexlo {
namespace {

TEST(CpuId, FourSignedNumbersWithoutSeparators) {
  EXPECT_EQ(CpuIdText(12, 345, 6, static_cast<unsigned>(-78)), u"123456-78");
  EXPECT_EQ(CpuIdText(0x80000000u, 1, 0, 0), u"-2147483648100");
  EXPECT_EQ(CpuIdText(0, 0, 0, 0), u"0000");
}

TEST(CpuId, ThisProcessorAnswers) {
  const std::string id = ToUtf8(GetCpuId());
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_TRUE(std::regex_match(id, std::regex("(-?[0-9]+){4}"))) << id;
  EXPECT_NE(id, "0");
#else
  EXPECT_EQ(id, "0");
#endif
}

}  // namespace
}  // namespace vexlo
