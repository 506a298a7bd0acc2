// The names of the settings the host itself keeps in the store, next to the ones the
// page keeps with QxReg. One list: a name written here and read there cannot drift.
#pragma once

#include <string_view>

namespace vexlo::setting_names {

inline constexpr std::u16string_view kOffset = u"offset";              // display mode and window rectangles
inline constexpr std::u16string_view kHotKey = u"hotKey";              // the two hotkey combinations
inline constexpr std::u16string_view kInsertTarget = u"insertTarget";  // kind,name,... of the target application
inline constexpr std::u16string_view kInsertMode = u"insertMode";      // single, line or point
inline constexpr std::u16string_view kInsertField = u"insertField";
inline constexpr std::u16string_view kAutostartPath = u"path";         // program,state of the autostart entry
inline constexpr std::u16string_view kPngFlash = u"PngFlash";          // the start-up picture's file name

}  // namespace vexlo::setting_names
