// Scenes drawn off-screen, checked pixel by pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/core/Scheduler.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Sprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/Screenshot.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/render/Texture2D.h"
#include "support/RenderHelpers.h"
#include "support/ScopedTempDir.h"
#include "support/TestLabels.h"

using floe::Color4B;
using floe::Vec2;
using floe_test::HeadlessDirector;
using floe_test::near;
using floe_test::pixel;

namespace {

// The values are compared exactly with drawn pixels, alpha included, so a black background means
// opaque black and differs from an untouched transparent pixel.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);

// Frame size in pixels, then the cell, with rows counted upwards from the bottom of the board.
struct CellCase {
  int frameW, frameH;
  int column, row;
};

class CellSpriteTest : public ::testing::TestWithParam<CellCase> {};

// A 90 x 90 sprite at a cell centre of a board fills exactly that cell, at any frame scale.
TEST_P(CellSpriteTest, RedCellSpriteCoversExactlyItsCell) {
  const CellCase c = GetParam();
  HeadlessDirector hd(c.frameW, c.frameH);
  floe::Node* board = floe::Node::create();
  board->setPosition(Vec2(96.f, 102.f));
  hd.scene()->addChild(board);
  floe::Sprite* cell = floe::Sprite::createWithTexture(floe_test::solidTexture(90, 90, kRed));
  ASSERT_NE(cell, nullptr);
  // The sprite is placed by its centre. Column 2, row 3 gives (225, 315) on the board, which is
  // (321, 417) in the scene.
  cell->setPosition(Vec2(45.f + 90.f * c.column, 45.f + 90.f * c.row));
  board->addChild(cell);
  const floe::Image* img = hd.draw();

  // The frame height alone sets the scale. At 360 x 639 it is 0.5625, so column 1 spans 104.6 to
  // 155.25 and rounds to pixels 105 up to 155, 50 wide, while column 2 runs from 155 up to 206, 51
  // wide. Both round the shared edge the same way, so neighbours neither overlap nor leave a gap.
  const float s = c.frameH / 1136.f;
  const int x0 = int(std::lround((96 + 90 * c.column) * s));
  const int x1 = int(std::lround((96 + 90 * (c.column + 1)) * s));  // exclusive
  // Image rows count down from the top while design y counts up, so the cell's upper edge gives
  // the smaller row. At full size row 3 ends at 462, hence yTop is 1136 - 462 = 674.
  const int yTop = c.frameH - int(std::lround((102 + 90 * (c.row + 1)) * s));
  const int yBottom = c.frameH - int(std::lround((102 + 90 * c.row) * s));  // exclusive
  // The loops go one pixel beyond the cell on each side, so a sprite drawn too large fails as
  // surely as one too small.
  for (int y = yTop - 1; y <= yBottom; ++y) {
    for (int x = x0 - 1; x <= x1; ++x) {
      const bool inside = x >= x0 && x < x1 && y >= yTop && y < yBottom;
      ASSERT_EQ(pixel(img, x, y), inside ? kRed : kBlack) << "pixel " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, CellSpriteTest,
                         ::testing::Values(CellCase{640, 1136, 0, 0}, CellCase{640, 1136, 2, 3},
                                           CellCase{640, 1136, 4, 10},
                                           CellCase{320, 568, 3, 7},
                                           // Cells of 50.6 pixels: edges fall inside pixels.
                                           CellCase{360, 639, 1, 2}, CellCase{360, 639, 2, 2}));

TEST(RenderBlendTest, ColourLayerBlendsOverWhite) {
  // A frame 1136 pixels high draws one design unit as one pixel, so positions below can be read as
  // pixels.
  HeadlessDirector hd(64, 1136);
  floe::Scene* scene = hd.scene();
  scene->addChild(floe::LayerColor::create(kWhite));
  scene->addChild(floe::LayerColor::create(Color4B(15, 17, 39, 127)));
  const floe::Image* img = hd.draw();
  // 15·127/255 + 255·128/255 = 135.5, and so on.
  EXPECT_PRED3(near, pixel(img, 10, 500), Color4B(135, 136, 147, 255), 1) << pixel(img, 10, 500);
}

TEST(RenderBlendTest, SpriteWithoutTextureDrawsItsColour) {
  HeadlessDirector hd(64, 1136);
  auto* block = floe::Sprite::create();
  // With no texture to take a size from, the rectangle gives the block its 20 x 20 extent. Centred
  // at 32 it covers 22 up to 42, so pixel 20 stays black.
  block->setTextureRect(floe::Rect(0, 0, 20, 20));
  block->setColor(floe::Color3B(0, 255, 0));
  block->setPosition(Vec2(32.f, 32.f));
  hd.scene()->addChild(block);
  const floe::Image* img = hd.draw();
  EXPECT_EQ(pixel(img, 32, 1136 - 32), kGreen);
  EXPECT_EQ(pixel(img, 20, 1136 - 32), kBlack);
}

// One texture colour taken through tint, opacity and blend mode onto a background. The flag
// premultiplied tells whether the texel's colour has already been multiplied by its alpha.
struct TintCase {
  const char* what;
  Color4B texel;
  bool premultiplied;
  floe::Color3B tint;
  uint8_t opacity;
  floe::BlendMode blend;
  Color4B background;
  Color4B expected;
};

class TintTest : public ::testing::TestWithParam<TintCase> {};

TEST_P(TintTest, PixelIsTintTimesOpacityBlended) {
  const TintCase& c = GetParam();
  HeadlessDirector hd(40, 1136);
  floe::Scene* scene = hd.scene();
  scene->addChild(floe::LayerColor::create(c.background));
  // The whole texture has one colour, so the result cannot depend on which texel is sampled.
  std::vector<uint8_t> px(16 * 16 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.texel.r;
    px[i + 1] = c.texel.g;
    px[i + 2] = c.texel.b;
    px[i + 3] = c.texel.a;
  }
  auto* sprite = floe::Sprite::createWithTexture(
      floe::Texture2D::createWithData(px.data(), 16, 16, c.premultiplied));
  sprite->setPosition(Vec2(20.f, 20.f));
  sprite->setColor(c.tint);
  sprite->setOpacity(c.opacity);
  sprite->setBlendFunc(c.blend);
  scene->addChild(sprite);
  const floe::Image* img = hd.draw();
  // The tolerance of 2 leaves room for rounding in several multiplications. For straight half
  // alpha over white, red is 128 + 127 = 255 and green is 0 + 127 = 127.
  EXPECT_PRED3(near, pixel(img, 20, 1136 - 20), c.expected, 2) << pixel(img, 20, 1136 - 20);
}

// The straight and premultiplied cases describe the same half transparent red and so expect the
// same pixel. The additive case keeps the whole background: red 50 + 100 = 150, with green and
// blue left at 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, TintTest,
    ::testing::Values(
        TintCase{"tint", kWhite, false, {255, 0, 0}, 255, floe::BlendMode::Alpha, kBlack, kRed},
        TintCase{"half opacity", kWhite, false, {255, 255, 255}, 128, floe::BlendMode::Alpha,
                 kBlack, Color4B(128, 128, 128, 255)},
        TintCase{"straight half alpha", Color4B(255, 0, 0, 128), false, {255, 255, 255}, 255,
                 floe::BlendMode::Alpha, kWhite, Color4B(255, 127, 127, 255)},
        TintCase{"premultiplied half alpha", Color4B(128, 0, 0, 128), true, {255, 255, 255},
                 255, floe::BlendMode::Alpha, kWhite, Color4B(255, 127, 127, 255)},
        TintCase{"additive", Color4B(100, 0, 0, 255), false, {255, 255, 255}, 255,
                 floe::BlendMode::Additive, Color4B(50, 50, 50, 255), Color4B(150, 50, 50, 255)}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "half
      // opacity" becomes "half_opacity".
      std::string n = info.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// A 20 x 10 sprite, turned 180° under a parent scaled 2×, lands where the transform says.
TEST(RenderTransformTest, RotatedSpriteUnderScaledParent) {
  HeadlessDirector hd(640, 1136);
  floe::Node* parent = floe::Node::create();
  parent->setPosition(Vec2(200.f, 300.f));
  parent->setScale(2.f);
  hd.scene()->addChild(parent);
  // The colours go top-left, top-right, bottom-left, bottom-right, as the expectations after the
  // half turn show.
  const Color4B quarters[4] = {kRed, kGreen, kBlue, kYellow};
  auto* sprite = floe::Sprite::createWithTexture(floe_test::quarterTexture(20, 10, quarters));
  sprite->setPosition(Vec2(10.f, 5.f));
  sprite->setRotation(180.f);
  parent->addChild(sprite);
  const floe::Image* img = hd.draw();
  // Centre (220, 310), 40 x 20 design units; turned over, bottom-right comes to the top-left.
  auto at = [&](float x, float y) { return pixel(img, int(x), 1136 - 1 - int(y)); };
  EXPECT_EQ(at(205, 315), kYellow);
  EXPECT_EQ(at(235, 315), kBlue);
  EXPECT_EQ(at(205, 305), kGreen);
  EXPECT_EQ(at(235, 305), kRed);
  // The quad covers x 200 to 240 and y 300 to 320. These two points lie just inside opposite
  // corners, and the four after them just outside each side, so a wrong size or offset shows.
  EXPECT_EQ(at(201, 301), kGreen);
  EXPECT_EQ(at(239, 319), kBlue);
  EXPECT_EQ(at(199, 310), kBlack);
  EXPECT_EQ(at(241, 310), kBlack);
  EXPECT_EQ(at(220, 299), kBlack);
  EXPECT_EQ(at(220, 321), kBlack);
}

TEST(RenderTransformTest, FlipsMirrorThePicture) {
  HeadlessDirector hd(64, 1136);
  const Color4B quarters[4] = {kRed, kGreen, kBlue, kYellow};
  floe::Texture2D* tex = floe_test::quarterTexture(20, 20, quarters);
  auto* sprite = floe::Sprite::createWithTexture(tex);
  // Anchored at its corner, the sprite covers 0 up to 20 on both axes. A flip has to mirror the
  // picture inside that square and not move the square.
  sprite->setAnchorPoint(Vec2::ZERO);
  sprite->setFlippedX(true);
  // The second sprite shares the texture, so flips must belong to the sprite and leave the
  // texture's pixels alone.
  auto* both = floe::Sprite::createWithTexture(tex);
  both->setAnchorPoint(Vec2::ZERO);
  both->setPosition(Vec2(30.f, 0.f));
  both->setFlippedX(true);
  both->setFlippedY(true);
  floe::Scene* scene = hd.scene();
  scene->addChild(sprite);
  scene->addChild(both);
  const floe::Image* img = hd.draw();
  EXPECT_EQ(pixel(img, 5, 1136 - 15), kGreen);   // top-left shows top-right
  EXPECT_EQ(pixel(img, 15, 1136 - 5), kBlue);    // bottom-right shows bottom-left
  EXPECT_EQ(pixel(img, 35, 1136 - 15), kYellow);  // both flips: top-left shows bottom-right
}

// FIXED_HEIGHT: a frame wider than the design aspect shows more design width at the same scale.
TEST(RenderResolutionTest, FixedHeightWiderFrameShowsWiderArea) {
  HeadlessDirector hd(900, 1136);
  floe::Director* d = floe::Director::getInstance();
  // The height matches the design height, so the scale is 1 and the 900 pixels of width show 900
  // design units.
  EXPECT_FLOAT_EQ(d->getVisibleSize().width, 900.f);
  EXPECT_FLOAT_EQ(d->getVisibleSize().height, 1136.f);
  floe::Scene* scene = hd.scene();
  scene->addChild(floe::LayerColor::create(kWhite));  // the visible size
  auto* sprite = floe::Sprite::createWithTexture(floe_test::solidTexture(20, 20, kRed));
  sprite->setPosition(Vec2(850.f, 568.f));
  scene->addChild(sprite);
  const floe::Image* img = hd.draw();
  EXPECT_EQ(pixel(img, 850, 568), kRed);
  // The two right-hand corners prove that the layer, created without a size, reaches the far edge
  // of the widened area.
  EXPECT_EQ(pixel(img, 899, 0), kWhite);
  EXPECT_EQ(pixel(img, 899, 1135), kWhite);
}

TEST(RenderResolutionTest, FixedHeightScalesToTheFrameHeight) {
  HeadlessDirector hd(450, 568);  // half height, wider than half width
  floe::Director* d = floe::Director::getInstance();
  // The scale is 568 / 1136 = 0.5, so 450 pixels show 900 design units.
  EXPECT_FLOAT_EQ(d->getVisibleSize().width, 900.f);
  auto* sprite = floe::Sprite::createWithTexture(floe_test::solidTexture(100, 100, kRed));
  sprite->setAnchorPoint(Vec2::ZERO);
  sprite->setPosition(Vec2(800.f, 0.f));
  hd.scene()->addChild(sprite);
  const floe::Image* img = hd.draw();
  // The sprite spans 800 to 900 across and 0 to 100 up, which is pixel columns 400 to 449 and rows
  // 518 to 567. The checks take two opposite corners, then one pixel beyond the left and the upper
  // edge.
  EXPECT_EQ(pixel(img, 400, 567), kRed);
  EXPECT_EQ(pixel(img, 449, 518), kRed);
  EXPECT_EQ(pixel(img, 399, 567), kBlack);
  EXPECT_EQ(pixel(img, 420, 517), kBlack);
}

// The child's z under its parent, whether the parent is visible, and the colour left on top where
// the two overlap.
struct OrderCase {
  int childZ;
  bool parentVisible;
  Color4B expected;
};

class DrawOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Negative z draws under its parent, the rest over it; an invisible parent hides its subtree.
TEST_P(DrawOrderTest, ChildrenDrawByZ) {
  const OrderCase& c = GetParam();
  HeadlessDirector hd(64, 1136);
  auto* parent = floe::Sprite::createWithTexture(floe_test::solidTexture(40, 40, kBlue));
  parent->setPosition(Vec2(32.f, 32.f));
  parent->setVisible(c.parentVisible);
  auto* child = floe::Sprite::createWithTexture(floe_test::solidTexture(40, 40, kRed));
  // A child's position counts from its parent's lower left corner, so (20, 20) is the middle of
  // the 40 x 40 parent. The two squares coincide and the pixel shows whichever was drawn last.
  child->setPosition(Vec2(20.f, 20.f));
  parent->addChild(child, c.childZ);
  // A sibling added first but with a higher z still comes after.
  hd.scene()->addChild(parent);
  const floe::Image* img = hd.draw();
  EXPECT_EQ(pixel(img, 32, 1136 - 32), c.expected);
}

// Zero is the boundary case: a child with z 0 is drawn over its parent, like one with a positive
// z.
INSTANTIATE_TEST_SUITE_P(Cases, DrawOrderTest,
                         ::testing::Values(OrderCase{-1, true, kBlue}, OrderCase{1, true, kRed},
                                           OrderCase{0, true, kRed},
                                           OrderCase{1, false, kBlack}));

TEST(RenderBatchTest, SpritesOfOneTextureDrawInOneCall) {
  HeadlessDirector hd(640, 1136);
  floe::Scene* scene = hd.scene();
  floe::Texture2D* a = floe_test::solidTexture(8, 8, kRed);
  floe::Texture2D* b = floe_test::solidTexture(8, 8, kBlue);
  for (int i = 0; i < 60; ++i) {
    auto* s = floe::Sprite::createWithTexture(a);
    s->setPosition(Vec2(10.f + 10.f * (i % 60), 100.f));
    s->setRotation(float(i * 7));  // turns do not break a batch
    scene->addChild(s);
  }
  hd.draw();
  // Sixty quads of two triangles each go out together, since they share a texture and lie next to
  // each other in draw order.
  EXPECT_EQ(hd.stats().drawCalls, 1u);
  EXPECT_EQ(hd.stats().triangles, 120u);

  // The first new sprite takes b, so it cannot join the sixty that use a, and each later one
  // switches again: 1 + 10 = 11 calls. Starting with a would give 10. The triangles are 120 + 2 x
  // 10 = 140.
  for (int i = 0; i < 10; ++i) {
    auto* s = floe::Sprite::createWithTexture(i % 2 ? a : b);
    scene->addChild(s);
  }
  hd.draw();
  // Every switch of texture starts a new batch; stats are per frame.
  EXPECT_EQ(hd.stats().drawCalls, 11u);
  EXPECT_EQ(hd.stats().triangles, 140u);
}

TEST_LABELS(RenderTextureTest, threading);

TEST(RenderTextureTest, OneTextureDrawsInSeveralTargetsAndOutlivesThem) {
  HeadlessDirector hd(64, 1136);
  floe::Texture2D* tex = floe_test::solidTexture(10, 10, kGreen);
  // The test takes its own reference because it uses the texture again after a frame has ended;
  // the release at the end gives it back.
  tex->retain();
  auto* sprite = floe::Sprite::createWithTexture(tex);
  sprite->setAnchorPoint(Vec2::ZERO);
  hd.scene()->addChild(sprite);
  {
    floe::RenderTexture* rt = floe::RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    // The same sprite is drawn here and by the scene's renderer, so what one target keeps for the
    // texture must not disturb the other.
    rt->render(sprite);
    // The image comes with a reference that the caller must release.
    floe::Image* img = rt->newImage();
    EXPECT_EQ(pixel(img, 5, 10), kGreen);
    // Outside the sprite the render texture is fully transparent, unlike the frame, which is
    // cleared to opaque black.
    EXPECT_EQ(pixel(img, 12, 3), Color4B(0, 0, 0, 0));
    img->release();
    EXPECT_EQ(pixel(hd.draw(), 5, 1130), kGreen);
  }
  floe::Director::getInstance()->stepFrame();  // the render texture and its target go
  EXPECT_EQ(pixel(hd.draw(), 5, 1130), kGreen);
  // Pixels replaced: every target shows the new ones.
  std::vector<uint8_t> red(10 * 10 * 4, 255);
  // All bytes start at 255; clearing green and blue leaves opaque red.
  for (size_t i = 0; i < red.size(); i += 4) red[i + 1] = red[i + 2] = 0;
  // The same texture object gets new pixels, so the sprite stays as it is and a renderer that kept
  // the old ones has to notice the change.
  tex->initWithData(red.data(), 10, 10);
  EXPECT_EQ(pixel(hd.draw(), 5, 1130), kRed);
  tex->release();
}

TEST(RenderWindowTest, WindowTargetDrawsLikeTheOffscreenOne) {
  HeadlessDirector hd(64, 128);
  floe::WindowOptions options;
  options.hidden = true;
  options.softwarePresent = true;
  options.vsync = false;
  std::unique_ptr<floe::SoftwareRenderer> window =
      floe::SoftwareRenderer::createWindow("floe render test", 64, 128, options);
  if (!window) GTEST_SKIP() << "no window with this video driver";
  EXPECT_FALSE(window->isOffscreen());
  floe::Director* d = floe::Director::getInstance();
  // The window's real target size is used, as it need not be the one asked for. The frame size is
  // set first because the transform from design to target, read below, depends on it.
  d->setFrameSize(float(window->getTargetWidth()), float(window->getTargetHeight()));
  d->setRenderer(window.get());
  window->setViewTransform(
      d->getDesignToTarget(window->getViewport()));
  floe::Scene* scene = hd.scene();
  auto* sprite = floe::Sprite::createWithTexture(floe_test::solidTexture(32, 32, kRed));
  sprite->setAnchorPoint(Vec2::ZERO);
  scene->addChild(sprite);
  // Frame order matters: begin clears, the visit draws, the image is read, and only then does
  // ending the frame present it.
  window->beginFrame(kBlack);
  scene->visit(window.get(), floe::AffineTransform::identity());
  floe::Image* img = window->newImage();  // before present: the back buffer
  window->endFrame();
  ASSERT_NE(img, nullptr);
  const int h = img->getHeight();
  // 32 design units at 128/1136 pixels per unit: 3.6 pixels, covering the pixel centres of 4.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pixel(img, i, h - 1 - i), kRed) << i;
    EXPECT_EQ(pixel(img, 4, h - 1 - i), kBlack) << i;
    EXPECT_EQ(pixel(img, i, h - 5), kBlack) << i;
  }
  img->release();
  // The window is declared after hd and so goes first. The director holds a plain pointer to it
  // and must let go before that.
  d->setRenderer(nullptr);
}

// Waits for the file writer, then runs the frame that delivers its result.
void deliverWrites() {
  // The order matters: the write has to be finished before the frame runs, or that frame may have
  // no result to deliver.
  floe::RenderTexture::waitForPendingWrites();
  floe::Director::getInstance()->advance(1.0 / 60.0);
}

TEST(RenderTextureTest, SaveToFileWritesPngWithAlphaThenCallsBackOnMainThread) {
  HeadlessDirector hd(64, 1136);
  floe_test::ScopedTempDir dir;
  auto* sprite = floe::Sprite::createWithTexture(floe_test::solidTexture(8, 8, kRed));
  sprite->setOpacity(128);
  sprite->setPosition(Vec2(8.f, 8.f));  // centred: covers 4..12
  floe::RenderTexture* rt = floe::RenderTexture::create(16, 16);
  // The caller's reference keeps the render texture through the frame that deliverWrites runs; it
  // is released at the end.
  rt->retain();
  rt->render(sprite);

  // Nothing here creates the folder "out", so saving must do it.
  const std::string path = dir / "out/picture.png";
  int calls = 0;
  bool existedAtCallback = false;
  std::string reported;
  const auto mainThread = std::this_thread::get_id();
  // The callback writes to locals by reference, which holds because deliverWrites runs it before
  // this test returns. The return value says only that the save was accepted.
  ASSERT_TRUE(rt->saveToFile(path, [&](bool ok, const std::string& full) {
    ++calls;
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    existedAtCallback = std::filesystem::exists(full);
    reported = full;
  }));
  EXPECT_EQ(calls, 0);  // never before a frame has run
  deliverWrites();
  // Asserted, not expected: without the callback there may be no file for the rest of the test to
  // read.
  ASSERT_EQ(calls, 1);
  EXPECT_TRUE(existedAtCallback);
  EXPECT_EQ(reported, path);

  floe::Image* png = new floe::Image();
  ASSERT_TRUE(png->initWithImageFile(path));
  EXPECT_EQ(png->getFileFormat(), floe::ImageFormat::PNG);
  EXPECT_EQ(png->getWidth(), 16);
  // PNG stores colour not multiplied by alpha, so the half transparent red must read back as 255
  // with alpha 128, not as 128. The tolerance of 1 covers the rounding on the way.
  EXPECT_PRED3(near, pixel(png, 8, 8), Color4B(255, 0, 0, 128), 1) << pixel(png, 8, 8);
  EXPECT_EQ(pixel(png, 1, 1).a, 0);
  png->release();
  rt->release();
}

TEST(RenderTextureTest, UnwritablePathReportsFailure) {
  HeadlessDirector hd(64, 1136);
  floe_test::ScopedTempDir dir;
  std::filesystem::create_directories(dir / "taken");
  floe::RenderTexture* rt = floe::RenderTexture::create(4, 4);
  int calls = 0;
  bool result = true;
  // A folder stands where the file should go.
  ASSERT_TRUE(rt->saveToFile(dir / "taken", [&](bool ok, const std::string&) {
    ++calls;
    result = ok;
  }));
  // The save was accepted although the path cannot be written; the failure is known once writing
  // has been tried and arrives through the callback alone.
  deliverWrites();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(result);
}

TEST(ScreenshotTest, CapturesTheRunningSceneAtFrameSize) {
  HeadlessDirector hd(120, 213);
  floe_test::ScopedTempDir dir;
  floe::Scene* scene = hd.scene();
  scene->addChild(floe::LayerColor::create(kBlue));
  auto* sprite = floe::Sprite::createWithTexture(floe_test::solidTexture(100, 100, kRed));
  sprite->setAnchorPoint(Vec2::ZERO);
  scene->addChild(sprite);
  hd.draw();
  // Kept for comparison: the capture draws the scene once more, and that work must not show up in
  // the renderer's own counts.
  const size_t callsBefore = hd.stats().drawCalls;

  int calls = 0;
  ASSERT_TRUE(floe::Screenshot::captureScreen(dir / "shot.png", [&](bool ok, const std::string& p) {
    ++calls;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::filesystem::exists(p));
  }));
  deliverWrites();
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(hd.stats().drawCalls, callsBefore) << "the window's own stats are untouched";

  floe::Image* shot = new floe::Image();
  ASSERT_TRUE(shot->initWithImageFile(dir / "shot.png"));
  EXPECT_EQ(shot->getWidth(), 120);
  EXPECT_EQ(shot->getHeight(), 213);
  // 100 design units at 213/1136 pixels per unit is 18.75 pixels.
  EXPECT_EQ(pixel(shot, 5, 210), kRed);
  // The red square ends at 18.75 pixels, so column 30 and row 100 are both well clear of it and
  // show the layer.
  EXPECT_EQ(pixel(shot, 30, 100), kBlue);
  shot->release();
}

TEST(ScreenshotTest, NothingToCaptureWithoutAScene) {
  HeadlessDirector hd(16, 16);
  int calls = 0;
  // A refused capture returns false and drops the callback. The frame run afterwards shows that it
  // does not come late either.
  EXPECT_FALSE(floe::Screenshot::captureScreen("never.png", [&](bool, const std::string&) {
    ++calls;
  }));
  deliverWrites();
  EXPECT_EQ(calls, 0);
}

}  // namespace

namespace {

// A picture with a soft edge and a colour ramp, so any change of sampling or blending shows.
floe::Texture2D* rampTexture(int w, int h) {
  // Both sides must be at least 2, since the ramps divide by w - 1 and h - 1.
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(x * 255 / (w - 1));
      p[1] = uint8_t(y * 255 / (h - 1));
      p[2] = uint8_t((x * y) % 256);
      // The first three columns and rows get alpha 90, the soft edge; elsewhere alpha falls from
      // 255 by the remainder of x + y. In the 40 x 24 picture it runs from 249 at (3, 3) down to
      // 193 in the far corner.
      p[3] = uint8_t(x < 3 || y < 3 ? 90 : 255 - (x + y) % 64);
    }
  }
  return floe::Texture2D::createWithData(px.data(), w, h);
}

