// List splitting and conversions the store and the screens rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommaLocale.h"
#include "store/GKToolString.h"

namespace {

// Checks the string helpers by value: splitting, replacing, and conversion between text, bytes and
// vectors. DivideStringBy and replace_all change the string they are given, so the tests hand them
// named variables and look at those afterwards.
TEST(GKToolStringTest, DivideStringByKeepsEmptyPiecesAndLeavesTheSeparatorAppended) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"", {""}},
      {"5", {"5"}},
      {"12,40,7", {"12", "40", "7"}},
      {"7,", {"7", ""}},
  };
  for (const Case& c : cases) {
    // The split works on a copy because it alters its argument: "7," gives the pieces "7" and ""
    // and comes back as "7,,".
    std::string text = c.text;
    EXPECT_EQ(GKToolString::DivideStringBy(text, ","), c.pieces) << c.text;
    EXPECT_EQ(text, c.text + ",");
  }
  std::string multi = "a::b";
  EXPECT_EQ(GKToolString::DivideStringBy(multi, "::"), (std::vector<std::string>{"a", "b"}));
}

TEST(GKToolStringTest, ReplaceAllEndsEvenWhenTheReplacementHoldsTheSearchedText) {
  std::string text = "a\\nb\\nc";
  GKToolString::replace_all(text, "\\n", "\n");
  EXPECT_EQ(text, "a\nb\nc");
  std::string growing = "xax";
  // The result "xaax" still contains "a", so replacing until no match is left would never end.
  GKToolString::replace_all(growing, "a", "aa");
  EXPECT_EQ(growing, "xaax");
  std::string aba = "aaa";
  GKToolString::replace_all(aba, "aa", "b");  // rescans from the start: "ba"
  EXPECT_EQ(aba, "ba");
}

TEST(GKToolStringTest, BytesAndVectorsConvertExactly) {
  // The explicit length keeps the bytes after the embedded zero, where a plain C string would end
  // after "a".
  const std::string withZero("a\0b\xff", 4);
  const auto bytes = GKToolString::changeStringToVectorChar(withZero);
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(GKToolString::changVectorCharToString(bytes), withZero);

  EXPECT_FLOAT_EQ(GKToolString::ChangeStringToVec("12.5,-3").x, 12.5f);
  EXPECT_FLOAT_EQ(GKToolString::ChangeStringToVec("12.5,-3").y, -3.f);
  // Without a comma the number is not taken as x either: "7" gives 0.
  EXPECT_EQ(GKToolString::ChangeStringToVec("7").x, 0.f);
  const floe::Vec2 back =
      GKToolString::changeValueMapToVec(GKToolString::changeVecToValueMap(floe::Vec2(1.25f, 9.f)));
  EXPECT_FLOAT_EQ(back.x, 1.25f);
  EXPECT_FLOAT_EQ(back.y, 9.f);
}

TEST(GKToolStringTest, NumbersParseTheSameUnderACommaLocale) {
  shell_test::CommaLocale comma;
  // Under such a locale, C parsing that follows the locale stops at the point and would turn "1.5"
  // into 1.
  if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
  EXPECT_FLOAT_EQ(GKToolString::ChangeStringToVec("1.5,2.25").x, 1.5f);
  EXPECT_FLOAT_EQ(GKToolString::ChangeStringToVec("1.5,2.25").y, 2.25f);
}

}  // namespace
