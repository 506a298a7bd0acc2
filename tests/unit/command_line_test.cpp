/*
 * Checks SplitCommandLine against the Windows splitting rules. Spaces and tabs separate arguments.
 * Double quotes group text and may open or close mid-word, and a doubled quote inside quotes is a
 * literal quote. An unclosed quote runs to the end. Single quotes and shell characters are plain
 * text.
 */
#include "services/command_line.h"

#include <gtest/gtest.h>

#include "services/text.h"

namespace vexlo {
namespace {

TEST(SplitCommandLine, ReadsParametersAsWindowsProgramsDo) {
  // Backslashes count only before a quote: three and a quote give one backslash and a literal
  // quote, while four give two backslashes and the quote opens a group.
  const std::pair<std::u16string, std::vector<std::u16string>> cases[] = {
      {u"", {}},
      {u"   \t ", {}},
      {u"one", {u"one"}},
      {u"  one \t two  ", {u"one", u"two"}},
      {u"John's report.xlsx", {u"John's", u"report.xlsx"}},
      {u"\"John's report.xlsx\"", {u"John's report.xlsx"}},
      {u"'two three'", {u"'two", u"three'"}},
      {u"one \"two three\"", {u"one", u"two three"}},
      {u"a\"b c\"d", {u"ab cd"}},
      {u"\"\"", {u""}},
      {u"a \"\" b", {u"a", u"", u"b"}},
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"\\\"quoted\\\"", {u"\"quoted\""}},
      {u"C:\\dir\\file.txt", {u"C:\\dir\\file.txt"}},
      {u"\"C:\\dir with space\\\\\"", {u"C:\\dir with space\\"}},
      {u"a\\\\\\\"b", {u"a\\\"b"}},
      {u"a\\\\\\\\\"b c\"", {u"a\\\\b c"}},
      {u"\"open end", {u"open end"}},
      {u"$HOME `id` *.txt ~ ;|&", {u"$HOME", u"`id`", u"*.txt", u"~", u";|&"}},
      {u"日本 語", {u"日本", u"語"}},
  };
  for (const auto& [line, arguments] : cases) EXPECT_EQ(SplitCommandLine(line), arguments) << ToUtf8(line);
}

}  // namespace
}  // namespace vexlo