// Copies the bytes so that one frame can be compared with later ones. A missing image gives an
// empty vector, which the test rejects before comparing, as two empty results would count as
// equal.
std::vector<uint8_t> pixelsOf(const floe::Image* image) {
  return image ? std::vector<uint8_t>(image->getData(),
                                      image->getData() + size_t(image->getWidth()) *
                                                             size_t(image->getHeight()) * 4)
               : std::vector<uint8_t>();
}

}  // namespace

// Pictures stretched with linear filtering (tinted, faded, over others, crossing the edge) draw
// the same pixels in every frame, also once the renderer keeps their stretched copies.
TEST(RenderStretchTest, LinearlyStretchedPicturesDrawTheSamePixelsEveryFrame) {
  HeadlessDirector hd(640, 1136);
  floe::Scene* scene = hd.scene();
  floe::Texture2D* texture = rampTexture(40, 24);
  texture->setAntiAliasTexParameters();
  struct Placed {
    Vec2 position;
    float scaleX, scaleY;
    floe::Color3B color;
    uint8_t opacity;
  };
  // Each entry stretches the same 40 x 24 texture by different factors, so no two can share a
  // stretched copy. The first becomes 600 x 1128 pixels; the last is 100 wide around x 630 and so
  // passes the edge at 640.
  const Placed placed[] = {
      {{320, 568}, 15.f, 47.f, {255, 255, 255}, 255},  // nearly the whole screen
      {{200, 300}, 3.7f, 2.3f, {255, 255, 255}, 255},
      {{420, 800}, 5.f, 1.f, {200, 120, 60}, 180},
      {{630, 100}, 2.5f, 6.f, {255, 255, 255}, 255},  // crosses the right edge
  };
  for (const Placed& p : placed) {
    auto* s = floe::Sprite::createWithTexture(texture);
    s->setPosition(p.position);
    s->setScale(p.scaleX, p.scaleY);
    s->setColor(p.color);
    s->setOpacity(p.opacity);
    scene->addChild(s);
  }
  const std::vector<uint8_t> first = pixelsOf(hd.draw());
  ASSERT_FALSE(first.empty());
  // Frame 1 is the reference, frame 2 is where the stretched copies are made, and frames 3 and 4
  // draw from them. All must match byte for byte.
  for (int frame = 2; frame <= 4; ++frame) {
    EXPECT_TRUE(pixelsOf(hd.draw()) == first) << "frame " << frame;
    // The copies are made once, in the second frame (the one crossing the edge kept whole and
    // clipped when drawn, as the stretch of every frame is).
    EXPECT_EQ(hd.stats().textureUploads, frame == 2 ? 4u : 0u) << "frame " << frame;
  }
}

