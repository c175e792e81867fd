// Labels: measured size, line breaking (Latin at spaces, Chinese between characters, "\n"),
// glyphs drawn off-screen, font fallback and the system font map, drawing only on change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "floe/core/Director.h"
#include "floe/nodes/Label.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/render/Texture2D.h"
#include "support/LogCapture.h"
#include "support/ScopedTempDir.h"
#include "support/StraightPixels.h"

namespace floe {
namespace {

// Both fonts have to exist on the machine that runs the tests: SetUp only links to them, so labels
// normally report a path inside the asset root. The fallback test is the one place that expects
// kWqy itself.
const char* const kWqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The bounds start inverted, so the first inked pixel sets both ends. A blank picture keeps count
// at 0 and maxX - minX far below zero, so the "greater than" checks on its extent fail.
struct Ink {
  int count = 0;
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // pixels, y down
  long r = 0, g = 0, b = 0;                                  // summed over inked pixels
};

// Reads the picture as tightly packed rows of four bytes per pixel, alpha last. The pointer moves
// in the inner loop's header, so skipped pixels advance it too.
Ink inkOf(Image* image) {
  Ink ink;
  const uint8_t* p = image->getData();
  for (int y = 0; y < image->getHeight(); ++y) {
    for (int x = 0; x < image->getWidth(); ++x, p += 4) {
      // Faint edge pixels are left out; bounds and colour sums come from pixels that are at least
      // half opaque.
      if (p[3] < 128) continue;
      ++ink.count;
      ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
      ink.r += p[0], ink.g += p[1], ink.b += p[2];
    }
  }
  return ink;
}

// The asset set a game ships: the Chinese font, a Latin one and the system font map.
class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(root / "FontFiles");
    fs::create_symlink(kWqy, root / "FontFiles/Chinese.TTF");
    fs::create_symlink(kDejaVu, root / "FontFiles/Latin.ttf");
    std::ofstream(root / "FontFiles/system-fonts.json")
        << R"({"Marker Felt": "FontFiles/Latin.ttf", "default": "FontFiles/Chinese.TTF"})";
    std::ofstream(root / "FontFiles/Broken.ttf") << "this is not a font";
    FileUtils::getInstance()->setAssetRoot(root.path());
    Label::setFallbackFontFile("FontFiles/Chinese.TTF");
    Director* d = Director::getInstance();
    d->setFrameSize(640, 1136);
    d->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
  }
  void TearDown() override {
    Label::setFallbackFontFile("");
    FileUtils::getInstance()->setAssetRoot("");
  }

  static Label* chinese(const std::string& text, float size = 32.f) {
    return Label::createWithTTF(text, "FontFiles/Chinese.TTF", size);
  }

  // Draws the label with its bottom-left corner at (margin, margin).
  static Image* render(Label* label, int margin = 10) {
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(float(margin), float(margin));
    const Size s = label->getContentSize();
    // The margin leaves room on all sides for ink that reaches past the measured box. With margin
    // 0, ink coordinates are box coordinates, which the alignment test needs.
    RenderTexture* rt =
        RenderTexture::create(int(s.width) + 2 * margin, int(s.height) + 2 * margin);
    rt->render(label);
    Image* drawn = rt->newImage();
    Image* image = Image::create();
    image->initWithRawData(floe_test::straightPixels(drawn), drawn->getWidth(), drawn->getHeight());
    drawn->release();
    return image;
  }

  // Constructed before SetUp and destroyed after TearDown, so the links and files last for the
  // whole test.
  floe_test::ScopedTempDir root;
};

TEST_F(LabelTest, ChineseTextShowsGlyphsAndItsWidthGrowsWithTheText) {
  Label* label = chinese("你好");
  const Size two = label->getContentSize();
  EXPECT_GT(two.width, 40.f);
  EXPECT_GT(two.height, 20.f);
  const Ink ink = inkOf(render(label));
  EXPECT_GT(ink.count, 100) << "the glyphs are blank";
  EXPECT_GT(ink.maxX - ink.minX, 40) << "both characters should be inked";

  // The same label, measured again after its text changes; layouts read this width.
  label->setString("你好世界");
  EXPECT_NEAR(label->getContentSize().width, 2 * two.width, 2.f);
  EXPECT_EQ(label->getContentSize().height, two.height);
  EXPECT_EQ(label->getString(), "你好世界");
  EXPECT_EQ(label->getDisplayText(), "你好世界");
  // The length counts characters, not bytes: these four characters take twelve bytes in UTF-8.
  EXPECT_EQ(label->getStringLength(), 4u);

  // Mixed Chinese and Latin (a currency name such as "QB币") inks every character.
  const Ink mixed = inkOf(render(chinese("QB币")));
  const Ink latin = inkOf(render(chinese("QB")));
  // Both labels start at the same margin, so the difference between their rightmost ink is what
  // the third character adds.
  EXPECT_GT(mixed.maxX - latin.maxX, 15);
}

