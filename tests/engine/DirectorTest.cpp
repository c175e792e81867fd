// Frames on the virtual clock, scene replacement order, the fade transition, resolution policy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "floe/core/Director.h"
#include "floe/core/Layer.h"
#include "floe/core/Scene.h"

using namespace floe;

namespace {

std::vector<std::string>* g_log = nullptr;

// A scene that records its lifecycle and its destruction.
class RecordingScene : public Scene {
 public:
  static RecordingScene* create(const std::string& name) {
    auto* s = new RecordingScene();
    s->label = name;
    s->init();
    s->autorelease();
    if (g_log) g_log->push_back(name + ".construct");
    return s;
  }
  ~RecordingScene() override {
    if (g_log) g_log->push_back(label + ".destroy");
  }
  void onEnter() override {
    Scene::onEnter();
    if (g_log) g_log->push_back(label + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    if (g_log) g_log->push_back(label + ".enterDone");
  }
  void onExit() override {
    if (g_log) g_log->push_back(label + ".exit");
    Scene::onExit();
  }
  std::string label;
};

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = Director::getInstance();
    director->reset();
    director->setFrameSize(640, 1136);
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
    g_log = &log;
  }
  void TearDown() override {
    director->reset();
    g_log = nullptr;
  }
  Director* director = nullptr;
  std::vector<std::string> log;
};

TEST_F(DirectorTest, AdvanceRunsWholeFramesAndCarriesTheRemainder) {
  director->runWithScene(Scene::create());
  uint64_t f0 = director->getTotalFrames();
  director->advance(0.6);
  EXPECT_EQ(director->getTotalFrames() - f0, 36u);
  director->advance(0.01);  // less than a frame
  EXPECT_EQ(director->getTotalFrames() - f0, 36u);
  director->advance(0.01);  // 0.02 in all: one frame
  EXPECT_EQ(director->getTotalFrames() - f0, 37u);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
  director->runWithScene(Scene::create());
  uint64_t f0 = director->getTotalFrames();
  director->stopAnimation();
  director->advance(1.0);
  EXPECT_EQ(director->getTotalFrames(), f0);
  director->startAnimation();
  director->advance(1.0);
  EXPECT_EQ(director->getTotalFrames() - f0, 60u);
}

TEST_F(DirectorTest, ReplaceConstructsNewBeforeOldLeavesAndOldExitsBeforeNewEnters) {
  director->runWithScene(RecordingScene::create("A"));
  director->advance(1.0 / 60.0);
  log.clear();
  director->replaceScene(RecordingScene::create("B"));
  EXPECT_EQ(director->getRunningScene()->getName(), "");  // still A until the frame ends
  director->advance(1.0 / 60.0);
  std::vector<std::string> expected = {"B.construct", "A.exit", "A.destroy", "B.enter",
                                       "B.enterDone"};
  EXPECT_EQ(log, expected);
}

TEST_F(DirectorTest, FadeSwitchesAtHalfTimeAndFinishesAtTheEnd) {
  director->runWithScene(RecordingScene::create("A"));
  director->advance(1.0 / 60.0);
  log.clear();
  director->replaceSceneWithFade(RecordingScene::create("B"), 0.5f, Color3B::WHITE);
  EXPECT_TRUE(director->isInTransition());
  director->advance(0.25 - 1.0 / 60.0);  // 14 frames: cover nearly opaque, A still running
  EXPECT_EQ(static_cast<RecordingScene*>(director->getRunningScene())->label, "A");
  EXPECT_GT(director->getTransitionCoverOpacity(), 200);
  director->advance(1.0 / 60.0);  // frame 15 = 0.25 s: the switch
  EXPECT_EQ(static_cast<RecordingScene*>(director->getRunningScene())->label, "B");
  std::vector<std::string> atSwitch = {"B.construct", "A.exit", "A.destroy", "B.enter"};
  EXPECT_EQ(log, atSwitch);
  director->advance(0.25);  // frame 30 = 0.5 s: finished
  EXPECT_FALSE(director->isInTransition());
  EXPECT_EQ(log.back(), "B.enterDone");
  EXPECT_EQ(director->getTransitionCoverOpacity(), 0);
  // B is still alive and running after the transition let go of it.
  director->advance(1.0);
  EXPECT_EQ(static_cast<RecordingScene*>(director->getRunningScene())->label, "B");
  EXPECT_EQ(log.back(), "B.enterDone");
}