namespace {

// Every texel its own colour, so a texel off anywhere shows.
floe::Texture2D* distinctTexels(int w, int h) {
  // Red tells the column and green the row, so no two texels are equal while both sides stay at 23
  // or below. Red and green start at 20, so no texel can be taken for the black background.
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(20 + x * 10);
      p[1] = uint8_t(20 + y * 10);
      p[2] = uint8_t((x * 7 + y * 13) % 256);
      // Opaque texels arrive unblended, so a pixel can be compared with its texel for equality.
      p[3] = 255;
    }
  }
  return floe::Texture2D::createWithData(px.data(), w, h);
}

struct TurnCase {
  const char* what;
  float degrees;
  float scale;
  bool exact;  // corners on whole pixels: every pixel shows the texel under its centre
};

class TurnedQuadTest : public ::testing::TestWithParam<TurnCase> {};

// A turned (and scaled) picture with nearest texels: each pixel shows the texel under its
// centre; turned by quarter turns onto whole pixels exactly, otherwise at most a texel off
// right at a texel boundary. Nothing outside the quad is touched.
TEST_P(TurnedQuadTest, PixelsShowTheTexelUnderTheirCentre) {
  const TurnCase& c = GetParam();
  HeadlessDirector hd(640, 1136);
  const int w = 16, h = 12;
  floe::Texture2D* texture = distinctTexels(w, h);
  // Nearest sampling is needed here: linear filtering would mix neighbours into colours that no
  // texel has.
  texture->setAliasTexParameters();
  auto* sprite = floe::Sprite::createWithTexture(texture);
  // The centre lies on whole units and the sides are even, so a quarter turn puts the corners at
  // 200 ± 6 and 300 ± 8, again on whole pixels. That is what lets those cases be judged exactly.
  sprite->setPosition(Vec2(200.f, 300.f));
  sprite->setRotation(c.degrees);
  sprite->setScale(c.scale);
  hd.scene()->addChild(sprite);
  const floe::Image* img = hd.draw();
  const std::vector<uint8_t>& px = texture->getPixels();
  auto texel = [&](int x, int y) {
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  };
  // The expected texel is found by taking each pixel back into the sprite's own space,
  // independently of how the renderer walks the quad.
  const floe::AffineTransform toLocal = sprite->getWorldToNodeTransform();
  const float edge = c.exact ? 0.f : 1.f;  // pixels this close to an edge are not judged
  int inside = 0, exact = 0, fartherOff = 0, outsideTouched = 0;
  // A window of 120 x 120 pixels around the sprite's centre. The largest case, 56 x 42, has a
  // diagonal of 70 and fits at any angle.
  for (int y = 1136 - 360; y < 1136 - 240; ++y) {
    for (int x = 140; x < 260; ++x) {
      // Half a pixel is added to reach the pixel's centre, and the row is turned over because
      // design y points up.
      const Vec2 l = toLocal.apply(Vec2(x + 0.5f, 1136.f - (y + 0.5f)));
      // Distance to the nearest side in pixels, negative outside. With a local x of 0.5 as the
      // smallest distance and a scale of 3.5 it is 1.75.
      const float margin = std::min({l.x, w - l.x, l.y, h - l.y}) * c.scale;
      const Color4B got = pixel(img, x, y);
      if (margin < -edge) {
        if (got != kBlack) ++outsideTouched;
        continue;
      }
      if (margin <= edge) continue;
      ++inside;
      // Texture rows start at the top while local y starts at the bottom: a local y of 11.5 in a
      // height of 12 falls in row 0.
      const int tx = int(std::floor(l.x)), ty = int(std::floor(float(h) - l.y));
      if (got == texel(tx, ty)) {
        ++exact;
        continue;
      }
      // A mismatch is forgiven if the colour belongs to one of the eight texels around. As the
      // colours are distinct, a match names one texel, and the bounds checks keep the search
      // inside the texture.
      bool neighbour = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          neighbour = neighbour || (tx + dx >= 0 && tx + dx < w && ty + dy >= 0 && ty + dy < h &&
                                    got == texel(tx + dx, ty + dy));
      if (!neighbour) ++fartherOff;
    }
  }
  // Guards against passing with next to nothing judged. The plain 16 x 12 picture must yield more
  // than 96 pixels.
  EXPECT_GT(inside, int(w * h * c.scale * c.scale) / 2);
  EXPECT_EQ(outsideTouched, 0);
  EXPECT_EQ(fartherOff, 0);
  if (c.exact) {
    EXPECT_EQ(exact, inside);
  } else {
    // Turned by other angles, a centre may fall so near a texel boundary that rounding picks the
    // neighbour. Up to about 3 in 100 may do so.
    EXPECT_GE(exact, inside * 97 / 100);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TurnedQuadTest,
    ::testing::Values(TurnCase{"quarter", 90.f, 1.f, true}, TurnCase{"half", 180.f, 1.f, true},
                      TurnCase{"half_doubled", 180.f, 2.f, true},
                      TurnCase{"three_quarters_doubled", 270.f, 2.f, true},
                      TurnCase{"thirty", 30.f, 1.f, false},
                      TurnCase{"thirty_enlarged", 30.f, 3.5f, false},
                      TurnCase{"minus_seventy_reduced", -70.f, 0.8f, false}),
    [](const auto& info) { return std::string(info.param.what); });

// A faded picture turned at an odd angle is blended once at every pixel: the two triangles of
// the quad neither overlap nor leave a gap along their shared edge.
TEST(TurnedQuadTest, FadedQuadBlendsEachPixelOnce) {
  HeadlessDirector hd(640, 1136);
  auto* sprite = floe::Sprite::createWithTexture(floe_test::solidTexture(60, 40, kWhite));
  sprite->setPosition(Vec2(200.f, 300.f));
  sprite->setRotation(33.f);
  // White at opacity 128 over black gives 128. A pixel blended twice would come to about 192 and
  // one left out would stay 0, so both faults are far outside the tolerance of 1.
  sprite->setOpacity(128);
  hd.scene()->addChild(sprite);
  const floe::Image* img = hd.draw();
  const floe::AffineTransform toLocal = sprite->getWorldToNodeTransform();
  int inside = 0, wrong = 0;
  for (int y = 1136 - 350; y < 1136 - 250; ++y) {
    for (int x = 150; x < 250; ++x) {
      const Vec2 l = toLocal.apply(Vec2(x + 0.5f, 1136.f - (y + 0.5f)));
      // Pixels within half a pixel of the outline are left out, since this test is about the seam
      // inside. About 59 x 39 = 2301 pixels remain, hence the lower limit of 2000 below.
      if (std::min({l.x, 60.f - l.x, l.y, 40.f - l.y}) <= 0.5f) continue;
      ++inside;
      if (!near(pixel(img, x, y), Color4B(128, 128, 128, 255), 1)) ++wrong;
    }
  }
  EXPECT_GT(inside, 2000);
  EXPECT_EQ(wrong, 0);
}

}  // namespace

