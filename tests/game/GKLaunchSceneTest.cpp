// The launch screen on the virtual clock: logo, the Chinese advice screen, the fade onwards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ShellFixture.h"
#include "floe/armature/Armature.h"
#include "floe/armature/Bone.h"
#include "floe/audio/AudioEngine.h"
#include "floe/core/Scene.h"
#include "floe/render/Image.h"
#include "floe/render/Screenshot.h"
#include "floe/render/SoftwareRenderer.h"
#include "audio/GKSoundHelper.h"
#include "shell/GKGameHelper.h"
#include "shell/GKLaunchScene.h"

namespace {

// The scale is the width divided by the design width of the nearest aspect ratio. For 1700 x 1200
// the ratio 1.4167 lies midway between 4:3 (1.3333) and 3:2 (1.5); the tie goes to 4:3, so the
// result is 1700 / 1024. The 3:2 and 2:3 candidates lose both of their ties, so changing the
// candidate order changes these results.
TEST(GKLaunchSceneScaleTest, NearestAspectRatioWinsAndTiesGoToTheEarlierCandidate) {
  struct Case {
    float w, h;
    float base;  // the width the picture was made for
  };
  const Case cases[] = {
      {1600, 900, 1136},   // 16:9
      {1024, 768, 1024},   // 4:3
      {960, 640, 960},     // 3:2
      {1700, 1200, 1024},  // halfway 4:3 / 3:2 → 4:3
      {5900, 3600, 1136},  // halfway 3:2 / 16:9 → 16:9
      {640, 1136, 640},    // 9:16
      {768, 1024, 768},    // 3:4
      {640, 960, 640},     // 2:3
      {5900, 9600, 640},   // halfway 9:16 / 2:3 → 9:16
      {1700, 2400, 768},   // halfway 2:3 / 3:4 → 3:4
      {800, 800, 768},     // square counts as portrait: nearest 3:4
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(GKLaunchScene::getScaleRatio(floe::Size(c.w, c.h)), c.w / c.base)
        << c.w << " x " << c.h;
  }
}

class GKLaunchSceneTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
    // A 9:16 frame as wide as its design width, so the scale ratio is 1 and positions can be
    // checked as plain pixels.
    floe::Director::getInstance()->setFrameSize(640, 1136);
    // Stands in for the scene that follows the launch screen. The name is what inNextScene() looks
    // for.
    GKLaunchScene::setNextSceneFactory([] {
      floe::Scene* next = floe::Scene::create();
      next->setName("NextScene");
      return next;
    });
  }
  // The hook and the factory would outlast the test, and a hook may hold references to a test's
  // local variables, so both are cleared before the rest is torn down.
  void TearDown() override {
    floe::Director::getInstance()->setAfterFrameHook(nullptr);
    GKLaunchScene::setNextSceneFactory(nullptr);
    floe::AudioEngine::end();
    ShellFixture::TearDown();
  }
  // The language is set before initData() and before the scene is built, so both run with it in
  // place.
  void start(const char* language) {
    shell_test::setLanguage(language);
    GKGameHelper::GetInstance()->initData();
    floe::Director::getInstance()->runWithScene(GKLaunchScene::createScene());
    launch_ = floe::Director::getInstance()->getRunningScene()->getChildren().front();
  }
  floe::Node* logo() const { return launch_ ? launch_->getChildByName("Logo") : nullptr; }
  bool inNextScene() const {
    floe::Scene* running = floe::Director::getInstance()->getRunningScene();
    return running && running->getName() == "NextScene";
  }
  // Runs frames until `done` or `limit` seconds; returns the seconds it took.
  template <typename F>
  double runUntil(F done, double limit) {
    double t = 0;
    while (!done() && t < limit) {
      floe::Director::getInstance()->advance(1.0 / 60);
      t += 1.0 / 60;
    }
    return t;
  }
  void screenshot(const std::string& name) {
    floe::Image* image = floe::Screenshot::newImage();
    ASSERT_NE(image, nullptr);
    const std::string path = std::string(getenv("SHELL_SCREENSHOTS") ? getenv("SHELL_SCREENSHOTS")
                                                                     : dir_.path().c_str()) + name;
    EXPECT_TRUE(image->saveToFile(path));
    // The image from newImage() is released here by its caller.
    image->release();
  }

  // Set by start() and not cleared when the scene changes, so check inNextScene() before following
  // it.
  floe::Node* launch_ = nullptr;
};

