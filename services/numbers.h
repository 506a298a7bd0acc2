// Every rule for reading a number out of text lives here. They differ on purpose
// (each matches what its caller's users have always typed), but none depends on the
// process locale: all read with std::from_chars, so "1.5" is one and a half even
// after the toolkit has switched the process to a comma-decimal locale.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "services/variant.h"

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

// The whole text as a decimal whole number: an optional "+" or "-", then digits
// and nothing else; nothing when it is not one or does not fit 32 bits.
std::optional<int32_t> ReadDecimalInt(std::u16string_view text);

// The whole text as a number written the programmer's way: an optional "-", digits
// with an optional "." fraction and "e" exponent, or "inf" / "nan". No "+", no
// spaces, no thousands separators; nothing when it is anything else.
std::optional<double> ReadDecimal(std::u16string_view text);

// As the C library reads a number: leading white space, an optional sign, then a
// decimal as ReadDecimal or a hexadecimal fraction after "0x" ("0x1.8p1" is 3); the
// rest of the text must be empty. Always with "." as the decimal point.
std::optional<double> ReadLooseDecimal(std::u16string_view text);

// A table cell that a spreadsheet should hold as a number: digits with at most one
// ".", an optional leading "-", at least one digit, at most 64 characters. No
// exponent, no sign "+", no spaces: "1e3" or "+5" stay text as typed.
std::optional<double> ReadPlainDecimal(std::u16string_view text);

// A page's argument that stands for a number: undefined is 0, a Boolean -1 or 0, a
// number itself, a text what readText makes of it. Nothing for null, an object, or a
// text readText refuses.
template <typename ReadText>
std::optional<double> NumberArgument(const Variant& value, ReadText readText) {
  switch (value.kind()) {
    case Variant::Kind::Empty:
      return 0;
    case Variant::Kind::Boolean:
      return value.AsBool() ? -1 : 0;
    case Variant::Kind::Int32:
    case Variant::Kind::Double:
    case Variant::Kind::Currency:
      return value.AsNumber();
    case Variant::Kind::Text:
      return readText(std::u16string_view(value.AsText()));
    default:
      return std::nullopt;
  }
}

// Nearest integer, an exact half to the even neighbour (626.5 -> 626, 349.5 -> 350).
int32_t RoundHalfEven(double value);

}  // namespace vexlo
