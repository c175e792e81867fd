// The game scene: its two layers, the hand-over of event listeners between scenes, push
// messages during and after a game, and a whole game played headless through touches.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <unistd.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "audio/GKSoundHelper.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKRefValue.h"
#include "floe/app/SceneDump.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/audio/AudioEngine.h"
#include "floe/base/Random.h"
#include "floe/base/Value.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/render/Image.h"
#include "floe/render/SpriteFrameCache.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "game/GKGameScene.h"
#include "game/GKGameUILayer.h"
#include "screens/GKPopWindows.h"
#include "screens/GKRelive.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "shell/GKMainScene.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

namespace {

using Rows = std::vector<std::string>;  // bottom row first; '.' free, '1'..'5' a block

floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }
void frame() { floe::Director::getInstance()->advance(1.0 / 60); }
void advance(double seconds) { floe::Director::getInstance()->advance(seconds); }
int score() { return GKGlobal::GetInstance()->getCurrentScore(); }

// Press and release at one point with the same touch id, so it counts as a tap and not a drag.
void tap(const floe::Vec2& world) {
  dispatcher()->handleTouchBegan(1, world);
  dispatcher()->handleTouchEnded(1, world);
}
// Taps the middle of the node's own content area, converted to world space so that its position
// and scale are respected. A null node ends this helper alone; the calling test goes on with its
// failure recorded.
void tapNode(const floe::Node* node) {
  ASSERT_NE(node, nullptr);
  const floe::Size s = node->getContentSize();
  tap(node->convertToWorldSpace(floe::Vec2(s.width / 2, s.height / 2)));
}

// --- The rules, written independently of the game layer -----------------------------------

// Same-colour groups (edge-connected) holding a straight line of three; their cells.
std::vector<std::pair<int, int>> erasable(const Rows& b) {
  const int rows = static_cast<int>(b.size());
  // Index into groups for a block already collected, -1 for a free cell or one not reached yet.
  std::vector<std::vector<int>> group(rows, std::vector<int>(5, -1));
  std::vector<std::vector<std::pair<int, int>>> groups;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (b[r][c] == '.' || group[r][c] >= 0) continue;
      std::vector<std::pair<int, int>> members{{r, c}};
      group[r][c] = static_cast<int>(groups.size());
      // The list grows while it is walked, which makes it the queue of the flood fill. It is
      // walked by index because push_back may move the elements and would break iterators.
      for (size_t i = 0; i < members.size(); ++i) {
        // Taken by value: a reference into members could dangle after the push_back below.
        const auto [mr, mc] = members[i];
        const int near[4][2] = {{mr + 1, mc}, {mr - 1, mc}, {mr, mc + 1}, {mr, mc - 1}};
        for (const auto& n : near) {
          if (n[0] < 0 || n[0] >= rows || n[1] < 0 || n[1] >= 5) continue;
          if (b[n[0]][n[1]] != b[r][c] || group[n[0]][n[1]] >= 0) continue;
          group[n[0]][n[1]] = group[r][c];
          members.push_back({n[0], n[1]});
        }
      }
      groups.push_back(members);
    }
  }
  std::vector<std::pair<int, int>> out;
  for (const auto& members : groups) {
    bool line = false;
    // Looks for a block with neighbours of its own group on both sides, the middle of a line.
    // Three blocks in an L have no such middle and stay.
    for (const auto& [r, c] : members) {
      auto same = [&](int rr, int cc) {
        // Comparing groups is as good as comparing colours here, since touching blocks of one
        // colour always share a group. The range checks come first and keep the lookup inside the
        // board.
        return rr >= 0 && rr < rows && cc >= 0 && cc < 5 && group[rr][cc] == group[r][c];
      };
      line = line || (same(r, c - 1) && same(r, c + 1)) || (same(r - 1, c) && same(r + 1, c));
    }
    // The whole group goes, not just the line: three in a row with a fourth of the same colour
    // attached yield four cells.
    if (line) out.insert(out.end(), members.begin(), members.end());
  }
  return out;
}

