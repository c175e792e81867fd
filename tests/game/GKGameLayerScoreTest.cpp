// Score, rival, the end of a game with its upload, the relive answer, and saving and resuming.
#include <gtest/gtest.h>

#include <set>

#include "GameLayerPlay.h"
#include "bridge/GKAndroidCpp.h"
#include "support/LogCapture.h"

namespace {

using play_test::Rows;

constexpr char kSubmit[] = "QBAsyncSubmitScore";

// One candidate move (colour 3 into (2, 2)) erases column 2 upward from the floor; the block
// above falls into row 0 and completes a second line: a chain of two steps of 3 points each.
const Rows kChainBoard = {
    "223..",
    "..3..",
    ".....",
    "..2..",
};

class GKGameLayerScoreTest : public play_test::GameLayerPlay {
 protected:
  std::vector<RankUserInfo> ranking(std::vector<std::pair<int, int>> uidAndScore) {
    std::vector<RankUserInfo> list;
    for (auto [uid, points] : uidAndScore) {
      RankUserInfo info;
      info.uid = uid;
      info.name = "player" + std::to_string(uid);
      info.score = points;
      list.push_back(info);
    }
    return list;
  }
};

TEST_F(GKGameLayerScoreTest, RivalIsTheNextEntryAboveTheScoreUntilTheTop) {
  GKGlobal::GetInstance()->setMyUserID(44);
  GKGlobal::GetInstance()->setRankData(ranking({{11, 900}, {22, 800}, {33, 700}, {44, 650}}));
  startNewGame();
  post(Event_FreshGameTarget);

  struct Step {
    int points;
    const char* rivalScore;  // nullptr: no rival shown
    const char* rivalName;
    bool badge;
  };
  const Step steps[] = {
      {0, "700", "player33", false},    // own entry (650) is ahead: the entry above it
      {660, "700", "player33", false},  // passed the own entry, still below 700
      {39, "700", "player33", false},   // 699
      {1, "800", "player22", false},    // reaching 700 switches to 800
      {99, "800", "player22", false},   // 799
      {1, "900", "player11", false},    // 800
      {100, nullptr, nullptr, true},    // reaching 900: first rank
      {300, nullptr, nullptr, true},
  };
  for (const Step& step : steps) {
    const int before = score();
    layer_->addScore(step.points, false);
    SCOPED_TRACE("score " + std::to_string(score()));
    EXPECT_EQ(score(), before + step.points);
    EXPECT_EQ(scoreLabel()->getString(), std::to_string(score()));
    EXPECT_EQ(shown("TargetScore"), step.rivalScore != nullptr);
    EXPECT_EQ(shown("TargetName"), step.rivalName != nullptr);
    EXPECT_EQ(shown("FisrtRank"), step.badge);
    if (step.rivalScore) {
      EXPECT_EQ(labelText("TargetScore"), step.rivalScore);
      EXPECT_EQ(labelText("TargetName"), step.rivalName);
    }
  }
}

// However long the rival's nickname, it ends before the board's right edge, shortened with "...".
TEST_F(GKGameLayerScoreTest, ALongRivalNameIsShortenedToTheBoard) {
  GKGlobal::GetInstance()->setMyUserID(44);
  std::vector<RankUserInfo> list = ranking({{11, 900}, {44, 650}});
  list[0].name = std::string(60, 'W') + "冰块冰块冰块";
  GKGlobal::GetInstance()->setRankData(list);
  startNewGame();
  post(Event_FreshGameTarget);
  auto* name = dynamic_cast<floe::Label*>(findNamed(layer_, "TargetName"));
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(name->isVisible());
  const std::string text = name->getString();
  ASSERT_GE(text.size(), 3u);
  EXPECT_EQ(text.substr(text.size() - 3), "...");
  const floe::Node* board = name->getParent();
  ASSERT_NE(board, nullptr);
  EXPECT_LE(name->getPositionX() + name->getContentSize().width, board->getContentSize().width);
  EXPECT_GT(name->getContentSize().width, board->getContentSize().width / 2) << "shortened too far";
}

TEST_F(GKGameLayerScoreTest, RankingWithoutThePlayerShowsNeitherRivalNorBadge) {
  GKGlobal::GetInstance()->setMyUserID(99);
  GKGlobal::GetInstance()->setRankData(ranking({{11, 900}, {22, 800}}));
  startNewGame();
  post(Event_FreshGameTarget);
  EXPECT_FALSE(shown("TargetScore"));
  EXPECT_FALSE(shown("TargetName"));
  EXPECT_FALSE(shown("FisrtRank"));
}

TEST_F(GKGameLayerScoreTest, EveryPointChangeIsReportedToThePlatform) {
  resumeGame(kChainBoard, 40, {3, 1, 2});
  host().clearCalls();
  touchCell(2, 2);
  advance(2.0);
  const auto changes = host().calls("QBTriggerScoreChange");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].args, (std::vector<std::string>{"43", "3"}));
  EXPECT_EQ(changes[1].args, (std::vector<std::string>{"46", "3"}));
}

