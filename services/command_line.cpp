/*
 * Splits a command line by the Windows rules in a single left-to-right pass, keeping three pieces
 * of state: the argument being built, whether an argument has started, and whether a quote is
 * open. inArgument lets a bare "" still produce an empty argument.
 */
#include "services/command_line.h"

namespace vexlo {

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  std::u16string current;
  bool inArgument = false;
  bool quoted = false;
  size_t i = 0;
  while (i < line.size()) {
    const char16_t c = line[i];
    if (!quoted && (c == u' ' || c == u'\t')) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    inArgument = true;
    if (c == u'\\') {
      // Example: a, three backslashes, a quote, then b gives a\"b: the pair yields one backslash
      // and the odd one escapes the quote.
      size_t slashes = 0;
      while (i < line.size() && line[i] == u'\\') ++slashes, ++i;
      if (i < line.size() && line[i] == u'"') {
        current.append(slashes / 2, u'\\');
        if (slashes % 2 == 1) {
          current += u'"';
          ++i;
        }
      } else {
        current.append(slashes, u'\\');
      }
      continue;
    }
    if (c == u'"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
        current += u'"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

}  // namespace vexlo
