// The board model's queries, the candidates' touch and damaged saved data.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "store/GKUserData.h"

namespace board_test {
namespace {

// Each test starts a game through the fixture, lays out a board with build and then asks the layer
// itself which block stands where. The last string given to build is row 0, and a floe::Vec2 index
// holds row and column in that order. The candidate tests go the other way round: they send
// touches or saved values in and read the colours that come out. startGame has to succeed before
// layer_ is used.
class GKBoardModelTest : public BoardFixture {};

TEST_F(GKBoardModelTest, QueriesOfTheBoard) {
  ASSERT_NE(startGame(), nullptr);
  build({});
  EXPECT_EQ(layer_->getMaxX(), 0) << "empty board";
  EXPECT_EQ(layer_->_freeCells.size(), 55u);
  build({"1...."});
  // 0 is the answer both for an empty board and for blocks in row 0 only, so getMaxX alone cannot
  // tell whether a block exists.
  EXPECT_EQ(layer_->getMaxX(), 0) << "highest block in row 0";
  build({"..3..", ".....", "1...."});
  EXPECT_EQ(layer_->getMaxX(), 2);
  EXPECT_NE(layer_->getIceInIndex(floe::Vec2(2, 2)), nullptr);
  EXPECT_EQ(layer_->getIceInIndex(floe::Vec2(1, 2)), nullptr);
  // Columns outside the board find nothing, even for a block that claims one.
  GKColorIce* stray = layer_->getIceInIndex(floe::Vec2(0, 0));
  // Only the block's own index changes here, and the lookup follows that index, not the place
  // where the block was built.
  stray->setIceIndex(floe::Vec2(0, 5));
  EXPECT_EQ(layer_->getIceInIndex(floe::Vec2(0, 5)), nullptr);
  stray->setIceIndex(floe::Vec2(0, -1));
  EXPECT_EQ(layer_->getIceInIndex(floe::Vec2(0, -1)), nullptr);
  stray->setIceIndex(floe::Vec2(-1, 0));
  EXPECT_EQ(layer_->getIceInIndex(floe::Vec2(-1, 0)), stray) << "rows are not tested";
}

TEST_F(GKBoardModelTest, ABlockThatCannotBeMadeLeavesItsCellFree) {
  ASSERT_NE(startGame(), nullptr);
  build({"1...."});
  // Neither 6 nor 0 makes a block. A refused block must not enter _ices or take its cell out of
  // the free ones.
  EXPECT_EQ(layer_->addOneIce(6, floe::Vec2(0, 1)), nullptr);
  EXPECT_EQ(layer_->addOneIce(0, floe::Vec2(0, 2)), nullptr);
  EXPECT_EQ(layer_->_ices.size(), 1u);
  EXPECT_TRUE(layer_->isThisIndexAvilable(floe::Vec2(0, 1)));
  expectConsistentBoard();
}

TEST_F(GKBoardModelTest, TouchingACandidateChoosesItForTheNextMove) {
  ASSERT_NE(startGame(), nullptr);
  build({"3...."});
  // Two different known colours make the source certain: a placed block of colour 4 comes from
  // candidate 2, not from candidate 0.
  layer_->_candidates[0]->changeColor(1);
  layer_->_candidates[2]->changeColor(4);
  clearPlayed();
  const floe::Vec2 at = layer_->_candidates[2]->getPosition();
  dispatcher()->handleTouchBegan(1, layer_->convertToWorldSpace(at));
  dispatcher()->handleTouchEnded(1, layer_->convertToWorldSpace(at));
  EXPECT_EQ(layer_->getChosenCandidate(), 2);
  EXPECT_TRUE(played("Eff_Switch.mp3"));
  touchCell(0, 4);
  GKColorIce* placed = layer_->getIceInIndex(floe::Vec2(0, 4));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->getColorType(), 4);
  EXPECT_NE(layer_->_candidates[2]->getColorType(), 4) << "the used candidate changes";
  // A touch beside the candidates changes nothing.
  dispatcher()->handleTouchBegan(2, layer_->convertToWorldSpace(at + floe::Vec2(0, 64)));
  dispatcher()->handleTouchEnded(2, layer_->convertToWorldSpace(at + floe::Vec2(0, 64)));
  EXPECT_EQ(layer_->getChosenCandidate(), 2);
}

TEST_F(GKBoardModelTest, StoredCandidateColoursWithoutPictureBecomeFreshColours) {
  GKUserData* store = GKUserData::GetInstance();
  // One stored colour can be used and two cannot: 2 must come back as it is, while 9 and -3 must
  // be replaced. The values and the recovery flag are set before startGame, so that the starting
  // game finds them.
  store->setIntForKey("ColorIce_0", 2);
  store->setIntForKey("ColorIce_1", 9);
  store->setIntForKey("ColorIce_2", -3);
  store->setIntForKey("00_CT", 3);
  store->flush();
  GKGlobal::GetInstance()->setIsRecovery(true);
  ASSERT_NE(startGame(), nullptr);
  advance(0.4 + 0.25);
  ASSERT_EQ(layer_->_candidates.size(), 3u);
  EXPECT_EQ(layer_->_candidates[0]->getColorType(), 2);
  for (GKColorIce* candidate : layer_->_candidates) {
    EXPECT_TRUE(GKColorIce::isValidColor(candidate->getColorType()));
  }
  // The recovery flag is used up by this start, so the next game does not recover again.
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsRecovery());
  EXPECT_TRUE(boardTakesTouches());
}

}  // namespace
}  // namespace board_test
