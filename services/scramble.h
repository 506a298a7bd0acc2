// The obfuscation of the store and of the page's data files: units move by one fixed
// shift. It hides text from a casual look; it is not encryption.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vexlo {

inline constexpr char16_t kScrambleShift = VEXLO_SCRAMBLE_SHIFT;

static_assert(kScrambleShift != 0, "the scramble shift must move every unit");
static_assert(
    [] {
      // The store writes "#", "-" and digits itself; none of them may become NUL.
      for (char16_t c : std::u16string_view(u"#-0123456789")) {
        if (static_cast<char16_t>(c + kScrambleShift) == 0) return false;
      }
      return true;
    }(),
    "the scramble shift must not turn '#', '-' or a digit into NUL");

// The data files' form: every unit before the first NUL moves, the rest stays.
std::u16string ScrambleText(std::u16string_view text);
std::u16string UnscrambleText(std::u16string_view text);

// The store's form: every unit moves, a NUL included, so that any text survives. For a
// text without NUL this is the data files' form.
std::u16string ScrambleEveryUnit(std::u16string_view text);
std::u16string UnscrambleEveryUnit(std::u16string_view text);

// Sum of every unit (a NUL counts as nothing and does not end the text), as unsigned
// 16-bit numbers, wrapping in a signed 32-bit accumulator.
int32_t TextChecksum(std::u16string_view text);

}  // namespace vexlo
