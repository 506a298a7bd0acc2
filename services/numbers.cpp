/*
 * Implements the number-reading rules that numbers.h declares. The two integer readers walk the
 * UTF-16 units themselves. The decimal readers first narrow the text to ASCII with Ascii and then
 * hand it to std::from_chars through WholeText, which accepts a parse only when it uses up every
 * character. ReadPlainDecimal screens a cell's shape before it calls ReadDecimal. No state is
 * shared between the functions.
 */
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "text.h"

namespace vexlo {
namespace {

// Gives the value of one hexadecimal digit in either letter case, or -1. Callers compare the
// result against their base, so a decimal reading refuses 'a' to 'f' here too.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// from_chars reads bytes: a text with anything past ASCII is no number under any rule.
std::optional<std::string> Ascii(std::u16string_view text) {
  std::string ascii;
  ascii.reserve(text.size());
  for (char16_t c : text) {
    if (c > 0x7F) return std::nullopt;
    ascii += static_cast<char>(c);
  }
  return ascii;
}

// Format is either empty, for from_chars' default form, or one chars_format. An empty range, a
// failed parse, an out-of-range value or characters left after the number all give nothing.
template <typename Number, typename... Format>
std::optional<Number> WholeText(const char* first, const char* last, Format... format) {
  Number value{};
  const auto [end, error] = std::from_chars(first, last, value, format...);
  if (first == last || error != std::errc() || end != last) return std::nullopt;
  return value;
}

[[noreturn]] void NotAWholeNumber(std::u16string_view text) {
  throw NumberFormatError("\"" + ToUtf8(text) + "\" is not a whole number");
}

}  // namespace

// The sign is read before the prefix, so "-$10" is base 16 with magnitude 16 and becomes -16 in
// the decimal path below. "$-10" is refused because '-' is not a digit.
int32_t ReadStrictInt(std::u16string_view text) {
  std::u16string_view rest = text;
  bool negative = false;
  if (!rest.empty() && (rest[0] == u'-' || rest[0] == u'+')) {
    negative = rest[0] == u'-';
    rest.remove_prefix(1);
  }
  int base = 10;
  if (!rest.empty() && rest[0] == u'$') {
    base = 16;
    rest.remove_prefix(1);
  } else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
    base = 16;
    rest.remove_prefix(2);
  }
  if (rest.empty()) NotAWholeNumber(text);
  int64_t magnitude = 0;
  for (char16_t c : rest) {
    const int digit = HexDigit(c);
    if (digit < 0 || digit >= base) NotAWholeNumber(text);
    magnitude = magnitude * base + digit;
    // Checked after every digit, this stops the accumulation long before int64 could overflow.
    // Values up to 2^32 still reach the range checks below, which decide the result.
    if (magnitude > int64_t{1} << 32) NotAWholeNumber(text);
  }
  // Hexadecimal is a 32-bit pattern: $FFFFFFFF is -1, as a colour or a mask is written.
  if (base == 16 && !negative && magnitude <= 0xFFFFFFFF) {
    // "$80000000" gives -2147483648 here, through the unsigned 32-bit pattern.
    return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
  }
  // Negative hexadecimal and all decimal text end up here. "-$FFFFFFFF" and "2147483648" both fail
  // the int32 range check.
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    NotAWholeNumber(text);
  }
  return static_cast<int32_t>(value);
}

// "12abc" gives 12 and "abc" gives 0. For "99999999999" the tenth digit would pass the limit, so
// the loop stops at 999999999.
int32_t ReadLenientInt(std::u16string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const int64_t next = value * 10 + (text[i] - u'0');
    // A negative number may reach one past INT32_MAX, so "-2147483648" is read whole and still
    // fits when it is negated.
    if (next > int64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0)) break;
    value = next;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::optional<int32_t> ReadDecimalInt(std::u16string_view text) {
  const std::optional<std::string> ascii = Ascii(text);
  if (!ascii) return std::nullopt;
  const char* first = ascii->data();
  const char* last = first + ascii->size();
  // from_chars accepts a leading '-' but not a '+', so the '+' is stripped by hand. Without the
  // check below, "+-5" would then pass as -5.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return std::nullopt;  // one sign only
  }
  return WholeText<int32_t>(first, last);
}

std::optional<double> ReadDecimal(std::u16string_view text) {
  const std::optional<std::string> ascii = Ascii(text);
  if (!ascii) return std::nullopt;
  return WholeText<double>(ascii->data(), ascii->data() + ascii->size());
}

// The sign is taken by hand so that the hexadecimal parse, which takes no sign and no "0x", sees
// only the magnitude. "-0x1.8p1" gives -3. Leading white space is skipped (space, and '\t' through
// '\r'), but trailing space makes the text no number.
std::optional<double> ReadLooseDecimal(std::u16string_view text) {
  const std::optional<std::string> ascii = Ascii(text);
  if (!ascii) return std::nullopt;
  const char* first = ascii->data();
  const char* last = first + ascii->size();
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (first != last && isSpace(*first)) ++first;
  bool negative = false;
  if (first != last && (*first == '+' || *first == '-')) {
    negative = *first == '-';
    ++first;
  }
  // A second sign is no number; from_chars would take a "-" that the C library refuses.
  if (first != last && (*first == '+' || *first == '-')) return std::nullopt;
  std::optional<double> magnitude;
  // At least one character must follow "0x". A bare "0x" goes to the decimal parse, which stops at
  // 'x' and so gives nothing.
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    magnitude = WholeText<double>(first + 2, last, std::chars_format::hex);
  } else {
    magnitude = WholeText<double>(first, last);
  }
  if (!magnitude) return std::nullopt;
  return negative ? -*magnitude : *magnitude;
}

// The character screen refuses "1.2.3" (two points), "-" (no digit) and "5-" (a '-' not in first
// place) before ReadDecimal sees them.
std::optional<double> ReadPlainDecimal(std::u16string_view text) {
  constexpr size_t kLongestCell = 64;
  if (text.empty() || text.size() > kLongestCell) return std::nullopt;
  size_t digits = 0, points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') ++digits;
    else if (c == u'.') ++points;
    else if (c != u'-' || i != 0) return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  return ReadDecimal(text);
}

// -2.5 has floor -3, fraction 0.5, and fmod(-3, 2) is -1, which is odd, so it rounds up to -2. The
// fraction is measured from the floor, so negative values round the same way.
int32_t RoundHalfEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  double rounded = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  return static_cast<int32_t>(rounded);
}

}  // namespace vexlo