TEST_F(LabelTest, LinesBreakAtSpacesForLatinAndBetweenCharactersForChinese) {
  const auto widthOf = [](const std::string& s) { return chinese(s)->getContentSize().width; };
  struct Case {
    std::string text;
    std::vector<std::string> lines;  // the widest of them sets the maximum line width
  };
  // In the "。" case the limit is about three characters. "今天天" would fit, but the next line would
  // then start with "。", so the last "天" moves down with it and the first line keeps two
  // characters.
  const std::vector<Case> cases = {
      {"alpha beta gamma delta", {"alpha beta", "gamma delta"}},
      {"alpha  beta   gamma", {"alpha", "beta", "gamma"}},
      {"一二三四五六七八九十", {"一二三", "四五六", "七八九", "十"}},
      {"今天天。明天", {"今天", "天。明", "天"}},  // no line starts with "。"
      {"QB币余额不足 please", {"QB币余额", "不足", "please"}},
      {"1234567890", {"1234", "5678", "90"}},  // a word wider than the line
      {"one\ntwo three", {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float widest = 0.f;
    for (const std::string& line : c.lines) widest = std::max(widest, widthOf(line));
    Label* label = chinese(c.text);
    // Taken from a Latin letter on purpose of comparison: line height belongs to the font and
    // size, not to the characters in the line.
    const float oneLine = chinese("x")->getContentSize().height;
    // The half unit lets the widest expected line fit in spite of float rounding, yet is too small
    // to admit one more character.
    label->setMaxLineWidth(widest + 0.5f);
    EXPECT_EQ(label->getLines(), c.lines);
    // With a maximum line width the content shrinks to the widest line; the unused half unit is
    // not part of it.
    EXPECT_EQ(label->getContentSize().width, widest);
    EXPECT_EQ(label->getContentSize().height, oneLine * float(c.lines.size()));
  }

  // A dimension width wraps the same way and becomes the content width.
  Label* boxed = Label::createWithTTF("一二三四五六", "FontFiles/Chinese.TTF", 32,
                                      Size(widthOf("一二三") + 0.5f, 0));
  EXPECT_EQ(boxed->getStringNumLines(), 2);
  // Unlike a maximum line width, a dimension is kept as given, so the spare half unit stays in the
  // content width.
  EXPECT_EQ(boxed->getContentSize().width, widthOf("一二三") + 0.5f);
}

TEST_F(LabelTest, NewlineLineSpacingAndLineHeightSetTheHeight) {
  Label* one = chinese("line");
  Label* two = chinese("line\nline");
  const float h = one->getContentSize().height;
  EXPECT_EQ(two->getStringNumLines(), 2);
  EXPECT_EQ(two->getContentSize().height, 2 * h);
  EXPECT_EQ(two->getContentSize().width, one->getContentSize().width);
  two->setLineSpacing(10);
  // Spacing is added between lines only, so two lines get it once.
  EXPECT_EQ(two->getContentSize().height, 2 * h + 10);
  two->setLineHeight(50);
  // A set line height replaces the font's own, and the earlier spacing still applies: 2 * 50 + 10
  // = 110.
  EXPECT_EQ(two->getContentSize().height, 110);
  EXPECT_EQ(chinese("a\r\nb")->getLines(), (std::vector<std::string>{"a", "b"}));
  // An empty label has no height either, rather than that of one empty line.
  EXPECT_EQ(chinese("")->getContentSize(), Size::ZERO);

  // Both lines are drawn, one above the other.
  const Ink ink = inkOf(render(chinese("I\nI")));
  // The ink of a single line could not span more than a line height, so a larger span shows that
  // the second line is drawn too.
  EXPECT_GT(ink.maxY - ink.minY, int(h));
}

TEST_F(LabelTest, InvalidUtf8NeverBreaksASequenceOrCrashes) {
  // A truncated sequence, a lone continuation byte, an overlong form.
  Label* label = chinese(std::string("ab\xE4\xBD") + "c\x80" + "d\xC0\xAF" + "一二三四");
  EXPECT_GT(label->getContentSize().width, 0.f);
  label->setMaxLineWidth(40);
  // Without at least one break the loop below would prove nothing about where lines are cut.
  ASSERT_GT(label->getStringNumLines(), 1);
  for (const std::string& line : label->getLines()) {
    for (size_t i = 0; i < line.size();) {
      const uint8_t b = uint8_t(line[i]);
      // The lead byte gives the number of continuation bytes: 0xE4 has two, so a Chinese character
      // moves i on by three.
      const size_t extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      // This rejects 0x80 to 0xC1: continuation bytes, and the two lead bytes that only overlong
      // forms use. The bad input bytes therefore must not come through in getLines.
      ASSERT_TRUE(b < 0x80 || b >= 0xC2) << "a line starts inside a sequence: " << line;
      // Has to come before the next check, which reads line[i + k]; a failed ASSERT leaves the
      // test before that read. The line is not empty here, so size() - 1 cannot wrap.
      ASSERT_LE(i + extra, line.size() - 1) << "a line ends inside a sequence: " << line;
      for (size_t k = 1; k <= extra; ++k) ASSERT_EQ(uint8_t(line[i + k]) & 0xC0, 0x80) << line;
      i += extra + 1;
    }
  }
}

TEST_F(LabelTest, AlignmentPlacesTheTextInsideItsDimensions) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    float expectX, expectY;  // ink centre as a fraction of the box, y down
  };
  const Case cases[] = {
      {TextHAlignment::LEFT, TextVAlignment::TOP, 0.f, 0.f},
      {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
      {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1.f, 1.f},
  };
  const Size box(300, 200);
  for (const Case& c : cases) {
    Label* label = Label::createWithTTF("一二", "FontFiles/Chinese.TTF", 32, box, c.h, c.v);
    EXPECT_EQ(label->getContentSize(), box);
    const Ink ink = inkOf(render(label, 0));
    const float text = chinese("一二")->getContentSize().width;
    const float lineH = chinese("一二")->getContentSize().height;
    const float cx = float(ink.minX + ink.maxX) / 2.f, cy = float(ink.minY + ink.maxY) / 2.f;
    // For a text 64 wide in the 300 box, the expected centres are 32, 32 + 236 / 2 = 150 and 32 +
    // 236 = 268. The tolerance is there because the ink does not fill its measured box evenly.
    EXPECT_NEAR(cx, text / 2 + (box.width - text) * c.expectX, 6.f);
    EXPECT_NEAR(cy, lineH / 2 + (box.height - lineH) * c.expectY, 8.f);
  }
}

TEST_F(LabelTest, TextColourAndTintColourTheGlyphs) {
  Label* red = chinese("国国");
  red->setTextColor(Color4B(255, 0, 0, 255));
  Ink ink = inkOf(render(red));
  // The sums run over all inked pixels, so this asks for an average red above 200.
  EXPECT_GT(ink.r, 200L * ink.count);
  EXPECT_EQ(ink.g + ink.b, 0L);

  Label* tinted = chinese("国国");
  // The text colour stays at its default, so the green can come only from the tint.
  tinted->setColor(Color3B(0, 255, 0));
  ink = inkOf(render(tinted));
  EXPECT_GT(ink.g, 200L * ink.count);
  EXPECT_LT(ink.r + ink.b, 10L * ink.count);
}

TEST_F(LabelTest, TextIsDrawnIntoATextureOnlyWhenItChanges) {
  Label* label = chinese("分数 100");
  label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  RenderTexture* rt = RenderTexture::create(300, 80);
  rt->render(label);
  EXPECT_EQ(rt->getRenderer()->getStats().textureUploads, 1u);
  rt->render(label);
  // The stats cover the latest render alone: a running total would still read 1 here.
  EXPECT_EQ(rt->getRenderer()->getStats().textureUploads, 0u);
  label->setString("分数 200");
  rt->render(label);
  EXPECT_EQ(rt->getRenderer()->getStats().textureUploads, 1u);
}

// New text of the same size (a score counting up) draws exactly like a label made with it:
// nothing of the old text stays in the picture.
TEST_F(LabelTest, NewTextOfTheSameSizeDrawsLikeAFreshLabel) {
  Label* label = chinese("分数 100");
  // Drawing the old text first matters: it gives the label a picture from which something could be
  // left over.
  ASSERT_GT(inkOf(render(label)).count, 100);
  label->setString("分数 287");
  Label* fresh = chinese("分数 287");
  ASSERT_EQ(label->getContentSize().width, fresh->getContentSize().width);
  Image* changed = render(label);
  Image* expected = render(fresh);
  // Checked first because std::equal reads expected over the length of changed.
  ASSERT_EQ(changed->getDataLen(), expected->getDataLen());
  EXPECT_TRUE(std::equal(changed->getData(), changed->getData() + changed->getDataLen(),
                         expected->getData()));
}

TEST_F(LabelTest, GlyphsAreDrawnAtTheRendererScaleInDesignUnits) {
  Label* label = chinese("分数 100");
  const Size size = label->getContentSize();
  // The picture holds the box and one clear pixel on each side.
  ASSERT_EQ(label->getTexture()->getPixelsWide(), int(size.width) + 2);
  Director::getInstance()->setFrameSize(1280, 2272);  // two pixels per design unit
  EXPECT_NEAR(label->getTexture()->getPixelsWide(), 2 * size.width, 6);
  EXPECT_EQ(label->getContentSize(), size);
  Director::getInstance()->setFrameSize(640, 1136);
  EXPECT_EQ(label->getTexture()->getPixelsWide(), int(size.width) + 2);
}

// Hinting and whole-pixel font sizes make a line drawn at 1.125 or 1.6875 pixels per unit a few
// pixels wider than its design-size measurement scaled; the picture must still hold every
// glyph whole. Ink in a picture's outermost row or column means a glyph was cut there.
TEST_F(LabelTest, EveryGlyphIsWholeAtAnyOutputScale) {
  const char* const kNarrowBold =
      "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf";
  const std::vector<std::string> texts = {
      "Reminders: On", "Reminders: Off", "Accept", "No, thanks", "Tap a player to challenge",
      "Designer: Wang Li", "Join the ranking in Tumblo", "提醒：开", "接受挑战", "点击玩家发起挑战"};
  const std::vector<std::pair<int, int>> frames = {
      {640, 1136}, {720, 1280}, {710, 1260}, {750, 1334}, {1080, 1920}, {1440, 2560}, {1200, 1900}};
  for (const char* font : {kNarrowBold, kWqy, kDejaVu}) {
    for (const std::string& text : texts) {
      for (float size : {18.f, 22.f, 24.f, 26.f, 30.f, 36.f}) {
        for (const auto& frame : frames) {
          Director::getInstance()->setFrameSize(float(frame.first), float(frame.second));
          Label* label = Label::createWithTTF(text, font, size, Size::ZERO,
                                              TextHAlignment::CENTER);
          if (text == "Accept") label->enableOutline(Color4B::BLACK, 2);
          if (text == "No, thanks") label->enableShadow();
          Texture2D* t = label->getTexture();
          ASSERT_NE(t, nullptr);
          const int w = t->getPixelsWide(), h = t->getPixelsHigh();
          const std::vector<uint8_t>& px = t->getPixels();
          const auto alpha = [&](int x, int y) { return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; };
          int edgeInk = 0, ink = 0;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              if (alpha(x, y) == 0) continue;
              ++ink;
              if (x == 0 || y == 0 || x == w - 1 || y == h - 1) ++edgeInk;
            }
          EXPECT_EQ(edgeInk, 0) << text << " in " << font << " at " << size << ", frame "
                                << frame.first << "x" << frame.second << ": cut at the edge";
          EXPECT_GT(ink, 20) << text;
        }
      }
    }
  }
  Director::getInstance()->setFrameSize(640, 1136);
}