namespace {

// An atlas of two 8 × 8 regions: the left one opaque red, the right one red with its middle
// column half transparent.
floe::Texture2D* halfOpaqueAtlas() {
  std::vector<uint8_t> px(16 * 8 * 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &px[size_t(y * 16 + x) * 4];
      p[0] = 255;
      p[1] = p[2] = 0;
      // Column 12 of the atlas is column 4 of the right region. The texture as a whole is
      // therefore translucent, though its left region is not.
      p[3] = x == 12 ? 128 : 255;
    }
  }
  return floe::Texture2D::createWithData(px.data(), 16, 8);
}

}  // namespace

TEST(RenderOpacityTest, OpaqueRegionsOfATranslucentAtlasCopyAndTheOthersBlend) {
  HeadlessDirector hd(640, 1136);
  // A blue clear colour makes any blending with the background visible. The director is shared, so
  // the test puts black back at the end for those that rely on it.
  floe::Director::getInstance()->setClearColor(kBlue);
  floe::Scene* scene = hd.scene();
  floe::Texture2D* atlas = halfOpaqueAtlas();
  for (int region = 0; region < 2; ++region) {
    auto* s = floe::Sprite::createWithTexture(atlas, floe::Rect(8.f * region, 0.f, 8.f, 8.f));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(Vec2(100.f + 20.f * region, 100.f));
    scene->addChild(s);
  }
  const floe::Image* img = hd.draw();
  // Image row of design y 103, the fourth row from the bottom of sprites that cover 100 up to 108.
  const int y = 1136 - 1 - 100 - 3;
  for (int x = 100; x < 108; ++x) EXPECT_EQ(pixel(img, x, y), kRed) << x;
  // The right sprite starts at 120, so 123 is still an opaque column and 124 is the half
  // transparent one.
  EXPECT_EQ(pixel(img, 123, y), kRed);
  // Half red over the blue clear colour.
  const Color4B mixed = pixel(img, 124, y);
  // Red is 255 x 128 / 255 = 128 and blue keeps the other 127.
  EXPECT_TRUE(near(mixed, Color4B(128, 0, 127, 255), 1)) << int(mixed.r) << " " << int(mixed.b);
  floe::Director::getInstance()->setClearColor(kBlack);
}

