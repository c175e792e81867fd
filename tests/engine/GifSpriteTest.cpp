// Animated GIF sprites on the virtual clock. Fixtures from tools/make_armature_fixtures.py:
// three.gif is red, then red with a green top-left quarter, then blue, for 100, 200, 300 ms.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/nodes/GifSprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Texture2D.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

using floe::Color4B;
using floe::Director;
using floe::GifSprite;

namespace {

class GifSpriteTest : public ::testing::Test {
 protected:
  // The reset comes before the scene is made, so nothing an earlier test left in the Director
  // reaches this one.
  void SetUp() override {
    floe::FileUtils::getInstance()->setAssetRoot(FLOE_ARMATURE_FIXTURES);
    Director::getInstance()->reset();
    scene_ = floe::Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }
  void TearDown() override {
    Director::getInstance()->reset();
    floe::FileUtils::getInstance()->setAssetRoot("");
  }
  // Returns null when the file is refused, leaving the scene untouched; callers check before using
  // the sprite.
  GifSprite* shown(const std::string& path) {
    GifSprite* gif = GifSprite::create(path);
    if (gif) scene_->addChild(gif);
    return gif;
  }
  // Counts in engine frames of 1/60 second, so frames(6) advances the virtual clock by 0.1 s.
  static void frames(int n) { Director::getInstance()->advance(n / 60.0); }
  // Pixel of the picture shown now (origin top-left).
  static Color4B at(GifSprite* gif, int x, int y) {
    const auto& px = gif->getTexture()->getPixels();
    // Four bytes a pixel, rows packed from the top. In an 8 pixel wide picture (6, 6) starts at (6
    // * 8 + 6) * 4 = 216.
    const size_t i = (size_t(y) * size_t(gif->getTexture()->getPixelsWide()) + size_t(x)) * 4;
    return Color4B(px[i], px[i + 1], px[i + 2], px[i + 3]);
  }

  floe::Scene* scene_ = nullptr;
};

TEST_F(GifSpriteTest, FramesFollowTheirDelaysAndLoop) {
  GifSprite* gif = shown("gif/three.gif");
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(gif->getFrameCount(), 3u);
  EXPECT_EQ(gif->getFrameDelay(0), 100);
  EXPECT_EQ(gif->getFrameDelay(1), 200);
  EXPECT_EQ(gif->getFrameDelay(2), 300);
  EXPECT_EQ(gif->getContentSize(), floe::Size(8.f, 8.f));
  EXPECT_EQ(gif->getResourceName(), "gif/three.gif");

  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
  struct Step {
    int frames;  // engine frames since the start
    size_t index;
    Color4B topLeft, bottomRight;
  };
  // 100 ms is six engine frames.
  const Step steps[] = {
      {0, 0, red, red},     {5, 0, red, red},    {6, 1, green, red},  // the second frame is
      {17, 1, green, red},  {18, 2, blue, blue}, {35, 2, blue, blue}, // drawn over the first
      {36, 0, red, red},    {42, 1, green, red}, {396, 0, red, red},
  };
  // The table counts from the start, while frames() moves on from now, so the loop advances by the
  // difference: 11 frames between the rows for 6 and 17. The delays put the changes at 6, 18 and
  // 36. The last row jumps 354 frames in one call and lands on 396 = 11 * 36, the start of a new
  // loop.
  int done = 0;
  for (const Step& s : steps) {
    frames(s.frames - done);
    done = s.frames;
    SCOPED_TRACE("after " + std::to_string(s.frames) + " frames");
    EXPECT_EQ(gif->getCurrentFrameIndex(), s.index);
    // (1, 1) lies in the quarter the second frame paints green and (6, 6) outside it, where the
    // red of the first frame must still show.
    EXPECT_EQ(at(gif, 1, 1), s.topLeft);
    EXPECT_EQ(at(gif, 6, 6), s.bottomRight);
  }
}

// disposal.gif (tools/make_armature_fixtures.py): frame 0 all red, cleared afterwards; frame 1
// a green square with a transparent pixel, undone afterwards; frame 2 an interlaced column.
TEST_F(GifSpriteTest, FramesAreCompositedAsTheFileDisposesThem) {
  GifSprite* gif = shown("gif/disposal.gif");
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(gif->getFrameCount(), 3u);
  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255),
      white(255, 255, 255, 255), none(0, 0, 0, 0);
  // Indexed by frame, row from the top, then column. In frame 1 the surroundings and the hole at
  // (2, 2) are clear, not red, because frame 0 was cleared. Frame 2 shows no green square, because
  // frame 1 was undone. An interlaced GIF stores four rows in the order 0, 2, 1, 3, so a decoder
  // that ignored this would swap the white row with the blue one below it.
  const Color4B want[3][4][4] = {
      {{red, red, red, red}, {red, red, red, red}, {red, red, red, red}, {red, red, red, red}},
      {{none, none, none, none}, {none, green, green, none}, {none, green, none, none},
       {none, none, none, none}},
      {{blue, none, none, none}, {white, none, none, none}, {blue, none, none, none},
       {green, none, none, none}},
  };
  const int delays[3] = {100, 200, 300};
  for (size_t f = 0; f < 3; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    ASSERT_EQ(gif->getCurrentFrameIndex(), f);
    EXPECT_EQ(gif->getFrameDelay(f), delays[f]);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(at(gif, x, y), want[f][y][x]) << x << "," << y;
    }
    // Six engine frames per 100 ms: 6, 12 and 18. Multiplying first keeps the integer division
    // exact.
    frames(delays[f] * 6 / 100);
  }
}