// Characters the label's font lacks come from the machine's fallback fonts: colour emoji keep
// their colours at the line's height, a rare Chinese character (U+20BB7, common in names) and a
// symbol are drawn by fonts that have them, not as the font's empty box.
TEST_F(LabelTest, CharactersTheFontLacksComeFromFallbackFonts) {
  const auto picture = [](Label* label) {
    Texture2D* t = label->getTexture();
    return t ? t->getPixels() : std::vector<uint8_t>();
  };
  // White text: coloured pixels can only be the emoji's own.
  Label* emoji = chinese("好友\xF0\x9F\x98\x80", 32);
  Label* plain = chinese("好友", 32);
  EXPECT_GT(emoji->getContentSize().width, plain->getContentSize().width + 20.f);
  EXPECT_LE(emoji->getContentSize().height, plain->getContentSize().height);
  const Ink ink = inkOf(render(emoji));
  EXPECT_GT(ink.r - ink.b, 20L * 255) << "no coloured (yellow) pixels: the emoji is not drawn in colour";
  Ink plainInk = inkOf(render(plain));
  EXPECT_LT(std::abs(plainInk.r - plainInk.b), 255L) << "the label's own glyphs stay white";

  // A rare character and a missing one (nothing has U+2FFFD): not the same picture.
  const std::vector<uint8_t> rare = picture(chinese("\xF0\xA0\xAE\xB7", 32));
  const std::vector<uint8_t> missing = picture(chinese("\xF0\xAF\xBF\xBD", 32));
  EXPECT_FALSE(rare.empty());
  EXPECT_NE(rare, missing) << "U+20BB7 shows the empty box";
  // A symbol (U+265E, black chess knight) the Chinese font lacks.
  EXPECT_NE(picture(chinese("\xE2\x99\x9E", 32)), missing);

  // Wrapping measures the fallback runs too: an emoji line fits its width.
  Label* wrapped = chinese("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 32);
  const float one = chinese("\xF0\x9F\x98\x80", 32)->getContentSize().width;
  wrapped->setMaxLineWidth(one * 2.5f);
  EXPECT_EQ(wrapped->getStringNumLines(), 2);
}

TEST_F(LabelTest, MissingOrBrokenFontFallsBackWithALogLine) {
  // Resolved while the file is still there; it is removed further down.
  const std::string bundled =
      FileUtils::getInstance()->fullPathForFilename("FontFiles/Chinese.TTF");
  for (const std::string font : {"FontFiles/Missing.ttf", "FontFiles/Broken.ttf"}) {
    SCOPED_TRACE(font);
    // A fresh capture for each font, so the line count below starts at zero.
    floe_test::LogCapture logs;
    Label* label = Label::createWithTTF("备用字体", font, 30);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontFilePath(), bundled);
    EXPECT_TRUE(logs.contains(font)) << "no log line names the font";
    Label::createWithTTF("another label", font, 20);
    EXPECT_EQ(logs.lines().size(), 1u) << "one line per missing font, not per label";
    EXPECT_GT(inkOf(render(label)).count, 100);
  }
  // Without the bundled font, a font of the machine is used.
  std::filesystem::remove(root / "FontFiles/Chinese.TTF");
  floe_test::LogCapture logs;
  // A name not used above, because a font that has already been logged would give no second line.
  const std::string gone = root / "FontFiles/Gone.ttf";
  Label* label = Label::createWithTTF("abc", gone, 30);
  EXPECT_EQ(label->getFontFilePath(), kWqy);
  EXPECT_TRUE(logs.contains(gone));
}