// A plain replace during a fade (a scene reacting to an event while it fades in) wins: before the
// switch it becomes the fade's target, after it the fade ends with it. The scene it replaces never
// comes back, and a scene that has left gets no enterDone.
TEST_F(DirectorTest, AReplaceDuringAFadeWinsOverTheFade) {
  struct Case {
    double beforeReplace;  // seconds of the 0.5 s fade that have run
    std::vector<std::string> log;
  };
  for (const Case& c : {Case{0.1, {"C.construct", "B.destroy", "A.exit", "A.destroy", "C.enter", "C.enterDone"}},
                        Case{0.3, {"C.construct", "B.exit", "B.destroy", "C.enter", "C.enterDone"}}}) {
    SCOPED_TRACE(testing::Message() << "replace after " << c.beforeReplace << " s");
    director->reset();
    director->runWithScene(RecordingScene::create("A"));
    director->advance(1.0 / 60.0);
    director->replaceSceneWithFade(RecordingScene::create("B"), 0.5f, Color3B::WHITE);
    director->advance(c.beforeReplace);
    log.clear();
    director->replaceScene(RecordingScene::create("C"));
    director->advance(1.0);
    EXPECT_EQ(static_cast<RecordingScene*>(director->getRunningScene())->label, "C");
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(DirectorTest, FixedHeightKeepsTheDesignHeightAndFollowsTheAspectRatio) {
  struct Case {
    float fw, fh;
    float visibleW;
  } cases[] = {
      {640, 1136, 640},
      {320, 568, 640},
      {1080, 1920, 1136.f * 1080.f / 1920.f},
      {768, 1024, 1136.f * 768.f / 1024.f},
  };
  for (const Case& c : cases) {
    director->setFrameSize(c.fw, c.fh);
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 1136.f);
    EXPECT_NEAR(director->getVisibleSize().width, c.visibleW, 1e-3);
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    // A frame's bottom-left pixel is the design origin; top-right is the visible corner.
    Vec2 bl = director->convertToGL(Vec2(0, c.fh));
    Vec2 tr = director->convertToGL(Vec2(c.fw, 0));
    EXPECT_NEAR(bl.x, 0, 1e-3);
    EXPECT_NEAR(bl.y, 0, 1e-3);
    EXPECT_NEAR(tr.x, c.visibleW, 1e-2);
    EXPECT_NEAR(tr.y, 1136, 1e-2);
  }
}

// The whole design stays visible: fixed height on frames at least as wide as the design, fit by
// width on taller ones, where the design sits centred and the frame's edges lie beyond it.
TEST_F(DirectorTest, FitDesignShowsTheWholeDesignCentredOnTallFrames) {
  director->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIT_DESIGN);
  struct Case {
    float fw, fh;
    float visibleW, visibleH;
  } cases[] = {
      {640, 1136, 640, 1136},           {768, 1024, 1136.f * 768.f / 1024.f, 1136},
      {720, 1280, 640, 1280.f / 1.125f}, {1080, 1920, 640, 1920.f / 1.6875f},
      {1080, 2400, 640, 2400.f / 1.6875f}, {1440, 3200, 640, 3200.f / 2.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh);
    director->setFrameSize(c.fw, c.fh);
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    EXPECT_NEAR(visible.width, c.visibleW, 1e-2);
    EXPECT_NEAR(visible.height, c.visibleH, 1e-2);
    EXPECT_GE(visible.width, 640.f - 1e-3f);
    EXPECT_GE(visible.height, 1136.f - 1e-3f);
    EXPECT_NEAR(origin.x, 0, 1e-3);
    EXPECT_NEAR(origin.y, -(c.visibleH - 1136.f) / 2.f, 1e-2);
    // The frame's corners are the visible area's corners, and the design's centre is the
    // frame's centre on a tall frame.
    const Vec2 bl = director->convertToGL(Vec2(0, c.fh));
    const Vec2 tr = director->convertToGL(Vec2(c.fw, 0));
    EXPECT_NEAR(bl.x, origin.x, 1e-2);
    EXPECT_NEAR(bl.y, origin.y, 1e-2);
    EXPECT_NEAR(tr.x, origin.x + visible.width, 1e-2);
    EXPECT_NEAR(tr.y, origin.y + visible.height, 1e-2);
    const Vec2 centre = director->convertToUI(Vec2(320, 568));
    if (c.fw / c.fh < 640.f / 1136.f) {
      EXPECT_NEAR(centre.x, c.fw / 2, 1e-2);
      EXPECT_NEAR(centre.y, c.fh / 2, 1e-2);
    }
  }
  director->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
  director->setFrameSize(640, 1136);
}

TEST_F(DirectorTest, LayersAndScenesCoverTheVisibleArea) {
  director->setFrameSize(1080, 1920);
  Scene* s = Scene::create();
  Layer* l = Layer::create();
  EXPECT_TRUE(s->getContentSize().equals(director->getVisibleSize()));
  EXPECT_TRUE(l->getContentSize().equals(director->getVisibleSize()));
  l->setPosition(10, 20);
  EXPECT_EQ(l->getBoundingBox().origin, Vec2(10, 20));
}

}  // namespace
