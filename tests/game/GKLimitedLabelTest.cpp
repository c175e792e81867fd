// Shortening names to a width by whole characters.
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "floe/nodes/Label.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"

namespace {

// Checks how a name is shortened to a pixel width: the result must be the untouched name when it
// fits, otherwise a prefix of whole characters plus three dots, or the empty text when there is no
// room. One function walks the UTF-8 bytes to prove that no character was split; the other
// measures text in the same font, so the limits come from real widths.
bool isWholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE5 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 matches no case and gives 0.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

float widthOf(const std::string& text, float size) {
  return floe::Label::createWithSystemFont(text, DEFAULT_FONT_NAME, size)->getContentSize().width;
}

class GKLimitedLabelTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
  }
  GKGameHelper* helper() { return GKGameHelper::GetInstance(); }
};

TEST_F(GKLimitedLabelTest, NamesAreCutByWholeCharactersWithDots) {
  // Only ASCII and three-byte Chinese characters, so the step to the next character further down
  // can be 1 or 3 bytes.
  const std::string names[] = {"张三李四王五赵六钱七孙八", "QuillBox玩家一号二号三号", "Alexander the Great"};
  for (const std::string& name : names) {
    const float full = widthOf(name, 28);
    ASSERT_GT(full, 0);
    EXPECT_EQ(helper()->getLimitedLabel(name, full + 1, 28), name);
    const float limit = full * 0.6f;
    const std::string cut = helper()->getLimitedLabel(name, limit, 28);
    SCOPED_TRACE(name + " -> " + cut);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    const std::string kept = cut.substr(0, cut.size() - 3);
    EXPECT_TRUE(isWholeUtf8(kept));
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
    EXPECT_LE(widthOf(cut, 28), limit);
    // The longest cut that fits: one more character would not.
    const size_t next = kept.size() + (static_cast<unsigned char>(name[kept.size()]) < 0x80 ? 1 : 3);
    EXPECT_GT(widthOf(name.substr(0, next) + "...", 28), limit);
  }
}

TEST_F(GKLimitedLabelTest, NoRoomGivesTheEmptyText) {
  for (const char* text : {"张三", "abc", ""}) {
    EXPECT_EQ(helper()->getLimitedLabel(text, 0, 28), "") << text;
    EXPECT_EQ(helper()->getLimitedLabel(text, -5, 28), "") << text;
  }
  EXPECT_EQ(helper()->getLimitedLabel("张三李四王五赵六", 2, 28), "");
}

}  // namespace