// A game ends above 20000 points, once, whichever step passes the cap; exactly 20000 goes on.
TEST_F(GKGameLayerScoreTest, ScoreCapEndsTheGameOnceAndNothingChangesAfterwards) {
  struct Case {
    int start;
    int finalScore;
    bool ends;
  };
  const Case cases[] = {
      {19994, 20000, false},  // both steps: 19997, 20000
      {19995, 20001, true},   // the second step passes the cap
      {19998, 20001, true},   // the first step passes it; the second never runs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start));
    delegate_.shown = 0;
    GKGlobal::GetInstance()->setIsGameOver(false);
    resumeGame(kChainBoard, c.start, {3, 1, 2});
    host().clearCalls();
    touchCell(2, 2);
    advance(2.0);
    EXPECT_EQ(score(), c.finalScore);
    EXPECT_EQ(layer_->isGameEnded(), c.ends);
    EXPECT_EQ(GKGlobal::GetInstance()->getIsGameOver(), c.ends);
    if (!c.ends) {
      EXPECT_EQ(host().callCount(kSubmit), 0u);
      continue;
    }

    // Nothing moves any more: no new line, no drop, no prop, no touch, no relive answer.
    const Rows atEnd = board();
    const size_t blocks = layer_->getIces().size();
    const auto candidatesAtEnd = candidateColors();
    pressProp("Cut");
    pressProp("Reset");
    touchCell(8, 4);
    // The wait overlay holds touches off; the steps themselves must refuse too.
    layer_->useProp(PROP_CUT);
    layer_->handlerCut();
    layer_->handlerReset();
    layer_->addOneLineIce();
    layer_->addDropIce();
    layer_->addScore(5, false);
    layer_->maybeGoDie();
    layer_->addReliveLayer();
    EXPECT_EQ(layer_->getChildByName("ReliveLayer"), nullptr);
    GKGlobal::GetInstance()->setUsedRelive(true);
    post(Event_UseRelive);
    advance(3.0);
    EXPECT_EQ(board(), atEnd);
    EXPECT_EQ(layer_->getIces().size(), blocks);
    EXPECT_EQ(candidateColors(), candidatesAtEnd);
    EXPECT_EQ(score(), c.finalScore);

    ASSERT_EQ(host().callCount(kSubmit), 1u);
    EXPECT_EQ(host().calls(kSubmit)[0].args[1], std::to_string(c.finalScore));
    EXPECT_EQ(store()->getIntForKey("UserScore", 0), c.finalScore);
    EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(ui_), 1);
    GKAndroidCpp::toIns()->QBAsyncSubmitScoreCallback(host().lastRequestId(kSubmit), true, "{}", 0);
    frame();
    EXPECT_EQ(delegate_.shown, 1);
    EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(ui_), 0);

    post(Event_SaveGameData);
    EXPECT_FALSE(store()->getBoolForKey("Recovery", true));
  }
}

TEST_F(GKGameLayerScoreTest, UploadAnswerShowsTheResultEitherWayAndOnSuccessRefreshesTheUserId) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "success" : "failure");
    delegate_.shown = 0;
    GKGlobal::GetInstance()->setMyUserID(5);
    host().setUserDetailJson(R"({"uid":321})");
    GKGlobal::GetInstance()->setIsGameOver(false);
    startNewGame();
    layer_->GameOver();
    GKAndroidCpp::toIns()->QBAsyncSubmitScoreCallback(host().lastRequestId(kSubmit), ok, "{}", 0);
    frame();
    EXPECT_EQ(delegate_.shown, 1);
    EXPECT_EQ(GKGlobal::GetInstance()->getMyUserID(), ok ? 321 : 5);
  }
}

TEST_F(GKGameLayerScoreTest, UploadAnswerAfterTheSceneIsGoneTouchesNothing) {
  startNewGame();
  layer_->GameOver();
  const int request = host().lastRequestId(kSubmit);
  floe::Director::getInstance()->replaceScene(floe::Scene::create());
  removeGameListeners();
  advance(0.1);
  floe_test::LogCapture log;
  GKAndroidCpp::toIns()->QBAsyncSubmitScoreCallback(request, true, "{}", 0);
  frame();
  EXPECT_EQ(delegate_.shown, 0);
  EXPECT_TRUE(log.contains("score upload answered after the game screen closed"));
}