TEST(RenderOpacityTest, AnOpaquePictureCoveringTheTargetStandsForTheClear) {
  HeadlessDirector hd(64, 128);
  // Green occurs in neither the picture nor the default background, so a green pixel can only come
  // from the clear.
  floe::Director::getInstance()->setClearColor(kGreen);
  floe::Scene* scene = hd.scene();
  auto* cover = floe::Sprite::createWithTexture(floe_test::solidTexture(64, 128, kRed));
  cover->setAnchorPoint(Vec2::ZERO);
  cover->setScale(1136.f / 128.f);  // exactly the target, one texel a pixel
  scene->addChild(cover);
  const floe::Image* img = hd.draw();
  // Steps of 9 and 7 sample the whole target without testing each pixel.
  for (int y = 0; y < 128; y += 9)
    for (int x = 0; x < 64; x += 7) ASSERT_EQ(pixel(img, x, y), kRed) << x << "," << y;
  // Not covering any more: the clear shows where the picture is not.
  cover->setPositionX(320.f);
  // 320 units at 128 / 1136 pixels per unit is 36.06, so the picture now starts at column 36: 5
  // shows the clear and 40 the picture. A clear skipped in the frame before must be done again
  // here.
  img = hd.draw();
  EXPECT_EQ(pixel(img, 5, 60), kGreen);
  EXPECT_EQ(pixel(img, 40, 60), kRed);
  // Faded: blended over the clear colour, not copied.
  cover->setPositionX(0.f);
  cover->setOpacity(128);
  img = hd.draw();
  // Red at 128 over green leaves 127 of the green. Had the clear been skipped, the pixel would be
  // mixed with whatever the last frame left.
  EXPECT_TRUE(near(pixel(img, 5, 60), Color4B(128, 127, 0, 255), 1));
  floe::Director::getInstance()->setClearColor(kBlack);
}

