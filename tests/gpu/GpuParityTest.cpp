// The same scenes drawn by the off-screen software target and by SDL's OpenGL ES 2 window
// renderer (a real window, under Xvfb with Mesa in the test run), read back and compared.
//
// What may differ, and by how much (kTolerance below):
//   - inside pictures and flat areas: rounding of the blend (GL blends in floating point, the
//     software target in 8-bit integers rounded down), at most a few levels a channel; and where
//     a picture drawn scaled takes the nearest texel, a pixel centre within a small fraction of
//     a texel of a texel boundary may take the neighbouring texel (the two sides interpolate
//     texture coordinates with different precision): pixels of gradients inside pictures, in a
//     game screen at this scale (many small pictures drawn at about half size) up to 1 % of the
//     pixels away from edges, by at most 48 levels;
//   - at edges (a pixel whose software colour differs strongly from a neighbour's: outlines of
//     turned, flipped or scaled pictures, glyph outlines): the GPU filters texels bilinearly where
//     the software target takes the texel under the pixel centre or stretches on its own, so such
//     pixels may blend differently with what lies under them. They are free in value, but their
//     mean difference is bounded.
// Anything else (a missing, shifted or mis-scaled picture, wrong blending, swapped colour
// channels) changes the inside of pictures or many edges at once, and fails.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GpuParity.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/SdlRenderer.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/Texture2D.h"
#include "floe/render/TextureCache.h"
#include "support/RenderHelpers.h"

using floe::Color4B;
using floe::Vec2;

namespace {

using gpu_parity::kHeight;
using gpu_parity::kWidth;

class GpuParityTest : public ::testing::Test {
 protected:
  // One window for the whole suite: SDL's video is started once, as in a real run.
  static void SetUpTestSuite() { window_ = gpu_parity::sharedWindow(); }
  static void TearDownTestSuite() { floe::Director::getInstance()->setRenderer(nullptr); }
  void SetUp() override {
    ASSERT_NE(window_, nullptr) << "no OpenGL ES 2 window: " << SDL_GetError();
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(window_->getSDLRenderer(), &info), 0);
    ASSERT_STREQ(info.name, "opengles2") << "the window is not drawn by OpenGL ES 2";
    ASSERT_EQ(window_->getTargetWidth(), kWidth);
    ASSERT_EQ(window_->getTargetHeight(), kHeight);
    const char* assets = std::getenv("FLOE_GPU_ASSETS");
    if (assets) floe::FileUtils::getInstance()->setAssetRoot(assets);
  }
  void TearDown() override {
    floe::Director::getInstance()->setRenderer(nullptr);
    floe::TextureCache::getInstance()->removeAllTextures();
    floe::FileUtils::getInstance()->setAssetRoot("");
  }

  // One window frame of the scene, read back before it is presented; the caller releases it.
  static floe::Image* drawGpu(floe::Scene* scene) { return gpu_parity::drawGpu(window_, scene); }

  // Builds the scene once and draws it through both targets.
  void expectSamePixels(const std::string& name, const std::function<void(floe::Scene*)>& build) {
    floe_test::HeadlessDirector hd(kWidth, kHeight);
    floe::Scene* scene = hd.scene();
    build(scene);
    floe::Director::getInstance()->advance(1.0 / 60.0);
    const floe::Image* soft = hd.draw();
    ASSERT_NE(soft, nullptr);
    floe::Image* gpu = drawGpu(scene);
    ASSERT_NE(gpu, nullptr);
    expectWithinTolerance(name, soft, gpu);
    gpu->release();
  }

  static void expectWithinTolerance(const std::string& name, const floe::Image* soft,
                                    const floe::Image* gpu) {
    gpu_parity::expectWithinTolerance(name, soft, gpu);
  }

  static floe::SdlRenderer* window_;
};

floe::SdlRenderer* GpuParityTest::window_ = nullptr;

const Color4B kQuarters[4] = {Color4B(230, 40, 40, 255), Color4B(40, 200, 60, 255),
                              Color4B(40, 70, 230, 255), Color4B(240, 220, 30, 255)};

floe::Sprite* quarterSprite(int w, int h) {
  auto* s = floe::Sprite::createWithTexture(floe_test::quarterTexture(w, h, kQuarters));
  return s;
}

