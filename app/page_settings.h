// The page's settings string `qx`: window sizes, colour, inset and corners, fields
// separated by ";".
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace vexlo {

// A colour as the settings string gives it: 00BBGGRR, FF000000 + a system colour
// index, or one of the two special values.
struct TColor {
  static constexpr uint32_t kNone = 0x1FFFFFFF;
  static constexpr uint32_t kDefault = 0x20000000;

  uint32_t value = 0;

  bool IsSystemColour() const { return (value & 0xFF000000u) == 0xFF000000u; }
  int SystemIndex() const { return static_cast<int>(value & 0xFF); }
  bool operator==(const TColor&) const = default;
};

// A colour field: a whole number, or a colour name such as clWhite or clBtnFace
// (ASCII case ignored). Throws PageSettingsError.
TColor ReadColour(std::u16string_view text);

class PageSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PageSettings {
  int32_t normalWidth = 0, normalHeight = 0;
  int32_t minWidth = 0, minHeight = 0;
  int32_t minLeftFromRight = 0;  // added to the screen width
  int32_t minTop = 0;
  TColor colour;
  int32_t border = 0;
  int32_t radius = 0;
  // Only when the string has more than ten fields.
  std::optional<int32_t> smallWidth, smallHeight;
};

// X11 keeps window positions and sizes in 16 bits: a number beyond them only makes
// the arithmetic on it overflow or the window system work for nothing.
inline constexpr int32_t kLargestWindowNumber = 32767;
inline constexpr int32_t kSmallestWindowNumber = -32768;
int32_t ClampToWindowSystem(int32_t number);

// Fields 1 to 9 are required and read strictly; throws PageSettingsError naming the
// field that is missing or wrong. Sizes, positions, inset and radius come back
// clamped to what the window system holds.
PageSettings ParsePageSettings(std::u16string_view settings);

}  // namespace vexlo