// Packs each column downward and keeps the order of its blocks. The target row never passes the
// row being read, so no unread block is overwritten.
void fall(Rows& b) {
  for (int c = 0; c < 5; ++c) {
    int to = 0;
    for (size_t r = 0; r < b.size(); ++r) {
      if (b[r][c] == '.') continue;
      const char color = b[r][c];
      // Cleared before the write, because a block that already rests has the same source and
      // target and would otherwise be wiped out.
      b[r][c] = '.';
      b[to++][c] = color;
    }
  }
}

// What the rules predict for a move; the scripted game compares it with the real board and score.
struct Outcome {
  Rows settled;  // after the chain, before the new line
  int points = 0;
};

// A move: colour into (row, col); an empty cell's block falls onto its column.
Outcome play(Rows b, int row, int col, int color) {
  // Replaces the colour of a block or puts a new one into a free cell. The colour must be 1 to 5
  // to become a single digit.
  b[row][col] = static_cast<char>('0' + color);
  Outcome out;
  // The first fall comes before the first search, because a block set high up must land before it
  // can join a line. In the bottom-up rows "223..", "..3..", ".....", "..2..", colour 3 into (2,
  // 2) erases three, the 2 drops to row 0 and erases three more: 6 points. Every pass removes at
  // least three cells, so the loop ends.
  for (fall(b);;) {
    const auto cells = erasable(b);
    if (cells.empty()) break;
    // All lines found in one pass are erased together, and a cell is counted once even if it
    // belongs to two of them.
    out.points += static_cast<int>(cells.size());
    for (const auto& [r, c] : cells) b[r][c] = '.';
    fall(b);
  }
  out.settled = b;
  return out;
}

// Blocks of the board as a scene dump shows them: GKColorIce nodes inside the board, their cell
// read from the position and their colour from the frame. Rows 0 to 11 (11: pushed off the top).
Rows dumpedBoard(floe::Node* root) {
  // Reading the board from the dump checks what is really in the scene graph, separately from the
  // layer's own list of blocks.
  rapidjson::Document doc;
  doc.Parse(floe::dumpSceneGraph(root).c_str());
  Rows rows(12, std::string(5, '.'));
  // The board is the game layer's child holding blocks; the candidates are the layer's own.
  std::function<void(const rapidjson::Value&, bool)> walk = [&](const rapidjson::Value& n, bool inBoard) {
    const std::string type = n["type"].GetString();
    if (inBoard && type == "GKColorIce" && n.HasMember("resource")) {
      const float x = n["position"][0].GetFloat();
      const float y = n["position"][1].GetFloat();
      // Stays 0 when the frame name does not match the pattern, so such a block shows up as '0'
      // and fails the comparison with the model.
      int color = 0;
      std::sscanf(n["resource"].GetString(), "GameScene_Color%d.png", &color);
      // Cell centres lie at 45 + 90 * index, so y = 225 gives row 2. Rounding assigns a block that
      // is slightly off its centre to the nearest cell.
      const int row = static_cast<int>(std::lround((y - 45.f) / 90.f));
      const int col = static_cast<int>(std::lround((x - 45.f) / 90.f));
      // Blocks that are flying away may be outside the grid and are left out.
      if (row >= 0 && row < 12 && col >= 0 && col < 5) rows[row][col] = static_cast<char>('0' + color);
    }
    if (!n.HasMember("children")) return;
    const bool gameLayer = n["name"].GetString() == std::string("_GameLayer");
    for (const auto& child : n["children"].GetArray()) {
      // Below the game layer, a child that is not a block opens the board branch, and deeper nodes
      // inherit the answer. Candidates are blocks directly under the layer, so they get false and
      // are not counted.
      walk(child, gameLayer ? std::string(child["type"].GetString()) != "GKColorIce" : inBoard);
    }
  };
  walk(doc, false);
  return rows;
}

class GKGameSceneTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
    shell_test::setLanguage("en");
    floe::Director::getInstance()->setFrameSize(640, 1136);
    prepareHelper();
    // The main menu loads the count-up animation before any game.
    floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo_GK(
        GKGameHelper::GetInstance()->rResouceArmName("ArmatureFile/loading"), true);
    // The global object outlives a test, so whatever an earlier game left in it is put back before
    // a scene reads it.
    GKGlobal* global = GKGlobal::GetInstance();
    global->setCurrentScore(0);
    global->setIsGameOver(false);
    global->setIsRecovery(false);
    global->setIsInDash(false);
    global->setIsGuideTime(false);
    global->setUsedRelive(false);
    global->setIsReplayGame(false);
    global->setPushToMain(false);
    global->setChallengeID(0);
    global->setRankData({});
    // A fixed seed gives the same boards and candidates on every run.
    floe::randomSeed(20240611);
  }
  // The scenes go first, then the listeners by name. A leftover listener would spoil the exact
  // counts of 0 and 1 that the next test expects.
  void TearDown() override {
    floe::Director::getInstance()->reset();
    for (const std::string& name : GKGameScene::gameEventNames()) dispatcher()->removeCustomEventListeners(name);
    for (const std::string& name : GKGameScene::platformEventNames()) dispatcher()->removeCustomEventListeners(name);
    GKGlobal::GetInstance()->setIsReplayGame(false);
    floe::AudioEngine::end();
    ShellFixture::TearDown();
  }
  // Kept apart from SetUp because the scripted game calls it again after creating its own director
  // with another frame size.
  static void prepareHelper() {
    GKGameHelper* helper = GKGameHelper::GetInstance();
    helper->initData();
    ASSERT_TRUE(floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        helper->rResoucePlistName("GameScene/GameSceneImage")));
  }

  // The game scene now running (the scene switch happens at the next frame).
  GKGameScene* gameScene() const {
    // The game scene is a child of the running scene, not the running scene itself. The result is
    // null when another scene has taken over.
    floe::Scene* running = floe::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (floe::Node* child : running->getChildren())
      if (auto* scene = dynamic_cast<GKGameScene*>(child)) return scene;
    return nullptr;
  }
  GKGameScene* startGameScene() {
    floe::Scene* scene = GKGameScene::createScene();
    EXPECT_NE(scene, nullptr);
    GKGameHelper::GetInstance()->goToNextScene(scene);
    frame();
    return gameScene();
  }
  // Ends the game the way the game layer does and answers the score upload.
  static void endGameAndAnswerUpload(GKGameScene* scene) {
    // Ending the game sends the score, and the result is not due until that upload is answered,
    // hence the callback and the frame after it.
    scene->getGameLayer()->GameOver();
    const int id = shell_test::host().lastRequestId("QBAsyncSubmitScore");
    ASSERT_GE(id, 0);
    GKAndroidCpp::toIns()->QBAsyncSubmitScoreCallback(id, true, "{}", 0);
    frame();
  }
  static size_t listeners(const std::string& name) { return dispatcher()->getListenerCount(name); }
  // Returns the first window found, so a test that opens several must remove the earlier one. The
  // z-order is written only when there is a window.
  static GKPopWindows* popUp(floe::Node* parent, int* z = nullptr) {
    for (floe::Node* child : parent->getChildren()) {
      if (auto* window = dynamic_cast<GKPopWindows*>(child)) {
        if (z) *z = window->getLocalZOrder();
        return window;
      }
    }
    return nullptr;
  }
};

TEST_F(GKGameSceneTest, HoldsTheHudAboveTheGameLayerWhichReportsToTheScene) {
  // Forgets calls made during setup, so that the single banner call counted below belongs to this
  // scene.
  shell_test::clearCalls();
  GKGlobal::GetInstance()->setIsGameOver(true);  // left over from the previous game
  GKGameScene* scene = startGameScene();
  ASSERT_NE(scene, nullptr);
  auto* ui = scene->getChildByName<GKGameUILayer*>("_UILayer");
  auto* game = scene->getChildByName<GKGameLayer*>("_GameLayer");
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(ui->getLocalZOrder(), 10);
  EXPECT_EQ(game->getLocalZOrder(), 1);
  EXPECT_EQ(game->getDelegate(), scene);
  EXPECT_EQ(game->getUILayer(), ui);
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsGameOver());
  EXPECT_EQ(shell_test::host().callCount("ADSShowYumiBannerOnTop"), 1u)
      << "the banner goes to the top during a game";
}

