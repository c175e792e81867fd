// A software renderer keeps the picture its frames' leading draws leave and copies it back in
// later frames instead of drawing them again: whatever changes from frame to frame, each frame
// must show exactly what a renderer drawing it from scratch shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/render/Texture2D.h"
#include "support/RenderHelpers.h"

using floe::Color4B;
using floe::Vec2;
using floe_test::HeadlessDirector;

namespace {

// Soft-edged translucent pictures, as panels and blocks are; `seed` varies the colours.
floe::Texture2D* panelTexture(int w, int h, int seed, uint8_t alpha) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(x * 255 / w + seed * 40);
      p[1] = uint8_t(y * 255 / h + seed * 70);
      p[2] = uint8_t(90 + seed * 30);
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      p[3] = edge ? uint8_t(alpha / 3) : alpha;
    }
  }
  return floe::Texture2D::createWithData(px.data(), w, h);
}

std::vector<uint8_t> pixelsOf(floe::Image* image) {
  std::vector<uint8_t> px;
  if (image) {
    px.assign(image->getData(), image->getData() + image->getDataLen());
    image->release();
  }
  return px;
}

// The running scene drawn by a renderer that has drawn nothing before (into the same viewport).
std::vector<uint8_t> drawnAfresh(int width, int height) {
  floe::Director* d = floe::Director::getInstance();
  floe::Renderer* kept = d->getRenderer();
  std::unique_ptr<floe::SoftwareRenderer> fresh =
      floe::SoftwareRenderer::createOffscreen(width, height);
  if (kept->hasViewport()) fresh->setViewport(kept->getViewport());
  d->setRenderer(fresh.get());
  d->drawScene();
  std::vector<uint8_t> px = pixelsOf(fresh->newImage());
  d->setRenderer(kept);
  return px;
}

struct SizeCase {
  int width, height;
};

class BackdropCacheTest : public ::testing::TestWithParam<SizeCase> {};

