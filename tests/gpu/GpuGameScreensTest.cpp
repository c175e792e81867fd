// Screens of the game, built by the game's own classes as in play, drawn by the software target
// and by the OpenGL ES 2 window renderer, compared within the tolerance of GpuParityTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "GpuParity.h"
#include "ScreenFixture.h"
#include "floe/render/TextureCache.h"
#include "game/GKGameScene.h"
#include "screens/GKPauseLayer.h"
#include "screens/GKPopWindows.h"
#include "screens/GKRelive.h"
#include "screens/GKSettingLayer.h"
#include "shell/GKGlobal.h"
#include "shell/GKMainScene.h"
#include "support/RenderHelpers.h"
#include "support/WorkerFrames.h"

namespace {

class GpuGameScreensTest : public screen_test::ScreenFixture {
 protected:
  static void SetUpTestSuite() { window_ = gpu_parity::sharedWindow(); }
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(window_, nullptr) << "no OpenGL ES 2 window: " << SDL_GetError();
  }
  void TearDown() override {
    floe::Director::getInstance()->setRenderer(nullptr);
    floe::TextureCache::getInstance()->removeAllTextures();
    ScreenFixture::TearDown();
  }

  // Builds the screen in both languages at the test size (16:9, fit by width as the game
  // does) and compares the two targets' pictures of it.
  void expectSameScreen(const std::string& name, const std::function<void()>& build) {
    for (const char* language : {"zh", "en"}) {
      SCOPED_TRACE(language);
      floe_test::HeadlessDirector hd(gpu_parity::kWidth, gpu_parity::kHeight,
                                     floe::ResolutionPolicy::FIT_DESIGN);
      start(language);
      build();
      refusePendingAnswers();
      advance(1.0);
      // Sheets and pictures load on worker threads the first time: frames until the screen
      // shows more than a background.
      const floe::Image* soft = nullptr;
      ASSERT_TRUE(floe_test::framesUntil([&] {
        soft = hd.draw();
        return soft && colourCount(soft) > 64;
      })) << name
          << " never showed";
      advance(0.5);
      floe::Scene* scene = floe::Director::getInstance()->getRunningScene();
      ASSERT_NE(scene, nullptr);
      soft = hd.draw();
      ASSERT_NE(soft, nullptr);
      floe::Image* gpu = gpu_parity::drawGpu(window_, scene);
      ASSERT_NE(gpu, nullptr);
      gpu_parity::expectWithinTolerance(name + "-" + language, soft, gpu);
      gpu->release();
      floe::Director::getInstance()->reset();
    }
  }
  static void advance(double seconds) { floe::Director::getInstance()->advance(seconds); }
  // How many colours the picture holds, counted up to 65.
  static int colourCount(const floe::Image* image) {
    std::set<uint32_t> colours;
    const uint8_t* p = image->getData();
    const size_t n = size_t(image->getWidth()) * size_t(image->getHeight());
    for (size_t i = 0; i < n && colours.size() <= 64; i += 37) {
      colours.insert(uint32_t(p[i * 4]) << 16 | uint32_t(p[i * 4 + 1]) << 8 | p[i * 4 + 2]);
    }
    return int(colours.size());
  }
  // A scene of the game in place of the fixture's screen.
  static void run(floe::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    GKGameHelper::GetInstance()->goToNextScene(scene);
    frame();
    frame();
  }

  static floe::SdlRenderer* window_;
};

floe::SdlRenderer* GpuGameScreensTest::window_ = nullptr;

TEST_F(GpuGameScreensTest, MainMenu) {
  expectSameScreen("main-menu", [] {
    run(GKMainScene::createScene());
    advance(3);  // the buttons and numbers fly in
  });
}

TEST_F(GpuGameScreensTest, AGameInProgress) {
  expectSameScreen("game", [] {
    GKGlobal::GetInstance()->setIsGuideTime(false);
    run(GKGameScene::createScene());
    advance(3);
  });
}

TEST_F(GpuGameScreensTest, WindowsOverTheScreen) {
  struct Window {
    const char* name;
    std::function<floe::Node*()> make;
  };
  const Window windows[] = {
      {"pause", [] { return GKPauseLayer::create(); }},
      {"settings", [] { return GKSettingLayer::create(); }},
      {"relive", [] { return GKRelive::createSelf(); }},
      {"ranking-closed", [] { return GKPopWindows::create(WINDOWS_RANK_LOCK); }},
  };
  for (const Window& w : windows) {
    expectSameScreen(w.name, [this, &w] {
      floe::Node* node = w.make();
      ASSERT_NE(node, nullptr);
      screen_->addChild(node, 10);
    });
  }
}

}  // namespace
