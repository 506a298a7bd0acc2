/*
 * Converts the page's file-dialog texts to and from what a dialog needs. A filter string is split
 * into descriptions with their lists of patterns. A pattern is rewritten so that a case-sensitive
 * glob matches ASCII letters in either case. The chosen files are joined into one
 * semicolon-separated text, with quotes where needed. The three functions are independent and
 * share no state.
 */
#include "services/dialog_text.h"

#include "services/split_text.h"

namespace vexlo {

std::vector<FileFilter> ParseFileFilter(std::u16string_view filter) {
  const auto parts = SplitText(filter, u"|");
  std::vector<FileFilter> filters;
  // Parts are taken in pairs of description and patterns, and an unpaired last part is dropped.
  // Example: Text|*.txt;*.log gives one filter with two patterns.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    filters.push_back({parts[i], SplitText(parts[i + 1], u";")});
  }
  return filters;
}

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// These shift between the cases by the ASCII distance of 32; callers pass only letters.
char16_t Lower(char16_t c) { return c <= u'Z' ? c + 32 : c; }
char16_t Upper(char16_t c) { return c >= u'a' ? c - 32 : c; }

}  // namespace

std::u16string CaseInsensitivePattern(std::u16string_view pattern) {
  std::u16string glob;
  bool inClass = false;  // inside [...], where a letter only needs its other case added
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (inClass) {
      if (c == u']') {
        inClass = false;
        glob += c;
      } else if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
        const char16_t last = pattern[i + 2];
        glob += {c, u'-', last};
        if (IsAsciiLetter(c) && IsAsciiLetter(last) && (c == Lower(c)) == (last == Lower(last))) {
          const bool lower = c == Lower(c);
          glob += {lower ? Upper(c) : Lower(c), u'-', lower ? Upper(last) : Lower(last)};
        }
        i += 2;
      } else {
        glob += c;
        if (IsAsciiLetter(c)) glob += c == Lower(c) ? Upper(c) : Lower(c);
      }
      continue;
    }
    // A [ opens a class only when a ] follows at least two places later, which makes a ] right
    // after [ literal; otherwise the [ is an ordinary character.
    if (c == u'[' && pattern.find(u']', i + 2) != std::u16string_view::npos) {
      inClass = true;
      glob += c;
      if (i + 1 < pattern.size() && (pattern[i + 1] == u'!' || pattern[i + 1] == u'^' || pattern[i + 1] == u']')) {
        glob += pattern[++i];
      }
      continue;
    }
    // Outside a class each letter becomes a class of both its cases: txt gives [tT][xX][tT].
    if (IsAsciiLetter(c)) {
      glob += u'[';
      glob += Lower(c);
      glob += Upper(c);
      glob += u']';
    } else {
      glob += c;
    }
  }
  return glob;
}

namespace {

bool NeedsQuotes(std::u16string_view path) {
  for (char16_t c : path) {
    if (c > 0xFF) continue;  // only the first 256 characters are looked at
    if (c == u' ' || (c >= 0x01 && c <= 0x1F) || c == u'"' || c == u';') return true;
  }
  return false;
}

}  // namespace

std::u16string JoinChosenFiles(const std::vector<std::u16string>& paths) {
  std::u16string joined;
  for (const auto& path : paths) {
    if (!joined.empty()) joined += u';';
    // A path containing ; must be quoted, because ; separates the paths; inside the quotes each
    // quote is doubled.
    if (!NeedsQuotes(path)) {
      joined += path;
      continue;
    }
    joined += u'"';
    for (char16_t c : path) {
      if (c == u'"') joined += u'"';
      joined += c;
    }
    joined += u'"';
  }
  return joined;
}

}  // namespace vexlo