TEST_F(GpuParityTest, ColourLayersAndTintedTranslucentSprites) {
  expectSamePixels("layers", [](floe::Scene* scene) {
    scene->addChild(floe::LayerColor::create(Color4B(30, 40, 90, 255)));
    auto* veil = floe::LayerColor::create(Color4B(255, 255, 255, 96), 400, 500);
    veil->setPosition(Vec2(120, 300));
    scene->addChild(veil);
    for (int i = 0; i < 5; ++i) {
      floe::Sprite* s = quarterSprite(64, 64);
      s->setPosition(Vec2(100.f + 100.f * float(i), 900.f - 60.f * float(i)));
      s->setScale(1.5f);
      s->setOpacity(uint8_t(255 - 40 * i));
      s->setColor(floe::Color3B(255, uint8_t(255 - 30 * i), uint8_t(120 + 20 * i)));
      scene->addChild(s);
    }
  });
}

TEST_F(GpuParityTest, TurnedAndFlippedSpritesUnderAScaledParent) {
  expectSamePixels("turned", [](floe::Scene* scene) {
    scene->addChild(floe::LayerColor::create(Color4B(250, 250, 250, 255)));
    auto* parent = floe::Node::create();
    parent->setScale(1.7f);
    parent->setPosition(Vec2(320, 568));
    scene->addChild(parent);
    const float angles[] = {0.f, 90.f, 180.f, 270.f, 30.f, -45.f};
    for (int i = 0; i < 6; ++i) {
      floe::Sprite* s = quarterSprite(48, 40);
      s->setRotation(angles[i]);
      s->setFlippedX(i % 2 == 1);
      s->setFlippedY(i % 3 == 2);
      s->setPosition(Vec2(-120.f + 80.f * float(i % 3), -120.f + 160.f * float(i / 3)));
      parent->addChild(s);
    }
  });
}

TEST_F(GpuParityTest, PicturesStretchedWithLinearFiltering) {
  expectSamePixels("stretched", [](floe::Scene* scene) {
    scene->addChild(floe::LayerColor::create(Color4B(0, 0, 0, 255)));
    floe::Texture2D* t = floe_test::quarterTexture(40, 40, kQuarters);
    t->setAntiAliasTexParameters();
    auto* s = floe::Sprite::createWithTexture(t);
    s->setScale(5.3f);
    s->setPosition(Vec2(320, 568));
    scene->addChild(s);
  });
}

TEST_F(GpuParityTest, TextInLatinAndChinese) {
  const char* assets = std::getenv("FLOE_GPU_ASSETS");
  if (!assets) GTEST_SKIP() << "FLOE_GPU_ASSETS names the generated asset root";
  expectSamePixels("text", [](floe::Scene* scene) {
    scene->addChild(floe::LayerColor::create(Color4B(20, 30, 70, 255)));
    const char* lines[] = {"Reminders: On/Off", "Tap a player to challenge", "冰块 三个一行消除",
                           "Your score: 24"};
    for (int i = 0; i < 4; ++i) {
      auto* l = floe::Label::createWithTTF(lines[i], i == 2 ? "FontFiles/Chinese.TTF"
                                                            : "FontFiles/AGENCYB.TTF",
                                           float(28 + 6 * i));
      ASSERT_NE(l, nullptr);
      l->setPosition(Vec2(320, 900.f - 150.f * float(i)));
      l->setColor(floe::Color3B(255, 240, 200));
      scene->addChild(l);
    }
  });
}

TEST_F(GpuParityTest, GamePicturesAsTheMenuPlacesThem) {
  const char* assets = std::getenv("FLOE_GPU_ASSETS");
  if (!assets) GTEST_SKIP() << "FLOE_GPU_ASSETS names the generated asset root";
  expectSamePixels("game", [](floe::Scene* scene) {
    auto* bg = floe::Sprite::create("GameScene_PauseBase.png");
    ASSERT_NE(bg, nullptr);
    bg->setPosition(Vec2(320, 568));
    scene->addChild(bg);
    for (int c = 1; c <= 5; ++c) {
      auto* ice = floe::Sprite::create("GameScene_Color" + std::to_string(c) + ".png");
      ASSERT_NE(ice, nullptr);
      ice->setPosition(Vec2(80.f + 96.f * float(c - 1), 300.f));
      scene->addChild(ice);
      auto* fading = floe::Sprite::create("GameScene_Color" + std::to_string(c) + ".png");
      fading->setPosition(Vec2(80.f + 96.f * float(c - 1), 420.f));
      fading->setOpacity(128);
      fading->setScale(0.8f);
      scene->addChild(fading);
    }
  });
}