TEST_F(GKGameSceneTest, RestartingFromAGameLeavesExactlyOneListenerOfEachEventOwnedByTheNewGame) {
  startGameScene();
  // Two restarts, because the second one also replaces a scene that itself took over from a game.
  for (int restart = 1; restart <= 2; ++restart) {
    GKGlobal::GetInstance()->setIsReplayGame(true);
    // Used for comparison only. The new scene is created while this one is still running, so the
    // two cannot share an address.
    GKGameScene* old = gameScene();
    GKGameHelper::GetInstance()->goToNextScene(GKGameScene::createScene());
    frame();
    GKGameScene* now = gameScene();
    ASSERT_NE(now, old);
    // With two listeners an event would be handled twice, once by a scene that is gone; with none
    // it would be lost.
    for (const std::string& name : GKGameScene::gameEventNames()) EXPECT_EQ(listeners(name), 1u) << name;
    for (const std::string& name : GKGameScene::platformEventNames()) EXPECT_EQ(listeners(name), 1u) << name;
    // The one left reacts in the new scene.
    GKGameHelper::GetInstance()->pushEvent(Event_ShowMailLayer, nullptr);
    int z = 0;
    EXPECT_NE(popUp(now, &z), nullptr) << "restart " << restart;
    // Puts the window above the HUD, whose z-order is 10.
    EXPECT_EQ(z, 20);
  }
}

TEST_F(GKGameSceneTest, LeavingForTheMainMenuLeavesNoListenerOfAGame) {
  startGameScene();
  // Not a replay, so no new game takes the listeners over and the expected count is 0 where a
  // restart expects 1.
  GKGlobal::GetInstance()->setIsReplayGame(false);
  // Any other scene replaces the game the same way; the main menu's own hand-over is tested with it.
  GKGameHelper::GetInstance()->goToNextScene(floe::Scene::create());
  frame();
  ASSERT_EQ(gameScene(), nullptr);
  for (const std::string& name : GKGameScene::gameEventNames()) EXPECT_EQ(listeners(name), 0u) << name;
  for (const std::string& name : GKGameScene::platformEventNames()) EXPECT_EQ(listeners(name), 0u) << name;
  // Whatever the host or a screen still posts finds nobody.
  GKGameHelper::GetInstance()->pushEvent(Event_SaveGameData, nullptr);
  GKAndroidCpp::toIns()->QBEventCreditChanged(9);
  frame();
}

TEST_F(GKGameSceneTest, AChallengePushDuringPlayChangesNothing) {
  GKGameScene* scene = startGameScene();
  advance(0.3);
  // Set to true so that a push which was acted on would show: leaving for the main menu turns this
  // flag off.
  GKGlobal::GetInstance()->setIsReplayGame(true);
  const std::size_t blocks = scene->getGameLayer()->getIces().size();
  GKAndroidCpp::toIns()->QBEventReceivePush("challenge", "77");
  advance(0.1);
  GKGlobal* global = GKGlobal::GetInstance();
  EXPECT_EQ(global->getChallengeID(), 0);
  EXPECT_FALSE(global->getPushToMain());
  EXPECT_TRUE(global->getIsReplayGame());
  EXPECT_EQ(gameScene(), scene);
  EXPECT_EQ(scene->getGameLayer()->getIces().size(), blocks);
  EXPECT_FALSE(scene->getGameLayer()->isGameEnded());
}

// One push and its expected effect. The test starts with challenge id 5, so an expected 5 means
// untouched, 77 means taken from the push data and 0 means cleared.
struct PushCase {
  const char* type;
  const char* data;
  bool rankingOpen;
  bool leaves;  // sets the intent and asks for the main menu
  int challengeId;
};

class GKGameScenePushTest : public GKGameSceneTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(GKGameScenePushTest, AfterGameOverAPushLeadsToTheMainMenuByItsType) {
  const PushCase c = GetParam();
  shell_test::setRankingOpened(c.rankingOpen);
  GKGameScene* scene = startGameScene();
  advance(0.3);
  endGameAndAnswerUpload(scene);
  // Pushes are followed only once the result is shown; the test before this one covers the same
  // push during play.
  ASSERT_TRUE(scene->isResultShown());
  GKGlobal* global = GKGlobal::GetInstance();
  // Differs from both 77 and 0, so an id that was set or cleared can be told from one left alone.
  global->setChallengeID(5);
  global->setIsReplayGame(true);
  GKAndroidCpp::toIns()->QBEventReceivePush(c.type, c.data);
  frame();
  EXPECT_EQ(global->getPushToMain(), c.leaves);
  EXPECT_EQ(global->getIsReplayGame(), !c.leaves);
  EXPECT_EQ(global->getChallengeID(), c.challengeId);
  // The main menu, like the game, is a child of the running scene, so it is searched for by type.
  bool inMenu = false;
  for (floe::Node* child : floe::Director::getInstance()->getRunningScene()->getChildren())
    inMenu = inMenu || dynamic_cast<GKMainScene*>(child) != nullptr;
  EXPECT_EQ(inMenu, c.leaves);
}

