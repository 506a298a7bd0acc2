// Numbers read from text come in two strengths, and geometry halvings round
// halves to the even neighbour.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace vexlo {

class NumberFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A whole number for the page's settings string and the bounds key: an optional
// sign, then decimal digits, or hexadecimal digits after "$" or "0x". Anything else,
// or a value outside 32 bits, throws NumberFormatError.
int32_t ReadStrictInt(std::u16string_view text);

// For stored values and the target kind: an optional sign and the leading digits;
// an empty or non-numeric text is 0, trailing characters are dropped, a value past
// 32 bits stops at the last digit that fits. Never throws.
int32_t ReadLenientInt(std::u16string_view text);

// Nearest integer, an exact half to the even neighbour (626.5 -> 626, 349.5 -> 350).
int32_t RoundHalfEven(double value);

}  // namespace vexlo
