/*
 * Shifts UTF-16 units by a fixed amount modulo 65536, either up to the first NUL or through the
 * whole text. TextChecksum sums the units for the stored record's check.
 */
#include "scramble.h"

namespace vexlo {
namespace {

// The additive inverse of the shift modulo 2^16. A unit plus kScrambleShift plus kUnshift gains
// exactly 0x10000, which the char16_t cast wraps away.
constexpr char16_t kUnshift = static_cast<char16_t>(0x10000 - kScrambleShift);

std::u16string ShiftUntilNul(std::u16string_view text, char16_t shift) {
  std::u16string out(text);
  for (auto& unit : out) {
    // The NUL itself and every unit after it keep their values.
    if (unit == 0) break;
    unit = static_cast<char16_t>(unit + shift);
  }
  return out;
}

std::u16string ShiftEveryUnit(std::u16string_view text, char16_t shift) {
  std::u16string out(text);
  for (auto& unit : out) unit = static_cast<char16_t>(unit + shift);
  return out;
}

}  // namespace

std::u16string ScrambleText(std::u16string_view text) { return ShiftUntilNul(text, kScrambleShift); }

std::u16string UnscrambleText(std::u16string_view text) { return ShiftUntilNul(text, kUnshift); }

std::u16string ScrambleEveryUnit(std::u16string_view text) { return ShiftEveryUnit(text, kScrambleShift); }

std::u16string UnscrambleEveryUnit(std::u16string_view text) { return ShiftEveryUnit(text, kUnshift); }

int32_t TextChecksum(std::u16string_view text) {
  uint32_t sum = 0;  // unsigned arithmetic wraps exactly as two's complement does
  for (char16_t unit : text) sum += unit;
  return static_cast<int32_t>(sum);
}

}  // namespace vexlo