TEST_F(GKLaunchSceneTest, EnglishGoesFromTheLogoStraightToTheNextScene) {
  start("en");
  ASSERT_NE(logo(), nullptr);
  EXPECT_EQ(logo()->getOpacity(), 0);
  floe::Director::getInstance()->advance(0.3);
  EXPECT_EQ(logo()->getOpacity(), 255);
  auto* arm = logo()->getChildByName<floe::armature::Armature*>("ArmLogo");
  ASSERT_NE(arm, nullptr);
  EXPECT_NEAR(arm->getScale(), 0.853f, 1e-4);  // 640 x 1136 is 9:16: ratio 1
  EXPECT_EQ(arm->getPosition(), floe::Vec2(320, 568));
  ASSERT_NE(arm->getBone("lineTxt"), nullptr);

  bool adviceSeen = false;
  // Looks after every frame, because a check between the long advances below could miss an advice
  // screen that came and went. The scene test comes before launch_ is used.
  floe::Director::getInstance()->setAfterFrameHook([&] {
    if (launch_ && !inNextScene() && launch_->getChildByName("Advice")) adviceSeen = true;
  });
  floe::Director::getInstance()->advance(1.5);
  screenshot("launch-logo-en.png");
  runUntil([&] { return inNextScene(); }, 20);
  EXPECT_TRUE(inNextScene());
  EXPECT_FALSE(adviceSeen);
}

TEST_F(GKLaunchSceneTest, ChineseShowsTheAdviceScreenThenFadesThroughWhite) {
  start("zh-CN");
  // Stops while the logo is still showing, to take its picture.
  floe::Director::getInstance()->advance(1.8);
  screenshot("launch-logo-cn.png");
  const double logoTime = runUntil([&] { return launch_->getChildByName("Advice") != nullptr; }, 20);
  EXPECT_LT(logoTime, 20);
  floe::Node* advice = launch_->getChildByName("Advice");
  ASSERT_NE(advice, nullptr);
  EXPECT_EQ(advice->getOpacity(), 0);
  floe::Director::getInstance()->advance(0.3);
  EXPECT_EQ(logo(), nullptr) << "the logo fades out and removes itself";
  // Half a second after it appeared the advice is fully opaque, and the transition has not begun.
  floe::Director::getInstance()->advance(0.2);
  EXPECT_EQ(advice->getOpacity(), 255);
  screenshot("launch-advice-cn.png");
  EXPECT_FALSE(floe::Director::getInstance()->isInTransition());
  // One second after the advice appeared the fade must be running.
  floe::Director::getInstance()->advance(0.5);
  EXPECT_TRUE(floe::Director::getInstance()->isInTransition());
  EXPECT_EQ(floe::Director::getInstance()->getTransitionColor(), floe::Color3B(255, 255, 255));
  // The rest of the fade plus two frames of slack for the scene change.
  floe::Director::getInstance()->advance(0.5 + 2.0 / 60);
  EXPECT_TRUE(inNextScene());
}

TEST_F(GKLaunchSceneTest, LogoSoundPlaysWhateverTheSoundSwitchSays) {
  GKSoundHelper::GetInstance()->setMusicOn(false);
  start("en");
  // Clears the list after the start, so only effects played while the launch screen runs are
  // examined.
  floe::AudioEngine::getInstance()->clearPlayedEffects();
  runUntil([&] { return inNextScene(); }, 20);
  bool played = false;
  for (const auto& effect : floe::AudioEngine::getInstance()->getPlayedEffects()) {
    if (effect.path == "LaunchResource/ShanPing.mp3") played = !effect.loop && effect.gain == 1.f;
  }
  EXPECT_TRUE(played);
  // The sound helper is shared, so the switch is turned back on for later tests.
  GKSoundHelper::GetInstance()->setMusicOn(true);
}

}  // namespace
