// Nine-slice pictures: corners drawn 1:1 at any size, edges and centre stretched, the same
// picture from a file or from a rotated, trimmed atlas frame, tint and opacity, one batch.
// Fixtures come from tools/make_nineslice_fixtures.py: a 96 x 72 picture whose 32 x 24
// corners have per-pixel patterns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "floe/nodes/Scale9Sprite.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/render/SpriteFrameCache.h"
#include "support/StraightPixels.h"

namespace floe {
namespace {

// Each corner is exactly a third of the picture both ways, so the middle cell is also 32 x 24 (96
// - 2 * 32, 72 - 2 * 24). The colour checks below rely on flat edges and a flat centre.
constexpr int kW = 96, kH = 72, kCW = 32, kCH = 24;
const Color4B kEdge(40, 140, 90, 255), kCentre(230, 220, 120, 255);

std::string fixture(const std::string& name) {
  return std::string(FLOE_NINESLICE_FIXTURES) + "/" + name;
}

// Rows are taken as packed, four bytes a pixel: (2, 1) in a 96-wide image starts at byte (96 + 2)
// * 4 = 392. There is no bounds check, so callers must pass coordinates inside the image.
Color4B pixel(Image* image, int x, int y) {
  const uint8_t* p = image->getData() + (size_t(y) * size_t(image->getWidth()) + size_t(x)) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

// The tolerance applies to each channel separately, alpha included; differences are not summed.
bool near(const Color4B& a, const Color4B& b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// std::to_string prints channels as numbers, where a byte streamed directly would show up as a
// character.
std::string str(const Color4B& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

class Scale9SpriteTest : public ::testing::Test {
 protected:
  // The image is allocated before the first assertion, so TearDown has an object to release even
  // if loading fails. A fatal failure here also keeps the test body from running.
  void SetUp() override {
    source = new Image();
    ASSERT_TRUE(source->initWithImageFile(fixture("nine.png")));
    ASSERT_EQ(source->getWidth(), kW);
  }
  void TearDown() override { source->release(); }

  // Draws the nine-slice at `size` with its bottom-left corner at the picture's.
  static Image* render(Scale9Sprite* s, const Size& size, RenderStats* stats = nullptr) {
    s->setContentSize(size);
    // With the anchor and position both at the origin and a target of the same size, the sprite
    // covers the target exactly. Pixel coordinates in the result are therefore coordinates within
    // the sprite.
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setPosition(0, 0);
    RenderTexture* rt = RenderTexture::create(int(size.width), int(size.height));
    rt->render(s);
    if (stats) *stats = rt->getRenderer()->getStats();
    Image* drawn = rt->newImage();
    Image* image = Image::create();
    // `drawn` belongs to this function and is released only after its pixels and dimensions have
    // been used. The returned image comes from create(), and callers don't release it.
    image->initWithRawData(floe_test::straightPixels(drawn), drawn->getWidth(), drawn->getHeight());
    drawn->release();
    return image;
  }

  // Every corner pixel of the render equals the source's; returns the first mismatch.
  std::string cornerMismatch(Image* out, const Color4B& tint = Color4B::WHITE) const {
    const int ow = out->getWidth(), oh = out->getHeight();
    for (int cy = 0; cy < 2; ++cy) {
      for (int cx = 0; cx < 2; ++cx) {
        for (int y = 0; y < kCH; ++y) {
          for (int x = 0; x < kCW; ++x) {
            // Far corners are measured back from the far border, in the source and in the output
            // separately. For a 562-wide render, x = 0 of a right-hand corner compares source
            // column 64 with output column 530.
            const int sx = cx ? kW - kCW + x : x, sy = cy ? kH - kCH + y : y;
            const int dx = cx ? ow - kCW + x : x, dy = cy ? oh - kCH + y : y;
            Color4B want = pixel(source, sx, sy);
            // The product is computed as int before dividing, so it can't wrap at 255, and the
            // result rounds down: 200 under a tint of 128 gives 25600 / 255 = 100. near() absorbs
            // small rounding differences in the renderer.
            want.r = uint8_t(want.r * tint.r / 255);
            want.g = uint8_t(want.g * tint.g / 255);
            want.b = uint8_t(want.b * tint.b / 255);
            want.a = uint8_t(want.a * tint.a / 255);
            const Color4B got = pixel(out, dx, dy);
            if (!near(got, want)) {
              return "corner pixel (" + std::to_string(dx) + "," + std::to_string(dy) + ") is " +
                     str(got) + ", the source has " + str(want);
            }
          }
        }
      }
    }
    // An empty string means every corner matched, so callers compare with "" and a failure prints
    // the offending pixel.
    return {};
  }

  Image* source = nullptr;
};

TEST_F(Scale9SpriteTest, CornersKeepTheirPixelsAt562x360AndTheRestStretches) {
  Scale9Sprite* window = Scale9Sprite::create(fixture("nine.png"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getContentSize(), Size(kW, kH));
  // No insets were passed, so this pins the default: the middle third, Rect(32, 24, 32, 24).
  EXPECT_EQ(window->getCapInsets(), Rect(kCW, kCH, kW - 2 * kCW, kH - 2 * kCH));
  RenderStats stats;
  Image* out = render(window, Size(562, 360), &stats);
  EXPECT_EQ(cornerMismatch(out), "");
  // Edges between the corners and the centre are stretched plain colour, up to the borders.
  EXPECT_TRUE(near(pixel(out, 281, 5), kEdge)) << str(pixel(out, 281, 5));
  EXPECT_TRUE(near(pixel(out, 281, 354), kEdge));
  EXPECT_TRUE(near(pixel(out, 3, 180), kEdge));
  EXPECT_TRUE(near(pixel(out, 558, 180), kEdge));
  EXPECT_TRUE(near(pixel(out, 281, 180), kCentre));
  // The centre begins at (32, 24) and ends at (529, 335). These two samples, (33, 25) and (528,
  // 334), sit one pixel inside its opposite corners, so a cap even slightly too large would show.
  EXPECT_TRUE(near(pixel(out, kCW + 1, kCH + 1), kCentre));
  EXPECT_TRUE(near(pixel(out, 561 - kCW - 1, 359 - kCH - 1), kCentre));
  // Nine quads, one draw call.
  EXPECT_EQ(stats.drawCalls, 1u);
  EXPECT_EQ(stats.triangles, 18u);
}

TEST_F(Scale9SpriteTest, RotatedTrimmedAtlasFrameDrawsLikeTheUntrimmedFile) {
  ASSERT_TRUE(
      SpriteFrameCache::getInstance()->addSpriteFramesWithFile(fixture("nine-atlas.plist")));
  // Insets around the pattern corners, margins included (left 6, top 3, right 2, bottom 5).
  const Rect caps(6 + kCW, 3 + kCH, kW - 2 * kCW, kH - 2 * kCH);
  // The frame is looked up by name, so the plist has to be in the cache before this call.
  Scale9Sprite* fromFrame = Scale9Sprite::createWithSpriteFrameName("nine-frame", caps);
  Scale9Sprite* fromFile = Scale9Sprite::create(fixture("nine-margin.png"), caps);
  ASSERT_NE(fromFrame, nullptr);
  ASSERT_NE(fromFile, nullptr);
  // The size includes the trimmed margins: 6 + 96 + 2 by 3 + 72 + 5. Reporting the trimmed 96 x 72
  // instead would shift the insets.
  EXPECT_EQ(fromFrame->getContentSize(), Size(104, 80));
  EXPECT_EQ(fromFrame->getResourceName(), "nine-frame");
  const Size size(562, 360);
  Image* a = render(fromFrame, size);
  Image* b = render(fromFile, size);
  for (int y = 0; y < 360; ++y) {
    for (int x = 0; x < 562; ++x) {
      // ASSERT stops at the first differing pixel; EXPECT could report up to 202,320 of them.
      ASSERT_TRUE(near(pixel(a, x, y), pixel(b, x, y), 4))
          << "(" << x << "," << y << "): frame " << str(pixel(a, x, y)) << ", file "
          << str(pixel(b, x, y));
    }
  }
  // The margins stay transparent and the pattern corners sit inside them, unstretched.
  EXPECT_EQ(pixel(a, 2, 100).a, 0);
  EXPECT_TRUE(near(pixel(a, 6, 3), pixel(source, 0, 0)));
  EXPECT_TRUE(near(pixel(a, 562 - 2 - 1, 360 - 5 - 1), pixel(source, kW - 1, kH - 1)));
  // The cache is shared by the whole process, so the frames are taken out again to keep them from
  // later tests.
  SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(fixture("nine-atlas.plist"));
}

TEST_F(Scale9SpriteTest, TintAndOpacityColourEveryPiece) {
  Scale9Sprite* window = Scale9Sprite::create(fixture("nine.png"));
  window->setColor(Color3B(255, 128, 0));
  window->setOpacity(128);
  Image* out = render(window, Size(300, 200));
  EXPECT_EQ(cornerMismatch(out, Color4B(255, 128, 0, 128)), "");
  const Color4B centre = pixel(out, 150, 100);
  // Colour is expected unmultiplied by opacity: red stays 230, green becomes 220 * 128 / 255 =
  // 110, blue drops to 0, and only alpha carries the 128.
  EXPECT_TRUE(near(centre, Color4B(kCentre.r, kCentre.g * 128 / 255, 0, 128))) << str(centre);
}

TEST_F(Scale9SpriteTest, SmallerThanItsCapsShrinksTheCapsAndFillsTheSize) {
  Scale9Sprite* window = Scale9Sprite::create(fixture("nine.png"));
  // The caps need 64 x 48 at full size, so 40 x 30 can't hold them in either direction.
  Image* out = render(window, Size(40, 30));
  for (const auto& at : {std::pair<int, int>{0, 0}, {39, 0}, {0, 29}, {39, 29}})
    EXPECT_GT(pixel(out, at.first, at.second).a, 0) << at.first << "," << at.second;
  // The tolerance is wider here because a shrunken corner no longer maps source pixels one to one.
  EXPECT_TRUE(near(pixel(out, 0, 0), pixel(source, 0, 0), 12)) << str(pixel(out, 0, 0));
}

TEST(Scale9SpriteInput, MissingPicturesGiveNullAndInsetSettersKeepTheRest) {
  EXPECT_EQ(Scale9Sprite::create("no/such/window.png"), nullptr);
  EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);
  Scale9Sprite* window = Scale9Sprite::create(fixture("nine.png"));
  window->setInsetLeft(10);
  window->setInsetBottom(5);
  // Moving one inset leaves the other three alone and the middle takes up the difference: width 96
  // - 10 - 32 = 54, height 72 - 24 - 5 = 43. The rectangle's y is the top inset, so changing the
  // bottom one affects only the height.
  EXPECT_EQ(window->getCapInsets(), Rect(10, kCH, kW - 10 - kCW, kH - kCH - 5));
  window->setCapInsets(Rect(90, 0, 50, 10));  // wider than the picture: clamped
  EXPECT_LE(window->getInsetLeft() + window->getInsetRight(), float(kW));
  Scale9Sprite* empty = Scale9Sprite::create();
  // A failed load must leave the sprite usable: the next call gives the same object a real
  // picture, and its content size follows.
  EXPECT_FALSE(empty->setTexture("no/such/window.png"));
  EXPECT_TRUE(empty->setTexture(fixture("nine.png")));
  EXPECT_EQ(empty->getContentSize(), Size(kW, kH));
}

}  // namespace
}  // namespace floe
