/*
 * Drives one scripted round through the game's own objects. Starting a round writes a saved game
 * and global state, then creates a scene that resumes from them and runs it until it accepts
 * input. The move is then delivered as a touch through the event dispatcher, and the caller steps
 * frames while asking whether actions still run or blocks still fly. The layer pointer found at
 * the start links these steps, so start must come before play.
 */
#include "GameRound.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "bridge/GKRankRecords.h"
#include "floe/actions/ActionManager.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "game/GKGameScene.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"
#include "support/fakehost/FakeHost.h"

namespace bench {

namespace {

// Bottom row first; row 10 stays free. Recolouring (4, 2) to colour 1 joins three groups of
// colour 1 into one of 20 blocks holding a line of three; the fall then erases 5 and 8 more.
const std::array<const char*, 10> kBoard = {
    "43241", "12211", "53115", "13141", "11411", "51124", "45113", "24211", "54451", "35432",
};
// Row 4 reads "11411", so the tapped block is the 4 in the middle and recolouring it makes the
// whole row colour 1.
constexpr int kTapRow = 4;
constexpr int kTapColumn = 2;

// Writes every cell, including 0 for rows above the picture, so nothing from an earlier round's
// board remains. The key joins row and column: cell (4, 2) is stored as "42_CT" with value 4.
void writeSavedGame() {
  GKUserData* store = GKUserData::GetInstance();
  for (int row = 0; row < GKGameLayer::kRows; ++row) {
    for (int col = 0; col < GKGameLayer::kColumns; ++col) {
      const int color = row < static_cast<int>(kBoard.size()) ? kBoard[row][col] - '0' : 0;
      char key[24];
      std::snprintf(key, sizeof key, "%d%d_CT", row, col);
      store->setIntForKey(key, color);
    }
  }
  // The first candidate (chosen) is colour 1.
  store->setIntForKey("ColorIce_0", 1);
  store->setIntForKey("ColorIce_1", 2);
  store->setIntForKey("ColorIce_2", 3);
  store->setIntForKey("GameScore", 240);
  store->setIntForKey("BuyReset", 7);
  store->setIntForKey("BuyCut", 2);
  store->setBoolForKey("UsedRelive", false);
  store->setBoolForKey("Recovery", true);
}

// A ranking in which the player sits third: the rival's name and score show above the board.
std::vector<RankUserInfo> ranking() {
  // The entry at i = 2 has uid 102 and rank 3; start sets the same uid as the player's, so the two
  // must change together.
  std::vector<RankUserInfo> ranks;
  const int scores[] = {2400, 900, 230, 120, 60};
  for (int i = 0; i < 5; ++i) {
    RankUserInfo r;
    r.uid = 100 + i;
    r.name = "Player " + std::to_string(i + 1);
    r.score = scores[i];
    r.rank = i + 1;
    ranks.push_back(r);
  }
  return ranks;
}

// The game scene is a child of the running scene, not that scene itself, hence the search.
GKGameScene* runningGameScene() {
  floe::Scene* running = floe::Director::getInstance()->getRunningScene();
  if (!running) return nullptr;
  for (floe::Node* child : running->getChildren()) {
    if (auto* scene = dynamic_cast<GKGameScene*>(child)) return scene;
  }
  return nullptr;
}

}  // namespace

void GameRound::start() {
  prepareWorld();
  floe::Director* director = floe::Director::getInstance();
  // Drops the previous round's scene before the store and globals are rewritten for the new one.
  director->reset();
  fakehost::FakeHost::instance().clearCalls();
  writeSavedGame();
  GKGlobal* global = GKGlobal::GetInstance();
  global->setCurrentScore(0);
  global->setIsGameOver(false);
  global->setIsRecovery(true);
  global->setIsInDash(false);
  global->setIsGuideTime(false);
  global->setUsedRelive(false);
  global->setIsReplayGame(false);
  global->setMyUserID(102);
  global->setRankData(ranking());

  // The scene resumes from the store and globals, so they must be filled by now.
  director->runWithScene(GKGameScene::createScene());
  frame();
  GKGameScene* scene = runningGameScene();
  // With no scene found the layer is null; play then does nothing and flying returns 0.
  _layer = scene ? scene->getGameLayer() : nullptr;
  GKGameHelper::GetInstance()->pushEvent(Event_FreshGameTarget, nullptr);
  // The saved board rises, then the candidates slide in and the board takes touches.
  director->advance(0.7);
}

void GameRound::play() {
  if (!_layer) return;
  // The vector carries the row in x and the column in y. The result is in board space, while the
  // dispatcher is given world coordinates.
  const floe::Vec2 local = GKGameLayer::cellCenter(floe::Vec2(kTapRow, kTapColumn));
  const floe::Vec2 world = _layer->getBoard()->convertToWorldSpace(local);
  floe::EventDispatcher* dispatcher = floe::Director::getInstance()->getEventDispatcher();
  // Both events share one touch id and one point, with no frame between them, which makes a tap.
  dispatcher->handleTouchBegan(1, world);
  dispatcher->handleTouchEnded(1, world);
}

void GameRound::frame() { floe::Director::getInstance()->stepFrame(); }

// Looks at the actions of the whole manager, not just the board's, so callers also cap their wait
// with a frame count.
bool GameRound::busy() const {
  return floe::Director::getInstance()->getActionManager()->getNumberOfRunningActions() > 0;
}

// Subtracts the blocks in the model from the block nodes on the board: 50 nodes with 30 still in
// the model means 20 flying. Children of other types are skipped.
int GameRound::flying() const {
  if (!_layer) return 0;
  int blocks = 0;
  for (floe::Node* child : _layer->getBoard()->getChildren()) {
    if (dynamic_cast<GKColorIce*>(child)) ++blocks;
  }
  return blocks - static_cast<int>(_layer->getIces().size());
}

}  // namespace bench
