/*
 * Converts page text between UTF-16 units and UTF-8 bytes, compares and upper-cases it unit by
 * unit, and writes integers as UTF-16 digits. ToUtf8 walks the units, joins a valid high/low pair
 * into one code point and treats any other surrogate as LoneSurrogates asks. FromUtf8 decodes one
 * sequence per step, checks it, and throws TextError naming the lead byte's offset. Both
 * directions share the two append helpers below. The casing and comparison helpers keep no state
 * and map each unit on its own, so units above the tables come back as they were.
 */
#include "text.h"

#include <string>

namespace vexlo {
namespace {

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Picks 1 to 4 bytes by range: the lead byte carries the top bits and each continuation byte
// carries six bits; U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // U+1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

}  // namespace

std::string ToUtf8(std::u16string_view text, LoneSurrogates lone) {
  std::string out;
  // A lower bound only: every unit gives at least one byte.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    // D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the ++i skips the low unit
    // already used.
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      // With Wtf8 the unit goes through the three-byte branch of AppendUtf8 as if it were a code
      // point.
      AppendUtf8(out, lone == LoneSurrogates::Wtf8 ? u : U'\uFFFD');
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view bytes, LoneSurrogates lone) {
  std::u16string out;
  // An upper bound: no sequence yields more units than it has bytes.
  out.reserve(bytes.size());
  size_t i = 0;
  // The lambda captures i by reference, so the message names the lead byte of the failing
  // sequence.
  auto fail = [&](const char* what) {
    throw TextError(std::string(what) + " at byte " + std::to_string(i));
  };
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      extra = 0;
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      fail("malformed UTF-8");
    }
    // For example, E2 82 at the end of input gives i + 2 == size and is rejected before it is
    // read.
    if (i + extra >= bytes.size() && extra > 0) fail("truncated UTF-8");
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(bytes[i + k]);
      if ((cont & 0xC0) != 0x80) fail("malformed UTF-8");
      cp = (cp << 6) | (cont & 0x3F);
    }
    // E0 80 80 decodes to 0 and is rejected here.
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF) fail("malformed UTF-8");
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A high unit already at the end of out plus this low unit would be a pair that should have
      // been one four-byte sequence.
      const bool pairsWithPrevious = IsLowSurrogate(cp) && !out.empty() && IsHighSurrogate(out.back());
      if (lone != LoneSurrogates::Wtf8 || pairsWithPrevious) fail("encoded surrogate in UTF-8");
    }
    AppendUtf16(out, cp);
    i += extra + 1;
  }
  return out;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

namespace {

// Maps one unit; anything outside the listed ranges, including 0xDF and every surrogate, is
// returned unchanged.
char16_t UpperCaseUnit(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c < 0xE0) return c;
  if (c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A alternates upper/lower, with a change of parity at U+0139.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
      // Here the even unit is the capital, so U+0101 gives U+0100.
      return c & 1 ? c - 1 : c;
    }
    // Past the parity change the odd unit is the capital: U+013A gives U+0139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c & 1 ? c : c - 1;
    return c == 0x131 ? u'I' : c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
  if (c == 0x3C2) return 0x3A3;  // final sigma
  // U+03AD less 37 gives U+0388; U+03AC needs its own value.
  if (c >= 0x3AC && c <= 0x3AF) return c == 0x3AC ? 0x386 : c - 37;
  if (c >= 0x3CC && c <= 0x3CE) return c == 0x3CC ? 0x38C : c - 63;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  // U+0450–U+045F map to U+0400–U+040F.
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  // U+0482–U+0489 are left out because they are not letter pairs.
  if (c >= 0x460 && c <= 0x4FF && !(c >= 0x482 && c <= 0x489)) {
    if (c == 0x4CF) return 0x4C0;
    if (c >= 0x4C1 && c <= 0x4CE) return c & 1 ? c : c - 1;
    return c & 1 ? c - 1 : c;
  }
  return c;
}

}  // namespace

std::u16string UpperCaseForComparison(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = UpperCaseUnit(c);
  return out;
}

std::u16string DecimalText(long long value) {
  const std::string digits = std::to_string(value);
  // The ASCII characters of to_string widen unit for unit: -42 becomes u"-42".
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace vexlo