TEST_F(GifSpriteTest, OneFrameGifIsAStillPicture) {
  GifSprite* gif = shown("gif/one.gif");
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->getFrameCount(), 1u);
  floe::Texture2D* texture = gif->getTexture();
  frames(120);
  // The same texture after two seconds: a single frame has nothing to switch to.
  EXPECT_EQ(gif->getTexture(), texture);
  EXPECT_EQ(at(gif, 3, 3), Color4B(255, 0, 0, 255));
}

TEST_F(GifSpriteTest, FramesWithoutDelayShowForATenthOfASecond) {
  GifSprite* gif = shown("gif/zero_delay.gif");
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(gif->getFrameCount(), 2u);
  // Five frames are 83 ms and the sixth completes 100 ms, so the two checks pin the change to one
  // engine frame.
  frames(5);
  EXPECT_EQ(gif->getCurrentFrameIndex(), 0u);
  frames(1);
  EXPECT_EQ(gif->getCurrentFrameIndex(), 1u);
}

TEST_F(GifSpriteTest, AnythingButAGifGivesNull) {
  for (const char* path : {"gif/png_inside.gif", "gif/truncated.gif", "gif/missing.gif",
                           "fx/parts.png", "robot.ExportJson"}) {
    SCOPED_TRACE(path);
    // Captured afresh for each path, so a message about an earlier file cannot satisfy the check
    // for this one.
    floe_test::LogCapture log;
    EXPECT_EQ(GifSprite::create(path), nullptr);
    EXPECT_TRUE(log.contains(path));
  }
}

// Found by fuzzing: a frame claiming gigabytes, and a frame with an LZW code size of 0 (the
// image library corrupted its heap on it).
TEST_F(GifSpriteTest, GifsThatBrokeTheImageLibraryGiveNull) {
  // Each file is paired with part of its message, so a refusal for some other reason fails the
  // test.
  for (const auto& c : {std::make_pair("gif/huge_frame.gif", "beyond 4096 on a side"),
                        std::make_pair("gif/code_size_zero.gif", "cannot decode")}) {
    SCOPED_TRACE(c.first);
    floe_test::LogCapture log;
    EXPECT_EQ(GifSprite::create(c.first), nullptr);
    EXPECT_TRUE(log.contains(c.second));
  }
}

}  // namespace