// A background, panels (copied one texel a pixel, stretched, scaled with nearest texels), a
// turned block and a sprite moving over them; then every kind of change in the leading draws.
TEST_P(BackdropCacheTest, EveryFrameShowsWhatDrawingItAfreshShows) {
  const int w = GetParam().width, h = GetParam().height;
  HeadlessDirector hd(w, h);
  floe::Director* director = floe::Director::getInstance();
  director->setClearColor(Color4B(10, 20, 30, 255));
  floe::Scene* scene = hd.scene();

  // Leaves a strip of the clear colour at the top.
  auto* background = floe::Sprite::createWithTexture(panelTexture(64, 100, 0, 255));
  background->setAnchorPoint(Vec2::ZERO);
  background->setScale(10.f, 10.5f);
  scene->addChild(background);
  std::vector<floe::Sprite*> panels;
  const float placed[][4] = {{320, 568, 8.f, 20.f},
                             {160, 300, 3.f, 3.f},
                             {480, 800, 2.f, 5.f},
                             {300, 900, 1.f, 1.f},
                             {500, 200, 1.5f, 1.f}};
  for (int i = 0; i < 5; ++i) {
    auto* p = floe::Sprite::createWithTexture(panelTexture(60, 50, i + 1, uint8_t(120 + 25 * i)));
    if (i % 2 == 1) p->getTexture()->setAliasTexParameters();
    p->setPosition(Vec2(placed[i][0], placed[i][1]));
    p->setScale(placed[i][2], placed[i][3]);
    scene->addChild(p);
    panels.push_back(p);
  }
  auto* turned = floe::Sprite::createWithTexture(panelTexture(40, 40, 6, 230));
  turned->setPosition(Vec2(200, 700));
  turned->setRotation(30.f);
  turned->setScale(2.f);
  scene->addChild(turned);
  auto* moving = floe::Sprite::createWithTexture(panelTexture(30, 30, 7, 200));
  scene->addChild(moving, 10);

  floe::SoftwareRenderer* renderer = hd.renderer();
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"nothing but the moving sprite", [] {}},
      {"again", [] {}},
      {"again", [] {}},
      {"again", [] {}},
      {"again", [] {}},
      {"a panel fades", [&] { panels[1]->setOpacity(90); }},
      {"again", [] {}},
      {"again", [] {}},
      {"a panel moves up", [&] { panels[1]->setPositionY(placed[1][1] + 6.f); }},
      {"again", [] {}},
      {"again", [] {}},
      {"a panel changes colour", [&] { panels[1]->setColor(floe::Color3B(250, 200, 90)); }},
      {"again", [] {}},
      {"again", [] {}},
      {"a copied panel changes colour", [&] { panels[3]->setColor(floe::Color3B(90, 200, 250)); }},
      {"again", [] {}},
      {"again", [] {}},
      {"a panel gets a new picture of the same size",
       [&] { panels[3]->setTexture(panelTexture(60, 50, 9, 140)); }},
      {"again", [] {}},
      {"again", [] {}},
      {"the clear colour changes", [&] { director->setClearColor(Color4B(200, 10, 10, 255)); }},
      {"again", [] {}},
      {"a panel goes", [&] { panels[4]->removeFromParent(); }},
      {"again", [] {}},
      {"again", [] {}},
      {"a panel comes in front of the others",
       [&] {
         auto* p = floe::Sprite::createWithTexture(panelTexture(80, 40, 3, 160));
         p->setPosition(Vec2(330, 400));
         p->setScale(2.f);
         scene->addChild(p, 5);
       }},
      {"again", [] {}},
      {"again", [] {}},
      {"the turned block turns", [&] { turned->setRotation(41.f); }},
      {"again", [] {}},
      {"the moving sprite goes among the panels", [&] { moving->setLocalZOrder(0); }},
      {"again", [] {}},
      {"again", [] {}},
      {"the background moves", [&] { background->setPositionX(-3.f); }},
      {"again", [] {}},
      {"again", [] {}},
      {"a letterbox",
       [&] { renderer->setViewport(floe::Rect(4.f, 10.f, float(w - 8), float(h - 20))); }},
      {"again", [] {}},
      {"again", [] {}},
      {"no letterbox", [&] { renderer->setViewport(floe::Rect()); }},
      {"again", [] {}},
      {"again", [] {}},
  };
  for (size_t frame = 0; frame < changes.size(); ++frame) {
    changes[frame].second();
    moving->setPosition(Vec2(100.f + 13.f * float(frame), 200.f + 29.f * float(frame)));
    director->drawScene();
    const std::vector<uint8_t> kept = pixelsOf(renderer->newImage());
    ASSERT_FALSE(kept.empty());
    ASSERT_TRUE(kept == drawnAfresh(w, h)) << "frame " << frame << ": " << changes[frame].first;
  }
  // The kept picture did stand in after the changes, and stands in for every frame of a scene
  // where only the last draw changes.
  EXPECT_GE(renderer->getRestoredFrames(), 12u);
  const uint64_t before = renderer->getRestoredFrames();
  moving->setLocalZOrder(10);
  for (int frame = 0; frame < 6; ++frame) {
    moving->setPositionX(300.f + 7.f * float(frame));
    director->drawScene();
  }
  EXPECT_EQ(renderer->getRestoredFrames() - before, 6u);
  EXPECT_TRUE(pixelsOf(renderer->newImage()) == drawnAfresh(w, h));
  director->setClearColor(Color4B(0, 0, 0, 255));
}

// Opaque pictures copied one texel a pixel that leave part of the target to the clear colour:
// the kept picture holds the clear too.
TEST(BackdropCacheClearTest, OpaqueCopiesLeavingTheClearColour) {
  HeadlessDirector hd(640, 1136);
  floe::Director* director = floe::Director::getInstance();
  director->setClearColor(Color4B(10, 200, 30, 255));
  floe::Scene* scene = hd.scene();
  for (int layer = 0; layer < 2; ++layer) {
    auto* s = floe::Sprite::createWithTexture(floe_test::solidTexture(
        600, 1000, layer == 0 ? Color4B(200, 0, 0, 255) : Color4B(0, 0, 200, 255)));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(Vec2(float(10 * layer), 0.f));
    scene->addChild(s);
  }
  auto* moving = floe::Sprite::createWithTexture(panelTexture(30, 30, 7, 200));
  scene->addChild(moving);
  floe::SoftwareRenderer* renderer = hd.renderer();
  for (int frame = 0; frame < 8; ++frame) {
    if (frame == 5) director->setClearColor(Color4B(90, 90, 90, 255));
    moving->setPosition(Vec2(100.f + 40.f * float(frame), 1100.f));
    director->drawScene();
    ASSERT_TRUE(pixelsOf(renderer->newImage()) == drawnAfresh(640, 1136)) << "frame " << frame;
  }
  EXPECT_GE(renderer->getRestoredFrames(), 2u);
  director->setClearColor(Color4B(0, 0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BackdropCacheTest,
                         ::testing::Values(SizeCase{640, 1136}, SizeCase{360, 640},
                                           SizeCase{1080, 1920}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
