// Page texts are UTF-16, counted in UTF-16 units; these helpers convert them at the
// edges of the program (files, the command line, the OS) and compare them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vexlo {

class TextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What to do with a lone surrogate unit, which has no UTF-8 form.
enum class LoneSurrogates {
  Replace,  // write U+FFFD: for text shown to a person
  Wtf8,     // write the unit's generalized UTF-8 form: for files that must round-trip
};

std::string ToUtf8(std::u16string_view text, LoneSurrogates lone = LoneSurrogates::Replace);

// Throws TextError on malformed input. Encoded surrogates are accepted only with
// LoneSurrogates::Wtf8, and only where they do not form a pair (a pair is written
// as one four-byte sequence).
std::u16string FromUtf8(std::string_view bytes, LoneSurrogates lone = LoneSurrogates::Replace);

// ASCII letters compared without regard to case, everything else exactly, lengths equal.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

// Upper-cases the letters of the Latin, Greek and Cyrillic blocks, so that two names
// that differ only in case map to the same key (store value names compare this way).
std::u16string UpperCaseForComparison(std::u16string_view text);

// Decimal text of an integer, ASCII digits, "-" for negatives.
std::u16string DecimalText(long long value);

}  // namespace vexlo
