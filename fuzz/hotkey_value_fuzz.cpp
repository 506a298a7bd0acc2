// The stored hotKey value, "modifiers,key,modifiers,key": its fields read leniently,
// never throwing, as the sign and the leading digits up to the last one that fits in
// 32 bits (checked against a reading of its own), and a number's decimal text reads
// back as the number.
#include <limits>

#include "fuzz/fuzz_input.h"
#include "services/numbers.h"
#include "services/split_text.h"
#include "services/text.h"

namespace {

int64_t ExpectedReading(std::u16string_view field) {
  size_t i = 0;
  int sign = 1;
  if (!field.empty() && (field[0] == u'-' || field[0] == u'+')) {
    sign = field[0] == u'-' ? -1 : 1;
    ++i;
  }
  int64_t value = 0;
  for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
    const int64_t next = value * 10 + (field[i] - u'0');
    if (sign * next > std::numeric_limits<int32_t>::max() || sign * next < std::numeric_limits<int32_t>::min()) break;
    value = next;
  }
  return sign * value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  for (const auto& field : SplitText(fuzz::TextFrom(fuzz::BytesOf(data, size)), u",")) {
    const int32_t number = ReadLenientInt(field);
    fuzz::Require(number == ExpectedReading(field), "a field reads as its sign and leading digits that fit");
    fuzz::Require(ReadLenientInt(DecimalText(number)) == number, "a number's decimal text reads back");
  }
  return 0;
}
