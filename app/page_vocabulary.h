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

// Each enumerator names the word at its ordinal: a word added to one list and not the
// other, or out of order, fails the build here (and a switch without its case fails
// it in the switch, which builds with -Werror=switch).
template <typename Enum, size_t N>
constexpr bool NamedAt(const std::array<std::u16string_view, N>& names, Enum value, std::u16string_view name) {
  return static_cast<size_t>(value) < N && names[static_cast<size_t>(value)] == name;
}
static_assert(kQxFormVerbs.size() == static_cast<size_t>(TQxForm::del) + 1);
static_assert(NamedAt(kQxFormVerbs, TQxForm::move, u"move") && NamedAt(kQxFormVerbs, TQxForm::refresh, u"refresh") &&
              NamedAt(kQxFormVerbs, TQxForm::quit, u"quit") && NamedAt(kQxFormVerbs, TQxForm::focus, u"focus") &&
              NamedAt(kQxFormVerbs, TQxForm::max, u"max") && NamedAt(kQxFormVerbs, TQxForm::normal, u"normal") &&
              NamedAt(kQxFormVerbs, TQxForm::small, u"small") && NamedAt(kQxFormVerbs, TQxForm::min, u"min") &&
              NamedAt(kQxFormVerbs, TQxForm::pin, u"pin") && NamedAt(kQxFormVerbs, TQxForm::unpin, u"unpin") &&
              NamedAt(kQxFormVerbs, TQxForm::hook, u"hook") && NamedAt(kQxFormVerbs, TQxForm::unhook, u"unhook") &&
              NamedAt(kQxFormVerbs, TQxForm::run, u"run") && NamedAt(kQxFormVerbs, TQxForm::unrun, u"unrun") &&
              NamedAt(kQxFormVerbs, TQxForm::isrun, u"isrun") && NamedAt(kQxFormVerbs, TQxForm::resize, u"resize") &&
              NamedAt(kQxFormVerbs, TQxForm::unresize, u"unresize") &&
              NamedAt(kQxFormVerbs, TQxForm::default_, u"default") && NamedAt(kQxFormVerbs, TQxForm::cpu, u"cpu") &&
              NamedAt(kQxFormVerbs, TQxForm::CtrlC, u"CtrlC") && NamedAt(kQxFormVerbs, TQxForm::version, u"version") &&
              NamedAt(kQxFormVerbs, TQxForm::clear, u"clear") && NamedAt(kQxFormVerbs, TQxForm::notify, u"notify") &&
              NamedAt(kQxFormVerbs, TQxForm::mark, u"mark") && NamedAt(kQxFormVerbs, TQxForm::del, u"del"));
static_assert(kQxSetKeys.size() == static_cast<size_t>(TQxSet::hotKey) + 1);
static_assert(NamedAt(kQxSetKeys, TQxSet::target, u"target") && NamedAt(kQxSetKeys, TQxSet::mode, u"mode") &&
              NamedAt(kQxSetKeys, TQxSet::field, u"field") && NamedAt(kQxSetKeys, TQxSet::bounds, u"bounds") &&
              NamedAt(kQxSetKeys, TQxSet::hotKey, u"hotKey"));

// The ordinal of name among names, or nothing.
template <size_t N>
std::optional<size_t> Ordinal(const std::array<std::u16string_view, N>& names, std::u16string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (EqualsIgnoringAsciiCase(name, names[i])) return i;
  }
  return std::nullopt;
}

}  // namespace vexlo