// A background in tiles stands for the clear too, in whatever order the tiles come.
TEST(RenderOpacityTest, OpaqueTilesCoverTheTargetInAnyOrder) {
  HeadlessDirector hd(64, 128);
  floe::Director::getInstance()->setClearColor(kGreen);
  floe::Scene* scene = hd.scene();
  const float unit = 1136.f / 128.f;  // design units a pixel
  // Right half first, then left half, then a strip in the middle of the left half.
  const float tiles[3][4] = {{32, 0, 32, 128}, {0, 0, 32, 128}, {8, 40, 8, 20}};
  // The two halves cover the target only together, so neither can stand for the clear alone. The
  // strip lies over the blue half and must still be drawn after it.
  const Color4B colours[3] = {kRed, kBlue, kRed};
  for (int i = 0; i < 3; ++i) {
    // Tile sizes are in pixels, and the scale of 1136 / 128 cancels the frame's own, so each texel
    // lands on one pixel.
    auto* tile = floe::Sprite::createWithTexture(
        floe_test::solidTexture(int(tiles[i][2]), int(tiles[i][3]), colours[i]));
    tile->setAnchorPoint(Vec2::ZERO);
    tile->setScale(unit);
    tile->setPosition(Vec2(tiles[i][0] * unit, tiles[i][1] * unit));
    scene->addChild(tile);
  }
  const floe::Image* img = hd.draw();
  EXPECT_EQ(pixel(img, 40, 10), kRed);
  EXPECT_EQ(pixel(img, 63, 127), kRed);
  EXPECT_EQ(pixel(img, 2, 10), kBlue);
  EXPECT_EQ(pixel(img, 31, 127), kBlue);
  // Row 77 is 50 pixels above the bottom, inside the strip that reaches from 40 up to 60.
  EXPECT_EQ(pixel(img, 10, 127 - 50), kRed);
  // Each pixel is visited, as a gap one pixel wide where the halves meet at column 32 would be
  // missed by samples.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_NE(pixel(img, x, y), kGreen) << x << "," << y;
  floe::Director::getInstance()->setClearColor(kBlack);
}
