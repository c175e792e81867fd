#pragma once
// A game layer in a running scene, with a board the test builds cell by cell. Boards are
// written as rows of text from the top down: '.' is a free cell, '1' to '5' a block of that
// colour; the last string is row 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "floe/audio/AudioEngine.h"
#include "floe/base/Log.h"
#include "floe/base/Random.h"
#include "floe/core/Director.h"
#include "floe/core/Layer.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/render/SpriteFrameCache.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace board_test {

// The game layer with its sprites in reach of the tests (the rules are its model's).
class BoardProbe : public GKGameLayer {
 public:
  using GKGameLayer::_boardListener;
  using GKGameLayer::_candidates;
  using GKGameLayer::_chosenCandidate;
  using GKGameLayer::_ices;

  static BoardProbe* make(floe::Node* uiLayer) {
    auto* probe = new BoardProbe();
    probe->setUILayer(uiLayer);
    if (!probe->init()) {
      delete probe;
      return nullptr;
    }
    probe->autorelease();
    return probe;
  }
};

using Rows = std::vector<std::string>;

class BoardFixture : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
    floe::Director::getInstance()->setFrameSize(640, 1136);
    GKGameHelper::GetInstance()->initData();
    floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        GKGameHelper::GetInstance()->rResoucePlistName("GameScene/GameSceneImage"));
    floe::randomSeed(7);
    newScene();
    // The drop rule logs every column it considers; hundreds of boards would flood the output.
    floe::setLogSink([](const std::string&) {});
  }
  // A running scene holding the HUD layer; the game layer joins it in startGame.
  void newScene() {
    GKGameHelper::GetInstance()->initData();
    scene_ = floe::Scene::create();
    floe::Director::getInstance()->runWithScene(scene_);
    ui_ = floe::Layer::create();
    scene_->addChild(ui_, 10, "_UILayer");
    layer_ = nullptr;
  }
  void TearDown() override {
    floe::setLogSink(nullptr);
    floe::AudioEngine::end();
    ShellFixture::TearDown();
  }

  // A new game layer; the candidates have slid in and the board takes touches.
  BoardProbe* startGame() {
    if (layer_) dropGame();
    layer_ = BoardProbe::make(ui_);
    if (!layer_) return nullptr;
    scene_->addChild(layer_, 1, "_GameLayer");
    advance(0.25);
    return layer_;
  }
  void dropGame() {
    layer_->removeFromParent();
    for (const char* name : {Event_SaveGameData, Event_UseRelive, Event_FreshGameTarget,
                             Event_UserTryExitGame}) {
      dispatcher()->removeCustomEventListeners(name);
    }
    layer_ = nullptr;
  }

  static floe::EventDispatcher* dispatcher() {
    return floe::Director::getInstance()->getEventDispatcher();
  }
  static void advance(double seconds) { floe::Director::getInstance()->advance(seconds); }
  static int score() { return GKGlobal::GetInstance()->getCurrentScore(); }
  // The score the game goes on from, in the model and where the game shows it.
  void setScore(int points) {
    layer_->getModel().setScore(points);
    GKGlobal::GetInstance()->setCurrentScore(points);
  }

  // Empties the board (blocks gone, every cell free, nothing pending).
  void clearBoard() {
    layer_->stopAllActions();
    for (GKColorIce* ice : layer_->_ices) ice->removeFromParent();
    layer_->getModel().clearBlocks();
    layer_->_ices.clear();
  }
  void build(const Rows& rows) {
    clearBoard();
    for (size_t i = 0; i < rows.size(); ++i) {
      const int row = static_cast<int>(rows.size() - 1 - i);
      for (int col = 0; col < static_cast<int>(rows[i].size()); ++col) {
        const char c = rows[i][col];
        if (c >= '1' && c <= '5') {
          layer_->addOneIce(c - '0', floe::Vec2(static_cast<float>(row), static_cast<float>(col)));
        }
      }
    }
  }
  // The lowest `count` rows in the format of build (from blocks' indices).
  Rows board(int count) const {
    Rows rows(static_cast<size_t>(count), std::string(GKGameLayer::kColumns, '.'));
    for (GKColorIce* ice : layer_->_ices) {
      const int row = ice->getRow();
      if (row >= 0 && row < count) {
        rows[static_cast<size_t>(count - 1 - row)][static_cast<size_t>(ice->getColumn())] =
            static_cast<char>('0' + ice->getColorType());
      }
    }
    return rows;
  }
  // colour grid [row][col] over rows 0 to 10; 0 = no block.
  std::vector<std::vector<int>> grid() const {
    std::vector<std::vector<int>> g(GKGameLayer::kRows, std::vector<int>(GKGameLayer::kColumns, 0));
    for (GKColorIce* ice : layer_->_ices) {
      if (ice->getRow() >= 0 && ice->getRow() < GKGameLayer::kRows) {
        g[ice->getRow()][ice->getColumn()] = ice->getColorType();
      }
    }
    return g;
  }
  // Whether three blocks of one colour stand in consecutive cells of a row or a column.
  bool hasLineOfThree() const {
    const auto g = grid();
    for (int r = 0; r < GKGameLayer::kRows; ++r) {
      for (int c = 0; c < GKGameLayer::kColumns; ++c) {
        const int v = g[r][c];
        if (v == 0) continue;
        if (c + 2 < GKGameLayer::kColumns && g[r][c + 1] == v && g[r][c + 2] == v) return true;
        if (r + 2 < GKGameLayer::kRows && g[r + 1][c] == v && g[r + 2][c] == v) return true;
      }
    }
    return false;
  }
  // Each cell of rows 0 to 10 is free or holds exactly one block.
  void expectConsistentBoard() const {
    const auto g = grid();
    int blocks = 0;
    for (int r = 0; r < GKGameLayer::kRows; ++r) {
      for (int c = 0; c < GKGameLayer::kColumns; ++c) {
        const floe::Vec2 cell(static_cast<float>(r), static_cast<float>(c));
        if (g[r][c]) ++blocks;
        EXPECT_NE(g[r][c] != 0, layer_->isThisIndexAvilable(cell)) << "cell " << r << "," << c;
      }
    }
    EXPECT_EQ(layer_->getFreeCells().size(), static_cast<size_t>(55 - blocks));
  }

  void setCandidateColor(int i, int color) {
    layer_->_candidates[static_cast<size_t>(i)]->changeColor(color);
    layer_->getModel().setCandidate(i, color);
  }
  void setChosenColor(int color) {
    layer_->_candidates[static_cast<size_t>(layer_->_chosenCandidate)]->changeColor(color);
    layer_->getModel().setCandidate(layer_->_chosenCandidate, color);
  }
  // A touch through the engine's dispatcher at the centre of a board cell.
  void touchCell(int row, int col) {
    const floe::Vec2 local = GKGameLayer::cellCenter(
        floe::Vec2(static_cast<float>(row), static_cast<float>(col)));
    const floe::Vec2 world = layer_->getBoard()->convertToWorldSpace(local);
    dispatcher()->handleTouchBegan(1, world);
    dispatcher()->handleTouchEnded(1, world);
  }
  bool boardTakesTouches() const { return layer_->_boardListener->isEnabled(); }

  static bool played(const std::string& path) {
    for (const auto& effect : floe::AudioEngine::getInstance()->getPlayedEffects()) {
      if (effect.path.find(path) != std::string::npos) return true;
    }
    return false;
  }
  static void clearPlayed() { floe::AudioEngine::getInstance()->clearPlayedEffects(); }

  floe::Scene* scene_ = nullptr;
  floe::Layer* ui_ = nullptr;
  BoardProbe* layer_ = nullptr;
};

}  // namespace board_test
