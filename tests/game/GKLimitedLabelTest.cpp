// Shortening names to a width by whole characters.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ShellFixture.h"
#include "support/BuildSpeed.h"
#include "floe/nodes/Label.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"

namespace {

// Checks the lead byte of each character and then the bytes it calls for. The empty text passes.
bool isWholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 冰 begins with 0xE5, and 0xE5 >> 4 is 14, so 3
    // bytes. A continuation byte in this place gives 0, which fails.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Also catches a last character whose bytes run past the end, as a cut in its middle would
    // leave.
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

// The cut as it was first made: one character off the end at a time, measured again each time.
std::string cutOneByOne(const std::string& text, float maxWidth, float fontSize) {
  if (maxWidth <= 0) return "";
  floe::Label* label = floe::Label::createWithSystemFont(text, DEFAULT_FONT_NAME, fontSize);
  if (label->getContentSize().width <= maxWidth) return text;
  size_t keep = text.size();
  while (keep > 0) {
    // Steps back over continuation bytes to a lead byte, so a character goes as a whole: "a冰"
    // falls from 4 bytes to 1.
    do {
      --keep;
    } while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80);
    label->setString(text.substr(0, keep) + "...");
    const float width = label->getContentSize().width;
    // The dots alone are tried last, at keep = 0. If even they are too wide, the result is empty.
    if (width > 0 && width <= maxWidth) return label->getString();
  }
  return "";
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
  const std::string names[] = {"张三李四王五赵六钱七孙八", "QuillBox玩家一号二号三号", "Alexander the Great"};
  for (const std::string& name : names) {
    const float full = widthOf(name, 28);
    ASSERT_GT(full, 0);
    // With a unit to spare the name comes back unchanged, without dots.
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
    // The next character is taken as 1 byte or 3, which holds for these names of ASCII and
    // Chinese.
    EXPECT_GT(widthOf(name.substr(0, next) + "...", 28), limit);
  }
}

TEST_F(GKLimitedLabelTest, TheCutIsTheOneTheCharacterByCharacterLoopFinds) {
  // The run of narrow letters before wide ones puts the cut far from where an average letter width
  // would place it.
  const std::string names[] = {"张三李四王五赵六钱七孙八", "QuillBox玩家一号二号三号", "Alexander the Great",
                               "iiiiiiiiiiWWWWWWWWWW", "a", "冰"};
  for (const std::string& name : names) {
    const float full = widthOf(name, 28);
    for (float share : {0.f, 0.05f, 0.2f, 0.35f, 0.5f, 0.75f, 0.99f, 1.f, 1.5f}) {
      // Share 0 becomes a limit of 10, because no room at all has its own test.
      const float limit = full * share + (share == 0.f ? 10.f : 0.f);
      EXPECT_EQ(helper()->getLimitedLabel(name, limit, 28), cutOneByOne(name, limit, 28))
          << name << " in " << limit;
    }
  }
}

// The slow loop, used for comparison, gets only the first 120 bytes: 24 whole repeats of the
// 5-byte "Ab冰", so it starts from unbroken characters.
TEST_F(GKLimitedLabelTest, AVeryLongNameIsCutQuicklyAtTheSamePlace) {
  std::string name;
  for (int i = 0; i < 2500; ++i) name += "Ab冰";  // 7,500 characters ...
  name += std::string(2500, 'z');                // ... and 2,500 more: 10,000
  const auto started = std::chrono::steady_clock::now();
  const std::string cut = helper()->getLimitedLabel(name, 260, 28);
  // The time limit grows by the build's slowdown factor, so slower builds are not failed for their
  // speed.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 0.2 * floe_test::kBuildSlowdown);
  // The cut lies within the first few dozen characters, where the old loop would have found it.
  EXPECT_EQ(cut, cutOneByOne(name.substr(0, 120), 260, 28));
  EXPECT_LE(widthOf(cut, 28), 260);
}

TEST_F(GKLimitedLabelTest, NoRoomGivesTheEmptyText) {
  for (const char* text : {"张三", "abc", ""}) {
    EXPECT_EQ(helper()->getLimitedLabel(text, 0, 28), "") << text;
    EXPECT_EQ(helper()->getLimitedLabel(text, -5, 28), "") << text;
  }
  // Here there is some room, but 2 units do not hold even the dots.
  EXPECT_EQ(helper()->getLimitedLabel("张三李四王五赵六", 2, 28), "");
}

}  // namespace
