// The dash start: half the best score at once, a fresh base board, and the board closed for
// the first 0.8 s.
#include <gtest/gtest.h>

#include <set>

#include "GameLayerPlay.h"
#include "floe/armature/ArmatureDataManager.h"

namespace {

class GKGameLayerDashTest : public play_test::GameLayerPlay {
 protected:
  // Starts a dash game and stops at the frame the dash begins (the candidates have arrived).
  void startDash(int best) {
    store()->setIntForKey("UserScore", best);
    GKGlobal::GetInstance()->setIsInDash(true);
    startGame();
    releaseBaseBoard();
    // Held so that no new block can take an old one's address.
    for (GKColorIce* ice : layer_->getIces()) {
      ice->retain();
      baseBoard_.insert(ice);
    }
    ASSERT_EQ(baseBoard_.size(), 25u);
    for (int frames = 0; frames < 30 && layer_->getIces().size() == 25u; ++frames) frame();
    ASSERT_TRUE(layer_->getIces().empty()) << "the dash did not start";
  }
  void releaseBaseBoard() {
    for (const GKColorIce* ice : baseBoard_) const_cast<GKColorIce*>(ice)->release();
    baseBoard_.clear();
  }
  void TearDown() override {
    releaseBaseBoard();
    GameLayerPlay::TearDown();
  }
  std::set<const GKColorIce*> baseBoard_;
};

TEST_F(GKGameLayerDashTest, StartsAtHalfTheBestScoreWithTheDropsOfThatScore) {
  struct Case {
    int best;
    int start;
    int dropNum;
  };
  for (const Case& c : {Case{3001, 1500, 0}, Case{6000, 3000, 1}, Case{0, 0, 0}}) {
    SCOPED_TRACE("best " + std::to_string(c.best));
    takeSounds();
    startDash(c.best);
    EXPECT_EQ(score(), c.start);
    EXPECT_EQ(layer_->getDropNum(), c.dropNum);
    EXPECT_TRUE(played(takeSounds(), "SoundFiles/Eff_Dstart.mp3"));

    // The label counts up from 0 to the new score.
    EXPECT_EQ(scoreLabel()->getString(), "0");
    advance(1.0);
    EXPECT_EQ(scoreLabel()->getString(), std::to_string(c.start));

    // A fresh base board of five full rows; none of the old blocks is left.
    const play_test::Rows rows = board();
    for (int row = 0; row < 5; ++row) EXPECT_EQ(rows[row].find('.'), std::string::npos) << row;
    for (int row = 5; row < 11; ++row) EXPECT_EQ(rows[row], ".....") << row;
    ASSERT_EQ(layer_->getIces().size(), 25u);
    for (const GKColorIce* ice : layer_->getIces()) {
      EXPECT_EQ(baseBoard_.count(ice), 0u);
      EXPECT_EQ(ice->getPosition(), GKGameLayer::cellCenter(ice->getIceIndex()));
    }
    EXPECT_EQ(score(), c.start);  // the blocks that flew away score nothing
  }
}

TEST_F(GKGameLayerDashTest, CountUpPlaysTheDashEffectAtTheScoreWhichThenRemovesItself) {
  // The main menu loads the animation before any game.
  ASSERT_TRUE(floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo_GK(
      GKGameHelper::GetInstance()->rResouceArmName("ArmatureFile/loading"), true));
  startDash(2000);
  floe::Node* effect = layer_->getChildByName("DashArm");
  ASSERT_NE(effect, nullptr);
  frame();
  EXPECT_TRUE(effect->getPosition().equals(scoreLabel()->getPosition(), 0.01f));
  for (int frames = 0; frames < 600 && layer_->getChildByName("DashArm"); ++frames) frame();
  EXPECT_EQ(layer_->getChildByName("DashArm"), nullptr);
  EXPECT_EQ(scoreLabel()->getString(), "1000");
  EXPECT_FLOAT_EQ(scoreLabel()->getScale(), 1.f);
}

TEST_F(GKGameLayerDashTest, BoardTakesNoTouchBeforePointEightSecondsButCandidatesDo) {
  startDash(4000);
  advance(0.1);
  tapNode(layer_->getCandidates()[2]);
  EXPECT_EQ(layer_->getChosenCandidate(), 2);

  advance(0.6);  // 0.7 s after the dash began
  touchCell(9, 2);
  EXPECT_EQ(board()[9], ".....");
  EXPECT_EQ(layer_->getIces().size(), 25u);

  advance(0.1);  // 0.8 s
  frame();
  frame();
  touchCell(9, 2);
  EXPECT_EQ(layer_->getIces().size(), 26u);
}

}  // namespace
