// The chain as the player sees it: touches on the board, the blink, falls, flights and their
// timing (the rules themselves: GKGameModelTest).
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "ShellHost.h"

namespace board_test {
namespace {

// Starts each test with a running game whose board already accepts touches. In build() and board()
// the last string is row 0, the bottom; a digit is a block's colour and a dot an empty cell. Cells
// are addressed as (row, column), so after build({".....", "11345"}) cell (1, 1) is the empty one
// above the second 1.
class GKBoardEraseTest : public BoardFixture {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use layer_ without
  // checking it again.
  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_NE(startGame(), nullptr);
    ASSERT_TRUE(boardTakesTouches());
  }
};

// The new 1 at (1, 1) touches the 1s at (0, 0) and (0, 1). That is three of a colour but no three
// in a row, so nothing erases and the score stays 0. The count goes from 5 + 1 = 6 blocks to 11
// when the new line of five comes in.
TEST_F(GKBoardEraseTest, AnLOfThreeBlinksThenANewLinePushesTheBoardUp) {
  build({".....", "11345"});
  setChosenColor(1);
  touchCell(1, 1);
  GKColorIce* touched = layer_->getIceInIndex(floe::Vec2(1, 1));
  ASSERT_NE(touched, nullptr);
  EXPECT_FALSE(boardTakesTouches());

  advance(1.0 / 60);
  EXPECT_FALSE(touched->isVisible()) << "the touched block blinks";
  EXPECT_EQ(layer_->_ices.size(), 6u) << "no new line during the blink";

  advance(0.1);
  EXPECT_TRUE(touched->isVisible());
  EXPECT_EQ(score(), 0);
  ASSERT_EQ(layer_->_ices.size(), 11u);
  // Three rows are read, top first: raised[0] is row 2, where the placed block now stands after
  // rising from row 1.
  const Rows raised = board(3);
  EXPECT_EQ(raised[0], ".1...");
  EXPECT_EQ(raised[1], "11345");
  for (char c : raised[2]) EXPECT_NE(c, '.') << "a full new line in row 0";
  expectConsistentBoard();

  // Indexes change before the pictures have moved; after this wait each block must stand at the
  // centre of the cell its index names.
  advance(0.6);
  for (GKColorIce* ice : layer_->_ices) {
    EXPECT_TRUE(ice->getPosition().equals(GKGameLayer::cellCenter(ice->getIceIndex())));
  }
  EXPECT_TRUE(boardTakesTouches()) << "no drops below 3000 points: the player moves next";
}

TEST_F(GKBoardEraseTest, AChainScoresEachStepSeparatelyAtItsTime) {
  // The block dropped into column 3 completes the 1s of row 1; the 2s above them fall beside
  // the 2 at the left and make a second line.
  build({".22..", "211..", "34543"});
  setChosenColor(1);
  shell_test::clearCalls();
  // The block is dropped in row 5 and lands in row 1, on the 4 of column 3, making "2111.". Once
  // those 1s are gone, the two 2s of row 2 come down and give "222..", the second line.
  touchCell(5, 3);
  constexpr double frame = 1.0 / 60;

  // The checks bracket each moment by two frames. The first line scores at 0.3 s, when the fall
  // ends; the second at 0.3 + 0.35 + 0.3 = 0.95 s, after the flight of the erased blocks and
  // another fall.
  advance(0.3 - 2 * frame);
  EXPECT_EQ(score(), 0) << "the block is still falling";
  advance(4 * frame);
  EXPECT_EQ(score(), 3);
  // The 2s still stand in row 2 here: blocks above a gap keep their index until the erased ones
  // have flown off.
  EXPECT_EQ(board(3), (Rows{".22..", "2....", "34543"}));

  advance(0.35 + 0.3 - 4 * frame);
  EXPECT_EQ(score(), 3) << "the second line only scores once its blocks have fallen";
  advance(4 * frame);
  EXPECT_EQ(score(), 6);

  const auto changes = shell_test::host().calls("QBTriggerScoreChange");
  ASSERT_EQ(changes.size(), 2u);
  // The last argument is the gain of the step, so both calls carry 3, not 3 and then the total 6.
  EXPECT_EQ(changes[0].args.back(), "3");
  EXPECT_EQ(changes[1].args.back(), "3");

  // Nothing more erases: no blink (the move's block is gone), the new line comes at once.
  advance(0.35 + 2 * frame);
  EXPECT_EQ(board(2)[0], "34543") << "the bottom row went up by one";
  EXPECT_EQ(layer_->_ices.size(), 10u);
  expectConsistentBoard();
}

TEST_F(GKBoardEraseTest, RecolouringMidColumnErasesAtOnceAndTheBlocksAboveFallAfterwards) {
  build({".4...", ".1...", "12133"});
  GKColorIce* above = layer_->getIceInIndex(floe::Vec2(2, 1));
  setChosenColor(1);
  // The touched cell holds the 2, which turns into a 1. Row 0 then starts with "111", and the 1
  // above it goes too, which makes four points.
  touchCell(0, 1);
  EXPECT_EQ(score(), 4) << "nothing had to fall first";
  EXPECT_EQ(board(3), (Rows{".4...", ".....", "...33"}));

  // One frame before 0.35 s the 4 is still indexed in row 2; one frame after, it has dropped two
  // rows to row 0. The new line then lifts it to row 1.
  advance(0.35 - 1.0 / 60);
  EXPECT_EQ(above->getIceIndex(), floe::Vec2(2, 1)) << "erased blocks fly for 0.35 s first";
  advance(2.0 / 60);
  EXPECT_EQ(above->getIceIndex(), floe::Vec2(0, 1));
  advance(0.3);
  EXPECT_EQ(score(), 4);
  EXPECT_EQ(above->getIceIndex(), floe::Vec2(1, 1)) << "landed, and the new line lifted it";
}

TEST_F(GKBoardEraseTest, APlacedBlockFallsOntoItsColumn) {
  build({"....", "3...."});
  setChosenColor(2);
  touchCell(8, 0);
  EXPECT_NE(layer_->getIceInIndex(floe::Vec2(1, 0)), nullptr) << "the index moves at once";
  advance(0.3 + 1.0 / 60);
  GKColorIce* placed = layer_->getIceInIndex(floe::Vec2(1, 0));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->getColorType(), 2);
  EXPECT_TRUE(placed->getPosition().equals(GKGameLayer::cellCenter(floe::Vec2(1, 0)), 0.01f));
}