TEST_F(GKGameLayerScoreTest, SavedGameResumesAsItWas) {
  startNewGame();
  touchCell(9, 1);  // a block high above the stack: it falls, then a new line comes
  advance(2.0);
  pressProp("Reset");  // the free first use: Reset now costs 2
  advance(1.0);
  GKGlobal::GetInstance()->setUsedRelive(true);
  const Rows savedBoard = board();
  const auto savedCandidates = candidateColors();
  const int savedScore = score();
  post(Event_SaveGameData);
  EXPECT_TRUE(store()->getBoolForKey("Recovery", false));

  GKGlobal::GetInstance()->setUsedRelive(false);
  GKGlobal::GetInstance()->setIsRecovery(store()->getBoolForKey("Recovery", false));
  startGame();
  advance(0.65);
  EXPECT_EQ(board(), savedBoard);
  EXPECT_EQ(candidateColors(), savedCandidates);
  EXPECT_EQ(score(), savedScore);
  EXPECT_EQ(scoreLabel()->getString(), std::to_string(savedScore));
  EXPECT_TRUE(GKGlobal::GetInstance()->getUsedRelive());
  EXPECT_EQ(labelText("ResetPrice"), "2");
  EXPECT_FALSE(shown("ResetFree") || findNamed(layer_, "ResetFree"));
  EXPECT_TRUE(shown("CutFree"));
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsRecovery());
  // Every block stands on its cell again after rising into view.
  for (const GKColorIce* ice : layer_->getIces()) {
    EXPECT_EQ(ice->getPosition(), GKGameLayer::cellCenter(ice->getIceIndex()));
  }
}

TEST_F(GKGameLayerScoreTest, DamagedSavedColoursBecomeFreeCellsAndFreshCandidates) {
  floe_test::LogCapture log;
  writeSavedGame({"12..."}, 10, {9, 2, 0});
  store()->setIntForKey(cellKey(0, 2), 7);
  store()->setIntForKey(cellKey(1, 0), -3);
  GKGlobal::GetInstance()->setIsRecovery(true);
  startGame();
  advance(0.65);
  EXPECT_EQ(board()[0], "12...");
  EXPECT_EQ(board()[1], ".....");
  EXPECT_EQ(layer_->getFreeCells().size(), 55u - 2u);
  for (int color : candidateColors()) EXPECT_TRUE(GKColorIce::isValidColor(color)) << color;
  EXPECT_TRUE(log.contains("colour 7"));
  EXPECT_TRUE(log.contains("colour -3"));
}

// An overflow with the relive unused opens the offer; saving then, or after the end, does not
// keep the game for the next start.
TEST_F(GKGameLayerScoreTest, GameIsNotKeptWhenSavedDuringTheReliveOfferOrAfterTheEnd) {
  Rows fullColumn;
  for (int row = 0; row < 11; ++row) fullColumn.push_back(row % 2 ? "2...." : "1....");
  for (bool declined : {false, true}) {
    SCOPED_TRACE(declined ? "after a declined relive" : "during the offer");
    GKGlobal::GetInstance()->setIsGameOver(false);
    host().clearCalls();
    resumeGame(fullColumn, 100, {3, 4, 5});
    touchCell(0, 4);
    advance(0.2);  // the blink, then the new line pushes column 0 over the top
    ASSERT_NE(layer_->getChildByName("ReliveLayer"), nullptr);
    EXPECT_TRUE(GKGlobal::GetInstance()->getIsGameOver());
    EXPECT_FALSE(layer_->isGameEnded());
    if (declined) {
      const Rows before = board();
      GKGlobal::GetInstance()->setUsedRelive(false);
      post(Event_UseRelive);
      EXPECT_TRUE(layer_->isGameEnded());
      EXPECT_EQ(board(), before);
      EXPECT_EQ(score(), 100);
      EXPECT_EQ(host().callCount(kSubmit), 1u);
    }
    post(Event_SaveGameData);
    EXPECT_FALSE(store()->getBoolForKey("Recovery", true));
  }
}

TEST_F(GKGameLayerScoreTest, TakenReliveClearsRowsAboveFiveAndScoresThem) {
  Rows rows;
  for (int row = 0; row < 11; ++row) rows.push_back(row % 2 ? "2...." : "1....");
  resumeGame(rows, 100, {3, 4, 5});
  touchCell(0, 4);
  advance(0.2);
  ASSERT_NE(layer_->getChildByName("ReliveLayer"), nullptr);
  // Column 0 now reaches row 11; rows 6 to 11 hold 6 blocks of it.
  GKGlobal::GetInstance()->setUsedRelive(true);
  layer_->removeChildByName("ReliveLayer");
  post(Event_UseRelive);
  EXPECT_EQ(score(), 106);
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsGameOver());
  EXPECT_FALSE(layer_->isGameEnded());
  for (const GKColorIce* ice : layer_->getIces()) EXPECT_LE(ice->getRow(), 5);
  for (int row = 6; row < 11; ++row) EXPECT_EQ(board()[row], ".....") << row;
  EXPECT_EQ(layer_->getFreeCells().size() + layer_->getIces().size(), 55u);
  // A second answer without an offer changes nothing.
  post(Event_UseRelive);
  EXPECT_EQ(score(), 106);
  EXPECT_FALSE(layer_->isGameEnded());

  // The turn goes on: the player may move again.
  advance(1.0);
  const size_t blocks = layer_->getIces().size();
  touchCell(9, 3);
  EXPECT_EQ(layer_->getIces().size(), blocks + 1);
}

}  // namespace
