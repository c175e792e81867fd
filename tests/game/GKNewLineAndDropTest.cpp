// New lines from below, the alarm and the overflow, and drops from the top, as they move on
// the board (the rules themselves: GKGameModelTest).
#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace board_test {
namespace {

// Each test begins inside a running game and then lays out its own board, since build takes the
// rows as text from the top row down.
class GKNewLineAndDropTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a started
    // game.
    ASSERT_NE(startGame(), nullptr);
  }
  // A column of the given height in column 0 (colours 1, 2, 1, 2, ...), the rest empty.
  Rows towerOf(int height) {
    // The first string is the top row, hence the countdown. Height 3 gives "1....", "2....",
    // "1....": row 0 is always colour 1 and neighbours in the column differ.
    Rows rows;
    for (int row = height - 1; row >= 0; --row) rows.push_back(row % 2 ? "2...." : "1....");
    return rows;
  }
  int blocksInColumn(int col) const {
    int n = 0;
    // Rows 0 to 10 are the board proper; a block pushed up to row 11 is not counted.
    for (GKColorIce* ice : layer_->_ices) n += ice->getColumn() == col && ice->getRow() < 11;
    return n;
  }
};

TEST_F(GKNewLineAndDropTest, ANewLineRaisesEveryBlockOneRowAndSoundsTheAlarmAtRowTen) {
  struct Case {
    int height;  // of column 0 before the line
    bool alarm;
  };
  // A column of height h has its top block in row h - 1, and the new line lifts it to row h.
  // Height 9 ends with its top in row 9 and stays silent; height 10 reaches row 10 and sounds the
  // alarm.
  for (const Case& c : {Case{8, false}, Case{9, false}, Case{10, true}}) {
    SCOPED_TRACE(c.height);
    build(towerOf(c.height));
    clearPlayed();
    layer_->addOneLineIce();
    EXPECT_EQ(played("Eff_Alarm.mp3"), c.alarm);
    EXPECT_EQ(layer_->getMaxX(), c.height);
    EXPECT_EQ(blocksInColumn(0), c.height + 1);
    for (int col = 1; col < 5; ++col) EXPECT_EQ(blocksInColumn(col), 1);
    // The indexes must already be right when addOneLineIce returns; the positions follow during
    // the 0.6 s move and are compared after it.
    expectConsistentBoard();
    EXPECT_FALSE(GKGlobal::GetInstance()->getIsGameOver());
    advance(0.6 + 1.0 / 60);
    for (GKColorIce* ice : layer_->_ices) {
      EXPECT_TRUE(ice->getPosition().equals(GKGameLayer::cellCenter(ice->getIceIndex()), 0.01f));
    }
    EXPECT_TRUE(boardTakesTouches());
  }
}

TEST_F(GKNewLineAndDropTest, AFullColumnOverflowsToRowElevenAndTheReliveOfferOpens) {
  // Eleven blocks fill rows 0 to 10, so one more line must push the top block to row 11.
  build(towerOf(11));
  layer_->addOneLineIce();
  GKColorIce* top = nullptr;
  for (GKColorIce* ice : layer_->_ices) {
    if (ice->getRow() == 11) top = ice;
  }
  ASSERT_NE(top, nullptr) << "the top block was pushed off the board";
  EXPECT_EQ(top->getColumn(), 0);
  expectConsistentBoard();
  EXPECT_TRUE(GKGlobal::GetInstance()->getIsGameOver()) << "marked over while the offer is open";
  EXPECT_NE(layer_->getChildByName("ReliveLayer"), nullptr);
}

TEST_F(GKNewLineAndDropTest, BelowThreeThousandPointsNothingDropsAfterANewLine) {
  setScore(2990);
  layer_->getModel().setDropNum(4);  // left from a higher score: the erase step recounts it
  build({"2....", "11.45"});
  setChosenColor(1);
  touchCell(0, 2);
  EXPECT_EQ(score(), 2993);
  EXPECT_EQ(layer_->getDropNum(), 0);
  // fly 0.35 s, fall 0.3 s, nothing more erases: the new line, 0.6 s, then the player's turn
  advance(0.35 + 0.3 + 0.6 + 2.0 / 60);
  EXPECT_EQ(layer_->_ices.size(), 3u + 5u);
  EXPECT_TRUE(boardTakesTouches());
  advance(1.0);
  EXPECT_EQ(layer_->_ices.size(), 3u + 5u);
}

TEST_F(GKNewLineAndDropTest, LevelColumnsGetNoDropEvenWithFourToDrop) {
  build({"12121", "21212"});
  layer_->getModel().setDropNum(4);
  layer_->_boardListener->setEnabled(false);
  layer_->addOneLineIce();
  EXPECT_FALSE(boardTakesTouches());
  advance(0.6 + 1.0 / 60);
  EXPECT_EQ(layer_->_ices.size(), 15u);
  EXPECT_TRUE(boardTakesTouches()) << "nothing to wait for";
}

TEST_F(GKNewLineAndDropTest, DropsFallOnTheLowerColumnsAndTheBoardWaitsForThem) {
  build({"1..21", "2..12", "1.221", "21212"});
  layer_->getModel().setDropNum(4);
  layer_->_boardListener->setEnabled(false);
  layer_->addDropIce();
  // Columns 1 (height 1) and 2 (height 2) are lower than the highest (4): both get one.
  ASSERT_EQ(layer_->_ices.size(), 15u + 2u);
  GKColorIce* one = layer_->getIceInIndex(floe::Vec2(1, 1));
  GKColorIce* two = layer_->getIceInIndex(floe::Vec2(2, 2));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_FLOAT_EQ(one->getPositionY(), 945.f) << "drops start at the top";
  expectConsistentBoard();
  advance(0.3 - 2.0 / 60);
  EXPECT_FALSE(boardTakesTouches());
  advance(4.0 / 60);
  EXPECT_TRUE(boardTakesTouches());
  EXPECT_TRUE(one->getPosition().equals(GKGameLayer::cellCenter(floe::Vec2(1, 1)), 0.01f));
  EXPECT_TRUE(two->getPosition().equals(GKGameLayer::cellCenter(floe::Vec2(2, 2)), 0.01f));
}

TEST_F(GKNewLineAndDropTest, AnOverflowAfterTheReliveWasUsedEndsTheGameWithoutAnOffer) {
  GKGlobal::GetInstance()->setUsedRelive(true);
  build(towerOf(11));
  layer_->addOneLineIce();
  EXPECT_TRUE(layer_->isGameEnded());
  EXPECT_EQ(layer_->getChildByName("ReliveLayer"), nullptr);
  // The flag sits in the shared instance, so it is put back for the tests that follow.
  GKGlobal::GetInstance()->setUsedRelive(false);
}

}  // namespace
}  // namespace board_test