TEST_F(GKBoardEraseTest, ATouchAboveTheTopRowOnlyPlaysTheSound) {
  build({"3...."});
  clearPlayed();
  // Cells are 90 units high, so rows 0 to 10 end at 990. The height 11 * 90 + 10 = 1000 is just
  // above them, and x = 45 is the middle of column 0.
  const floe::Vec2 world = layer_->getBoard()->convertToWorldSpace(floe::Vec2(45, 11 * 90 + 10));
  dispatcher()->handleTouchBegan(1, world);
  dispatcher()->handleTouchEnded(1, world);
  EXPECT_TRUE(played("Eff_Sput.mp3"));
  EXPECT_EQ(layer_->_ices.size(), 1u);
  EXPECT_TRUE(boardTakesTouches());
}

TEST_F(GKBoardEraseTest, ErasedBlocksFlyOffAlternatelyLeftAndRightAndLeaveTheBoard) {
  build({"11.4."});
  setChosenColor(1);
  floe::Node* board = layer_->getBoard();
  const size_t before = board->getChildrenCount();
  GKColorIce* first = layer_->getIceInIndex(floe::Vec2(0, 0));
  GKColorIce* second = layer_->getIceInIndex(floe::Vec2(0, 1));
  // Both blocks are read after they have left the board, so the test holds its own references
  // until the releases at the end.
  first->retain();
  second->retain();
  touchCell(0, 2);
  advance(0.3);
  EXPECT_LT(first->getPositionX(), GKGameLayer::cellCenter(floe::Vec2(0, 0)).x);
  EXPECT_GT(second->getPositionX(), GKGameLayer::cellCenter(floe::Vec2(0, 1)).x);
  EXPECT_EQ(first->getLocalZOrder(), 10);
  advance(0.35);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(board->getChildrenCount(), before + 1 - 3 + 5) << "placed one, three gone, a line of five";
  first->release();
  second->release();
}

TEST_F(GKBoardEraseTest, AfterTheStepThatEndsTheGameNothingFallsErasesOrRises) {
  // The three erased blocks take 19999 to 20002, which ends the game. Of 6 + 1 blocks 4 remain,
  // and the two 3s of column 0 must stay hanging over the gap, with no new line under them.
  setScore(19999);
  build({"3....", "3....", "11.45"});
  setChosenColor(1);
  shell_test::clearCalls();
  touchCell(0, 2);
  EXPECT_EQ(score(), 20002);
  EXPECT_TRUE(layer_->isGameEnded());
  advance(3.0);
  EXPECT_EQ(board(3), (Rows{"3....", "3....", "...45"}));
  EXPECT_EQ(layer_->_ices.size(), 4u);
  EXPECT_EQ(score(), 20002);
  EXPECT_EQ(shell_test::host().callCount("QBAsyncSubmitScore"), 1u);
  EXPECT_FALSE(boardTakesTouches());
}

}  // namespace
}  // namespace board_test
