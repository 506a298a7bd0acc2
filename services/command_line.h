// Parameters written as a Windows command line, split into arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// Splits by the rules Windows programs read their command line with: spaces and tabs
// separate arguments; double quotes group (and "" inside quotes is one quote);
// backslashes are ordinary except before a double quote, where each pair gives one
// backslash and an odd one escapes the quote. An apostrophe is an ordinary character.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

}  // namespace vexlo
