// SplitCommandLine: any line splits without fault, and arguments quoted the way
// Windows programs quote them come back exactly.
#include "fuzz/fuzz_input.h"
#include "services/command_line.h"

namespace {

// The usual quoting: backslashes are doubled only before a quote, quotes escaped.
std::u16string Quoted(const std::u16string& argument) {
  std::u16string line = u"\"";
  size_t slashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    if (c == u'"') {
      line.append(slashes * 2 + 1, u'\\');
    } else {
      line.append(slashes, u'\\');
    }
    slashes = 0;
    line += c;
  }
  line.append(slashes * 2, u'\\');
  return line + u"\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexlo;
  const std::string_view bytes = fuzz::BytesOf(data, size);
  for (const auto& argument : SplitCommandLine(fuzz::TextFrom(bytes))) {
    fuzz::Require(argument.size() <= size, "no argument is longer than its line");
  }

  const auto arguments = fuzz::TextsFrom(bytes);
  std::u16string line;
  for (const auto& argument : arguments) line += (line.empty() ? u"" : u" ") + Quoted(argument);
  fuzz::Require(SplitCommandLine(line) == arguments, "quoted arguments come back exactly");
  return 0;
}