// A lost GL context (a phone's pause): the device is destroyed and made anew on the same window
// mid-run. Every texture (atlas frames, label glyphs, a render texture's picture) is uploaded
// again from the pixels it keeps, so the next frame is the same frame, byte for byte; and
// textures made after the restore draw as well.
TEST_F(GpuParityTest, LostDeviceIsRestoredWithEveryTexture) {
  const char* assets = std::getenv("FLOE_GPU_ASSETS");
  floe_test::HeadlessDirector hd(kWidth, kHeight);
  floe::Scene* scene = hd.scene();
  scene->addChild(floe::LayerColor::create(Color4B(30, 40, 90, 255)));
  // An atlas: four frames of one texture.
  floe::Texture2D* atlas = floe_test::quarterTexture(64, 64, kQuarters);
  for (int i = 0; i < 4; ++i) {
    floe::SpriteFrame* frame = floe::SpriteFrame::createWithTexture(
        atlas, floe::Rect(float(32 * (i % 2)), float(32 * (i / 2)), 32.f, 32.f));
    auto* s = floe::Sprite::createWithSpriteFrame(frame);
    s->setScale(2.f);
    s->setPosition(Vec2(120.f + 120.f * float(i), 980.f));
    scene->addChild(s);
  }
  // A render texture's picture, shown through a sprite.
  floe::RenderTexture* rt = floe::RenderTexture::create(80, 80);
  ASSERT_NE(rt, nullptr);
  auto* inner = quarterSprite(40, 40);
  inner->setPosition(Vec2(40, 40));
  inner->setRotation(30.f);
  rt->render(inner, Color4B(255, 255, 255, 200));
  floe::Image* picture = rt->newImage();
  ASSERT_NE(picture, nullptr);
  auto* pictureTexture = new floe::Texture2D();
  ASSERT_TRUE(pictureTexture->initWithImage(picture));
  picture->release();
  auto* shown = floe::Sprite::createWithTexture(pictureTexture);
  pictureTexture->release();
  shown->setPosition(Vec2(320, 700));
  scene->addChild(shown);
  if (assets) {
    auto* label = floe::Label::createWithTTF("Back after a pause", "FontFiles/AGENCYB.TTF", 34.f);
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(320, 420));
    scene->addChild(label);
  }
  floe::Director::getInstance()->advance(1.0 / 60.0);

  window_->resetStats();
  floe::Image* before = drawGpu(scene);
  ASSERT_NE(before, nullptr);
  const size_t uploadsBefore = window_->getStats().textureUploads;
  EXPECT_GE(uploadsBefore, assets ? 3u : 2u);

  window_->deviceLost();
  EXPECT_FALSE(window_->hasDevice());
  floe::Image* whileLost = drawGpu(scene);  // draws nothing, and does not crash
  EXPECT_EQ(whileLost, nullptr);
  ASSERT_TRUE(window_->deviceRestored());
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(window_->getSDLRenderer(), &info), 0);
  EXPECT_STREQ(info.name, "opengles2");

  window_->resetStats();
  floe::Image* after = drawGpu(scene);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(window_->getStats().textureUploads, uploadsBefore) << "every texture uploaded again";
  ASSERT_EQ(after->getDataLen(), before->getDataLen());
  size_t differing = 0;
  for (size_t i = 0; i < before->getDataLen(); i += 4)
    if (std::memcmp(before->getData() + i, after->getData() + i, 4) != 0) ++differing;
  EXPECT_EQ(differing, 0u) << "pixels differ from the frame before the loss";
  if (differing) {
    before->saveToFile(gpu_parity::outPath("restored-before.png"));
    after->saveToFile(gpu_parity::outPath("restored-after.png"));
  }
  before->release();
  after->release();

  // A texture made after the restore: the frame still matches the software target.
  floe::Sprite* late = quarterSprite(50, 30);
  late->setPosition(Vec2(320, 200));
  late->setScale(2.f);
  scene->addChild(late);
  floe::Director::getInstance()->advance(1.0 / 60.0);
  const floe::Image* soft = hd.draw();
  ASSERT_NE(soft, nullptr);
  floe::Image* gpu = drawGpu(scene);
  ASSERT_NE(gpu, nullptr);
  expectWithinTolerance("restored", soft, gpu);
  EXPECT_NE(floe_test::pixel(gpu, 165, 520).r, 30) << "the new texture is drawn";
  gpu->release();
}

}  // namespace