// "top" leads away only while the ranking is open, and then clears the challenge id. The other two
// types are ignored even though the ranking is open.
INSTANTIATE_TEST_SUITE_P(Types, GKGameScenePushTest,
                         ::testing::Values(PushCase{"challenge", "77", false, true, 77},
                                           PushCase{"top", "", true, true, 0},
                                           PushCase{"top", "", false, false, 5},
                                           PushCase{"tag", "daily", true, false, 5},
                                           PushCase{"wrong", "", true, false, 5}));

TEST_F(GKGameSceneTest, ACoinChangeWhileTheReliveOfferIsOpenShowsOnTheOffer) {
  GKGameScene* scene = startGameScene();
  advance(0.3);
  // Opens the offer directly, without playing until the board overflows.
  scene->getGameLayer()->addReliveLayer();
  auto* relive = scene->getGameLayer()->getChildByName<GKRelive*>("ReliveLayer");
  ASSERT_NE(relive, nullptr);
  GKAndroidCpp::toIns()->QBEventCreditChanged(23);
  frame();
  ASSERT_NE(relive->getCoinLabel(), nullptr);
  // Searches for the number within the text, so the check does not depend on any words around it.
  EXPECT_NE(relive->getCoinLabel()->getString().find("23"), std::string::npos)
      << relive->getCoinLabel()->getString();
}

TEST_F(GKGameSceneTest, RankingAndMailRequestsOpenTheLockNoticesWhenClosed) {
  GKGameScene* scene = startGameScene();
  shell_test::setRankingOpened(false);
  // With the ranking closed and nobody logged in, both requests must end in a notice instead of
  // the screen they ask for.
  shell_test::setAccountLoggedIn(false);
  for (const auto& [event, kind] : {std::pair<const char*, int>{Event_ShowRankLayer, WINDOWS_RANK_LOCK},
                                    std::pair<const char*, int>{Event_ShowMailLayer, WINDOWS_LOGIN_TO_QB}}) {
    GKGameHelper::GetInstance()->pushEvent(event, nullptr);
    int z = 0;
    GKPopWindows* window = popUp(scene, &z);
    ASSERT_NE(window, nullptr) << event;
    EXPECT_EQ(window->getKind(), kind);
    EXPECT_EQ(z, 20);
    // Otherwise the search in the second round would return this window again and compare the
    // wrong kind.
    window->removeFromParent();
  }
}

TEST_F(GKGameSceneTest, LoginStatesZeroAndOneRefreshTheRankingAndUnlockTheDash) {
  GKGameScene* scene = startGameScene();
  ASSERT_NE(scene, nullptr);
  int refreshes = 0;
  // The listener refers to a local counter, so it must be gone before the test returns. The checks
  // in the loop are EXPECTs, which do not return early, so the removal at the end is reached.
  dispatcher()->addCustomEventListener(Event_FreshRankData, [&refreshes](floe::EventCustom*) { ++refreshes; });
  // States 2 and -1 stand on either side of the accepted range and must neither refresh nor
  // unlock.
  for (const auto& [state, refreshed] : {std::pair<int, bool>{2, false}, {0, true}, {1, true}, {-1, false}}) {
    // Reset for each state, so that an unlock by state 0 cannot pass for one by state 1.
    GKGlobal::GetInstance()->setDashOpen(false);
    refreshes = 0;
    GKAndroidCpp::toIns()->QBEventLoginStateChanged(state);
    frame();
    EXPECT_EQ(refreshes, refreshed ? 1 : 0) << state;
    EXPECT_EQ(GKGlobal::GetInstance()->getDashOpen(), refreshed) << state;
  }
  dispatcher()->removeCustomEventListeners(Event_FreshRankData);
}

}  // namespace

