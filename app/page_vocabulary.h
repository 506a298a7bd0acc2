// The page's words: QxForm verbs, QxSet keys and insert modes, each matched by
// ordinal (ASCII letters without regard to case, same length).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "services/text.h"

namespace vexlo {

inline constexpr std::array<std::u16string_view, 25> kQxFormVerbs = {
    u"move",   u"refresh", u"quit",   u"focus", u"max",     u"normal",  u"small", u"min",   u"pin",
    u"unpin",  u"hook",    u"unhook", u"run",   u"unrun",   u"isrun",   u"resize", u"unresize",
    u"default", u"cpu",    u"CtrlC",  u"version", u"clear", u"notify",  u"mark",  u"del"};

enum class TQxForm { move, refresh, quit, focus, max, normal, small, min, pin, unpin, hook, unhook, run, unrun,
                     isrun, resize, unresize, default_, cpu, CtrlC, version, clear, notify, mark, del };

inline constexpr std::array<std::u16string_view, 5> kQxSetKeys = {u"target", u"mode", u"field", u"bounds", u"hotKey"};

enum class TQxSet { target, mode, field, bounds, hotKey };

inline constexpr std::array<std::u16string_view, 3> kQxModes = {u"single", u"line", u"point"};

// The ordinal of name among names, or nothing.
template <size_t N>
std::optional<size_t> Ordinal(const std::array<std::u16string_view, N>& names, std::u16string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (EqualsIgnoringAsciiCase(name, names[i])) return i;
  }
  return std::nullopt;
}

}  // namespace vexlo
