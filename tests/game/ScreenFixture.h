#pragma once
// A running scene with the game's atlas loaded, silent audio, a chosen language and one screen
// layer to add windows to; touches go through the engine's dispatcher like a player's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/audio/AudioEngine.h"
#include "floe/core/Director.h"
#include "floe/core/Layer.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/render/SpriteFrameCache.h"
#include "shell/GKGameHelper.h"

namespace screen_test {

class ScreenFixture : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
  }
  void TearDown() override {
    for (const std::string& name : listened_) dispatcher()->removeCustomEventListeners(name);
    floe::AudioEngine::end();
    ShellFixture::TearDown();
  }

  // Starts the world in a language ("zh" or "en").
  void start(const std::string& language) {
    shell_test::setLanguage(language);
    GKGameHelper* helper = GKGameHelper::GetInstance();
    helper->initData();
    ASSERT_TRUE(floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        helper->rResoucePlistName("GameScene/GameSceneImage")));
    scene_ = floe::Scene::create();
    screen_ = floe::Layer::create();
    scene_->addChild(screen_);
    auto* below = floe::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [this](floe::Touch*, floe::Event*) {
      ++touchesBelow_;
      return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(below, screen_);
    floe::Director::getInstance()->runWithScene(scene_);
    frame();
  }

  static floe::EventDispatcher* dispatcher() {
    return floe::Director::getInstance()->getEventDispatcher();
  }
  static void frame() { floe::Director::getInstance()->advance(1.0 / 60); }

  // A tap at a world (design) point.
  static void tap(const floe::Vec2& point) {
    dispatcher()->handleTouchBegan(1, point);
    dispatcher()->handleTouchEnded(1, point);
  }
  // A tap on the middle of a node.
  static void tap(const floe::Node* node) {
    ASSERT_NE(node, nullptr);
    const floe::Size s = node->getContentSize();
    tap(node->convertToWorldSpace(floe::Vec2(s.width * 0.5f, s.height * 0.5f)));
  }
  // Whether a tap at the point reached the screen under the windows.
  bool tapReachesScreen(const floe::Vec2& point) {
    const int before = touchesBelow_;
    tap(point);
    return touchesBelow_ > before;
  }

  // Effects played since the last call, oldest first.
  static std::vector<std::string> takeSounds() {
    std::vector<std::string> paths;
    for (const auto& e : floe::AudioEngine::getInstance()->getPlayedEffects())
      paths.push_back(e.path);
    floe::AudioEngine::getInstance()->clearPlayedEffects();
    return paths;
  }

  // The answers a window waits for before it takes taps (the brief, the ranking awards), refused.
  static void refusePendingAnswers() {
    GKAndroidCpp* cpp = GKAndroidCpp::toIns();
    const int brief = shell_test::host().lastRequestId("QBAsyncRefreshUserBrief");
    if (brief >= 0) cpp->QBAsyncRefreshUserBriefCallback(brief, false, "");
    const int award = shell_test::host().lastRequestId("QBAsyncGetRankingAward");
    if (award >= 0) cpp->QBAsyncGetRankingAwardCallback(award, false, "");
    const int better = shell_test::host().lastRequestId("QBAsyncGetRankingBetterAward");
    if (better >= 0) cpp->QBAsyncGetRankingBetterAwardCallback(better, false, false, "");
    frame();
  }

  // Counts each posting of a custom event and lets the test look around at that moment.
  void listen(const std::string& name) {
    dispatcher()->addCustomEventListener(name, [this, name](floe::EventCustom*) {
      ++eventCounts_[name];
      onEvent(name);
    });
    listened_.push_back(name);
  }
  int eventCount(const std::string& name) const {
    auto it = eventCounts_.find(name);
    return it == eventCounts_.end() ? 0 : it->second;
  }
  virtual void onEvent(const std::string&) {}

  floe::Scene* scene_ = nullptr;
  floe::Layer* screen_ = nullptr;
  int touchesBelow_ = 0;
  std::map<std::string, int> eventCounts_;
  std::vector<std::string> listened_;
};

}  // namespace screen_test
