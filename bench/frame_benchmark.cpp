// A game-like frame drawn off-screen at 640 x 1136: full-screen background, a board of 60
// sprites from one atlas, 4 nine-slice windows with 10 labels on them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/Texture2D.h"
#include "support/RenderHelpers.h"

namespace {

// Builds one static scene, draws it once to warm up, then times repeated drawing of it alone.
// Texture seeds, positions and label texts are fixed, so every run draws the same content. The
// Director holds the scene and a plain pointer to the renderer, which the benchmark function owns
// and must detach before it returns.
constexpr int kWidth = 640;
constexpr int kHeight = 1136;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

floe::Texture2D* makeTexture(int w, int h, uint32_t seed, bool opaque) {
  return floe_test::softEdgedTexture(w, h, seed, 255, opaque ? 255 : 128);
}

floe::Scene* buildScene() {
  floe::Scene* scene = floe::Scene::create();

  auto* background = floe::Sprite::createWithTexture(makeTexture(kWidth, kHeight, 0, true));
  background->setAnchorPoint(floe::Vec2::ZERO);
  scene->addChild(background);

  // Board: 5 x 12 cells of 90 x 90 from a 4-colour atlas.
  floe::Texture2D* atlas = makeTexture(360, 90, 1, false);
  floe::Node* board = floe::Node::create();
  // Five columns of 90 make 450, so 95 is left free on either side of the 640 width.
  board->setPosition(floe::Vec2(95.f, 60.f));
  scene->addChild(board);
  // Four colours against five columns keep neighbours different, along a row and up a column. Cell
  // 7 takes the atlas square at x = 270 (7 % 4 = 3) and sits in column 2, row 1, at (225, 135).
  for (int i = 0; i < 60; ++i) {
    floe::SpriteFrame* frame =
        floe::SpriteFrame::createWithTexture(atlas, floe::Rect(90.f * (i % 4), 0.f, 90.f, 90.f));
    auto* cell = floe::Sprite::createWithSpriteFrame(frame);
    cell->setPosition(floe::Vec2(45.f + 90.f * (i % 5), 45.f + 90.f * (i / 5)));
    board->addChild(cell);
  }

  // Windows with their labels on them.
  floe::Texture2D* windowTexture = makeTexture(96, 96, 2, false);
  const floe::Size windowSizes[4] = {{562, 360}, {500, 200}, {420, 160}, {600, 120}};
  const int labelsPerWindow[4] = {4, 2, 2, 2};
  for (int w = 0; w < 4; ++w) {
    // The inset rect cuts the 96 x 96 texture into nine 32-pixel squares.
    floe::Scale9Sprite* window = floe::Scale9Sprite::createWithSpriteFrame(
        floe::SpriteFrame::createWithTexture(windowTexture, floe::Rect(0, 0, 96, 96)),
        floe::Rect(32, 32, 32, 32));
    window->setContentSize(windowSizes[w]);
    window->setPosition(floe::Vec2(320.f, 900.f - 230.f * w));
    scene->addChild(window);
    for (int l = 0; l < labelsPerWindow[w]; ++l) {
      // Each label gets its own text, from "Score 1000 QB" to "Score 4001 QB", so no two share a
      // string.
      floe::Label* label = floe::Label::createWithTTF(
          "Score " + std::to_string(1000 * (w + 1) + l) + " QB", kFont, 28.f);
      label->setPosition(floe::Vec2(windowSizes[w].width / 2.f, 30.f + 40.f * l));
      window->addChild(label);
    }
  }
  return scene;
}

void BM_GameFrameOffscreen(benchmark::State& state) {
  floe::Director* d = floe::Director::getInstance();
  d->setFrameSize(float(kWidth), float(kHeight));
  d->setDesignResolutionSize(640.f, 1136.f, floe::ResolutionPolicy::FIXED_HEIGHT);
  // A failure here returns before the Director has been given a renderer or a scene, so there is
  // nothing to undo there.
  std::unique_ptr<floe::SoftwareRenderer> renderer = floe::SoftwareRenderer::createOffscreen(kWidth, kHeight);
  if (!renderer) {
    state.SkipWithError("no off-screen renderer");
    return;
  }
  d->setRenderer(renderer.get());
  d->runWithScene(buildScene());
  d->stepFrame();  // first frame: uploads, and the autorelease pool drains

  for (auto _ : state) {
    d->drawScene();
  }
  const floe::RenderStats& stats = renderer->getStats();
  state.counters["drawCalls"] = double(stats.drawCalls);
  state.counters["triangles"] = double(stats.triangles);
  // kIsRate divides the count by the measured CPU time: 250 iterations in 2 s give 125.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);

  // The scene goes while its renderer is still set; the pointer is cleared before the unique_ptr
  // destroys the renderer at the end of the function.
  d->reset();
  d->setRenderer(nullptr);
}
BENCHMARK(BM_GameFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
