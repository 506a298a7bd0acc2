/*
 * Converts a Variant to a number or to the text a text parameter receives. FromNumber keeps
 * integral values that fit 32 bits as Int32, AsNumber turns the numeric kinds back into a double,
 * and TextForm sends all three through NumberText, which lays out shortest round-trip digits the
 * way script's Number toString does.
 */
#include "variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vexlo {

Variant Variant::FromNumber(double number) {
  // NaN fails the trunc test and infinities fail the range test; 3.0 becomes Int32 3, 2147483648.0
  // stays double, and -0.0 becomes Int32 0.
  if (std::trunc(number) == number && number >= INT32_MIN && number <= INT32_MAX) {
    return Variant(static_cast<int32_t>(number));
  }
  return Variant(number);
}

double Variant::AsNumber() const {
  switch (kind()) {
    case Kind::Int32:
      return AsInt();
    case Kind::Double:
      return AsDouble();
    case Kind::Currency:
      // 15000 ten-thousandths gives 1.5.
      return static_cast<double>(AsCurrencyTenThousandths()) / 10000.0;
    default:
      throw std::bad_variant_access();
  }
}

std::u16string NumberText(double number) {
  if (std::isnan(number)) return u"NaN";
  if (std::isinf(number)) return number < 0 ? u"-Infinity" : u"Infinity";
  if (number == 0) return u"0";
  std::u16string out;
  if (number < 0) {
    out = u"-";
    number = -number;
  }
  // Shortest round-trip digits in scientific form "d.ddde+X", then laid out the way
  // script's Number toString does.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  const std::string scientific(buffer, result.ptr);
  const size_t e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // atoi accepts the sign, so "e+00" gives 0 and "e-03" gives -3.
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // position of the decimal point after the first n digits
  std::string text;
  // 123 gives digits "123" and n = 3, so no zeros are added; 1e20 gives "1" and n = 21, so twenty
  // zeros follow.
  if (k <= n && n <= 21) {
    text = digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    text = digits.substr(0, n) + "." + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    text = "0." + std::string(-n, '0') + digits;
  } else {
    text = digits.substr(0, 1);
    if (k > 1) text += "." + digits.substr(1);
    text += n - 1 >= 0 ? "e+" : "e-";
    text += std::to_string(std::abs(n - 1));
  }
  out.append(text.begin(), text.end());
  return out;
}

std::u16string Variant::TextForm() const {
  switch (kind()) {
    case Kind::Empty:
    case Kind::ParamNotFound:
      return u"";
    case Kind::Null:
      return u"null";
    case Kind::Boolean:
      return AsBool() ? u"true" : u"false";
    case Kind::Int32:
    case Kind::Double:
    case Kind::Currency:
      return NumberText(AsNumber());
    case Kind::Text:
      return AsText();
    case Kind::Object:
      return AsObjectText();
  }
  return u"";
}

}  // namespace vexlo