namespace {

// Takes the path of the running program and strips two parts: /b/tests/run gives /b. If the link
// cannot be read, the result is an empty string.
std::string buildDir() {
  char exe[PATH_MAX] = {};
  // readlink writes no terminator. The zeroed buffer and the one byte held back would leave one,
  // and the length is passed on explicitly as well.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
  dir = dir.substr(0, dir.find_last_of('/'));
  return dir.substr(0, dir.find_last_of('/'));
}

// The layer's own board model, rows 0 to 11.
Rows modelBoard(const GKGameLayer* layer) {
  Rows rows(12, std::string(5, '.'));
  for (const GKColorIce* ice : layer->getIces()) {
    if (ice->getRow() < 0 || ice->getRow() > 11) continue;
    rows[ice->getRow()][ice->getColumn()] = static_cast<char>('0' + ice->getColorType());
  }
  return rows;
}

// True when neither the layer nor a direct child of the board runs an action. Candidates belong to
// the layer, so their animations do not delay the answer.
bool quiet(const GKGameLayer* layer) {
  if (layer->getNumberOfRunningActions() > 0) return false;
  for (const floe::Node* child : layer->getBoard()->getChildren())
    if (child->getNumberOfRunningActions() > 0) return false;
  return true;
}

// A possible move together with its predicted outcome, worked out before the game is touched.
struct Move {
  int candidate;
  int row;
  int col;
  Outcome outcome;
};

TEST_F(GKGameSceneTest, AScriptedGameFromTheGameSceneIsPlayedToGameOverByTouchesAlone) {
  // Creates its own smaller headless director that can draw pictures, so the helper's data and the
  // sprite frames are prepared again for it.
  floe_test::HeadlessDirector director(320, 568);
  prepareHelper();
  // Seeded again, so the game does not depend on random numbers drawn during setup.
  floe::randomSeed(424242);
  GKGameHelper::GetInstance()->goToNextScene(GKGameScene::createScene());
  frame();
  GKGameScene* scene = gameScene();
  ASSERT_NE(scene, nullptr);
  GKGameLayer* layer = scene->getGameLayer();
  ASSERT_NE(layer, nullptr);
  // Gives up after 600 frames, or 10 seconds, so an endless action leads to failed checks and not
  // a hang. The extra frame lets work triggered by the last action take effect.
  auto settle = [&] {
    for (int frames = 0; frames < 600 && !quiet(layer); ++frames) frame();
    frame();
  };
  // A failed assertion leaves this lambda alone, and the game goes on without the picture.
  auto shoot = [&](const std::string& name) {
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    const std::string path = buildDir() + "/game_scene_" + name + ".png";
    EXPECT_TRUE(image->saveToFile(path)) << path;
  };
  auto running = [] { return floe::Director::getInstance()->getRunningScene(); };
  auto touchCell = [&](int row, int col) {
    // The cell index carries the row first and the column second, although the column decides x on
    // the screen.
    tap(layer->getBoard()->convertToWorldSpace(
        GKGameLayer::cellCenter(floe::Vec2(static_cast<float>(row), static_cast<float>(col)))));
  };

  advance(0.3);
  settle();
  shoot("start");
  Rows board = dumpedBoard(running());
  EXPECT_EQ(board, modelBoard(layer));
  for (int row = 0; row < 5; ++row) EXPECT_EQ(board[row].find('.'), std::string::npos) << row;
  EXPECT_TRUE(erasable(board).empty()) << "the base board starts with a line of three";

  bool chainShot = false;
  bool offer = false;
  // Forty turns are a limit, not a goal: the loop should end through the relive offer, and the
  // check after it fails if it did not.
  for (int turn = 0; turn < 40 && !offer; ++turn) {
    board = dumpedBoard(running());
    ASSERT_EQ(board, modelBoard(layer)) << "turn " << turn;
    // Drops row 11, which is out of play. It is empty here, since a block in it ends the loop.
    const Rows before(board.begin(), board.begin() + 11);
    // Every move a player could make now, as the rules foresee it.
    std::vector<Move> moves;
    const auto& candidates = layer->getCandidates();
    ASSERT_EQ(candidates.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const int color = candidates[i]->getColorType();
      for (int col = 0; col < 5; ++col) {
        // One move per column is enough for the free cells: a block falls onto its column from
        // whatever height, so touching any free cell above the stack has the same outcome.
        if (before[10][col] == '.') moves.push_back({i, 10, col, play(before, 10, col, color)});
      }
      for (int row = 0; row < 11; ++row) {
        for (int col = 0; col < 5; ++col) {
          if (before[row][col] != '.') moves.push_back({i, row, col, play(before, row, col, color)});
        }
      }
    }
    ASSERT_FALSE(moves.empty());
    // First a move that erases (for the picture of a chain), then only moves that fill the board.
    const Move* move = &moves.front();
    for (const Move& m : moves) {
      // Before the picture is taken this picks the first move with points, afterwards the first
      // without. When none fits, the first move in the list is played and the search is repeated
      // next turn.
      if ((m.outcome.points > 0) == !chainShot) {
        move = &m;
        break;
      }
    }
    const int scoreBefore = score();
    tapNode(candidates[move->candidate]);
    touchCell(move->row, move->col);
    if (move->outcome.points > 0 && !chainShot) {
      // The score changes when the first group is erased. A short wait after that catches its
      // blocks still in flight.
      for (int frames = 0; frames < 300 && score() == scoreBefore; ++frames) frame();
      advance(0.15);
      shoot("mid_chain");
      // The erased blocks are flying off: the model no longer holds them, the dump still does.
      EXPECT_LT(layer->getIces().size(), static_cast<size_t>(25 + turn + 1));
      chainShot = true;
    }
    settle();
    // Covers the whole chain and also shows that the new line itself scores nothing.
    EXPECT_EQ(score(), scoreBefore + move->outcome.points) << "turn " << turn;
    // After the chain the new line pushes everything up by one row and fills row 0.
    const Rows after = dumpedBoard(running());
    EXPECT_EQ(after, modelBoard(layer)) << "turn " << turn;
    // A settled row r must turn up at r + 1. Settled row 10 lands in row 11, over the top.
    for (int row = 0; row < 11; ++row) {
      EXPECT_EQ(after[row + 1], move->outcome.settled[row]) << "turn " << turn << " row " << row + 1;
    }
    EXPECT_EQ(after[0].find('.'), std::string::npos) << "turn " << turn;
    offer = layer->getChildByName("ReliveLayer") != nullptr;
    // The offer and the overflow must come in the same turn: neither an offer without a block in
    // row 11 nor the reverse is accepted.
    EXPECT_EQ(offer, after[11] != ".....") << "turn " << turn;
  }
  // Without these two checks a game that never erased or never overflowed would pass by simply
  // running out of turns.
  ASSERT_TRUE(chainShot) << "no move could erase anything";
  ASSERT_TRUE(offer) << "the board never overflowed";
  advance(0.5);
  shoot("relive_offer");

  // The player declines the offer; the score goes up once and the result is due.
  auto* relive = layer->getChildByName<GKRelive*>("ReliveLayer");
  ASSERT_NE(relive, nullptr);
  // Uses the offer's own button and not an event, so the way from a touch to the end of the game
  // is covered.
  tapNode(relive->getMenu()->getChildByName("Close"));
  frame();
  EXPECT_TRUE(layer->isGameEnded());
  // The game has ended and the score is on its way, but the result waits for the answer given
  // next.
  ASSERT_EQ(shell_test::host().callCount("QBAsyncSubmitScore"), 1u);
  GKAndroidCpp::toIns()->QBAsyncSubmitScoreCallback(shell_test::host().lastRequestId("QBAsyncSubmitScore"), true,
                                                    "{}", 0);
  frame();
  EXPECT_TRUE(scene->isResultShown());
  EXPECT_EQ(layer->getChildByName("ReliveLayer"), nullptr);
  // Nothing a player touches now changes the board.
  const Rows end = dumpedBoard(running());
  touchCell(10, 2);
  // Two seconds give a delayed step, such as a new line, time to show up before the boards are
  // compared.
  advance(2);
  EXPECT_EQ(dumpedBoard(running()), end);
  EXPECT_EQ(shell_test::host().callCount("QBAsyncSubmitScore"), 1u);
}

}  // namespace
