/*
 * Checks SplitText, which cuts text at each exact, case-sensitive, non-overlapping occurrence of
 * the delimiter. Empty text gives no pieces, one trailing delimiter adds no empty piece, and an
 * empty delimiter returns the whole text.
 */
#include "services/split_text.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

using Pieces = std::vector<std::u16string>;

// ";;" gives two empty pieces because only the final delimiter is dropped, and "aAa" on "a" gives
// "" and "A" since its last "a" is trailing.
TEST(SplitText, FollowsTheListRules) {
  const struct {
    std::u16string text, delimiter;
    Pieces pieces;
  } cases[] = {
      {u"", u";", {}},
      {u"a", u";", {u"a"}},
      {u"a;b", u";", {u"a", u"b"}},
      {u"a;;b", u";", {u"a", u"", u"b"}},
      {u";a", u";", {u"", u"a"}},
      {u"a;", u";", {u"a"}},
      {u";", u";", {u""}},
      {u";;", u";", {u"", u""}},
      {u"x#-#-#12", u"#-#-#", {u"x", u"12"}},
      {u"abc", u"", {u"abc"}},
      {u"a#-#-#-#-#b", u"#-#-#", {u"a", u"-#-#b"}},  // occurrences do not overlap
      {u"aAa", u"a", {u"", u"A"}},                  // exact, case-sensitive units
      {u"800;600;60;200;-80;150;clWhite;2;10;320;560", u";",
       {u"800", u"600", u"60", u"200", u"-80", u"150", u"clWhite", u"2", u"10", u"320", u"560"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitText(c.text, c.delimiter), c.pieces);
}

}  // namespace
}  // namespace vexlo
