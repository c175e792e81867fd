#pragma once
// A game layer in a running scene, played like a player would: boards laid out cell by cell
// (through the saved-game store the layer resumes from), touches through the engine's
// dispatcher, time on the virtual clock, and the fake host for coins and uploads.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "floe/audio/AudioEngine.h"
#include "floe/base/Random.h"
#include "floe/core/Director.h"
#include "floe/core/Layer.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/nodes/Label.h"
#include "floe/render/SpriteFrameCache.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "game/GKGameLayerDelegate.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"

namespace play_test {

// A board drawn bottom row first: '.' is a free cell, '1'..'5' a block of that colour.
using Rows = std::vector<std::string>;

class CountingDelegate : public GKGameLayerDelegate {
 public:
  void GKGLDelegateShowResultLayer() override { ++shown; }
  int shown = 0;
};

class GameLayerPlay : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
    shell_test::setLanguage("en");
    floe::Director::getInstance()->setFrameSize(640, 1136);
    GKGameHelper* helper = GKGameHelper::GetInstance();
    helper->initData();
    ASSERT_TRUE(floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        helper->rResoucePlistName("GameScene/GameSceneImage")));
    floe::randomSeed(20240611);
  }
  void TearDown() override {
    removeGameListeners();
    floe::AudioEngine::end();
    ShellFixture::TearDown();
  }

  // What the game scene does when its layer goes: the layer's event listeners are removed.
  static void removeGameListeners() {
    for (const char* name : {Event_SaveGameData, Event_UseRelive, Event_FreshGameTarget, Event_UserTryExitGame})
      dispatcher()->removeCustomEventListeners(name);
  }

  // A new game scene (replacing a running one) with the HUD layer above the game layer.
  void startGame() {
    if (layer_) removeGameListeners();
    floe::Scene* scene = floe::Scene::create();
    ui_ = floe::Layer::create();
    layer_ = GKGameLayer::create(&delegate_, ui_);
    ASSERT_NE(layer_, nullptr);
    scene->addChild(layer_);
    scene->addChild(ui_, 5);
    floe::Director* director = floe::Director::getInstance();
    if (director->getRunningScene()) {
      director->replaceScene(scene);
    } else {
      director->runWithScene(scene);
    }
    frame();
  }
  // Starts the game until the player may touch the board (candidates slid in).
  void startNewGame() {
    startGame();
    advance(0.25);
  }

  // Lays the board, score and candidates into the store as a saved game and resumes it; the
  // board may be touched when this returns.
  void resumeGame(const Rows& rows, int score, std::array<int, 3> candidates = {1, 2, 3}) {
    writeSavedGame(rows, score, candidates);
    GKGlobal::GetInstance()->setIsRecovery(store()->getBoolForKey("Recovery", false));
    startGame();
    advance(0.65);
  }
  void writeSavedGame(const Rows& rows, int score, std::array<int, 3> candidates) {
    for (int row = 0; row < GKGameLayer::kRows; ++row) {
      for (int col = 0; col < GKGameLayer::kColumns; ++col) {
        const char c = row < static_cast<int>(rows.size()) ? rows[row][col] : '.';
        store()->setIntForKey(cellKey(row, col), c == '.' ? 0 : c - '0');
      }
    }
    for (int i = 0; i < 3; ++i) store()->setIntForKey("ColorIce_" + std::to_string(i), candidates[i]);
    store()->setIntForKey("GameScore", score);
    store()->setBoolForKey("Recovery", true);
    store()->flush();
  }
  static std::string cellKey(int row, int col) {
    char key[24];
    std::snprintf(key, sizeof key, "%d%d_CT", row, col);
    return key;
  }

  // The board as the player sees it, bottom row first (rows 0 to 10).
  Rows board() const {
    Rows rows(GKGameLayer::kRows, std::string(GKGameLayer::kColumns, '.'));
    for (const GKColorIce* ice : layer_->getIces()) {
      if (ice->getRow() < 0 || ice->getRow() >= GKGameLayer::kRows) continue;
      rows[ice->getRow()][ice->getColumn()] = static_cast<char>('0' + ice->getColorType());
    }
    return rows;
  }
  std::array<int, 3> candidateColors() const {
    std::array<int, 3> colors{};
    const auto& candidates = layer_->getCandidates();
    for (size_t i = 0; i < candidates.size() && i < 3; ++i) colors[i] = candidates[i]->getColorType();
    return colors;
  }

  void touchCell(int row, int col) {
    const floe::Vec2 local = GKGameLayer::cellCenter(floe::Vec2(static_cast<float>(row), static_cast<float>(col)));
    tap(layer_->getBoard()->convertToWorldSpace(local));
  }
  static void tap(const floe::Vec2& world) {
    dispatcher()->handleTouchBegan(1, world);
    dispatcher()->handleTouchEnded(1, world);
  }
  static void tapNode(const floe::Node* node) {
    ASSERT_NE(node, nullptr);
    const floe::Size s = node->getContentSize();
    tap(node->convertToWorldSpace(floe::Vec2(s.width / 2, s.height / 2)));
  }
  // A prop button ("Reset" or "Cut"), pressed like a player.
  void pressProp(const std::string& name) {
    floe::Node* button = findNamed(layer_, name);
    ASSERT_NE(button, nullptr) << name;
    tapNode(button);
  }
  static floe::Node* findNamed(floe::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (floe::Node* child : root->getChildren()) {
      if (floe::Node* found = findNamed(child, name)) return found;
    }
    return nullptr;
  }
  std::string labelText(const std::string& name) const {
    auto* label = dynamic_cast<floe::Label*>(findNamed(layer_, name));
    return label ? label->getString() : std::string("<none>");
  }
  bool shown(const std::string& name) const {
    floe::Node* node = findNamed(layer_, name);
    return node && node->isVisible();
  }
  // The score display: the label at the score's height beside the board.
  floe::Label* scoreLabel() const {
    for (floe::Node* child : layer_->getChildren()) {
      auto* label = dynamic_cast<floe::Label*>(child);
      if (label && label->getPositionY() == 831.f) return label;
    }
    return nullptr;
  }

  static fakehost::FakeHost& host() { return shell_test::host(); }
  static int score() { return GKGlobal::GetInstance()->getCurrentScore(); }
  static GKUserData* store() { return GKUserData::GetInstance(); }
  static floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }
  static void frame() { floe::Director::getInstance()->advance(1.0 / 60); }
  static void advance(double seconds) { floe::Director::getInstance()->advance(seconds); }
  static void post(const char* event) { GKGameHelper::GetInstance()->pushEvent(event, nullptr); }

  static std::vector<std::string> takeSounds() {
    std::vector<std::string> paths;
    for (const auto& e : floe::AudioEngine::getInstance()->getPlayedEffects()) paths.push_back(e.path);
    floe::AudioEngine::getInstance()->clearPlayedEffects();
    return paths;
  }
  static bool played(const std::vector<std::string>& sounds, const std::string& path) {
    for (const std::string& s : sounds)
      if (s == path) return true;
    return false;
  }

  CountingDelegate delegate_;
  GKGameLayer* layer_ = nullptr;
  floe::Layer* ui_ = nullptr;
};

}  // namespace play_test