TEST_F(LabelTest, TheApplicationNamesTheFallbackFont) {
  const auto path = [](const std::string& f) {
    return FileUtils::getInstance()->fullPathForFilename(f);
  };
  Label::setFallbackFontFile("FontFiles/Latin.ttf");
  EXPECT_EQ(Label::createWithTTF("a", "FontFiles/Missing.ttf", 20)->getFontFilePath(),
            path("FontFiles/Latin.ttf"));
  // None named: the machine's fonts only, never a file the engine guesses.
  Label::setFallbackFontFile("");
  EXPECT_EQ(Label::createWithTTF("a", "FontFiles/Missing.ttf", 20)->getFontFilePath(), kWqy);
}

TEST_F(LabelTest, SystemFontNamesMapToBundledFiles) {
  const auto path = [](const std::string& f) {
    return FileUtils::getInstance()->fullPathForFilename(f);
  };
  EXPECT_EQ(Label::createWithSystemFont("x", "Marker Felt", 20)->getFontFilePath(),
            path("FontFiles/Latin.ttf"));
  // "Helvetica" is not in the map, so the "default" entry answers for it.
  EXPECT_EQ(Label::createWithSystemFont("x", "Helvetica", 20)->getFontFilePath(),
            path("FontFiles/Chinese.TTF"));
  Label* label = Label::create();
  EXPECT_EQ(label->getFontFilePath(), path("FontFiles/Chinese.TTF"));
  label->setSystemFontName("Marker Felt");
  EXPECT_EQ(label->getFontFilePath(), path("FontFiles/Latin.ttf"));
  // The comma runs setString first, so the width is that of "Score" at the label's initial size,
  // which has to be below 24 for the last check to hold.
  const float small = (label->setString("Score"), label->getContentSize().width);
  label->setSystemFontSize(24);
  EXPECT_GT(label->getContentSize().width, small);
}

}  // namespace
}  // namespace floe
