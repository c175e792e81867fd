// The candidates' touch and damaged saved candidates, in a running scene.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "store/GKUserData.h"

namespace board_test {
namespace {

// Leaves starting the game to the tests, because the second one has to write its saved values
// before startGame() reads them.
class GKBoardModelTest : public BoardFixture {};

TEST_F(GKBoardModelTest, TouchingACandidateChoosesItForTheNextMove) {
  ASSERT_NE(startGame(), nullptr);
  build({"3...."});
  // The two candidates get different colours, so the colour 4 of the placed block shows that it
  // came from candidate 2 and not from candidate 0.
  setCandidateColor(0, 1);
  setCandidateColor(2, 4);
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
  // Of the three saved colours only 2 is usable; 9 and -3 must be replaced. What replaces them is
  // not fixed, so the test asks only for a valid colour there, but for exactly 2 in the first
  // place.
  store->setIntForKey("ColorIce_0", 2);
  store->setIntForKey("ColorIce_1", 9);
  store->setIntForKey("ColorIce_2", -3);
  store->setIntForKey("00_CT", 3);
  store->flush();
  // Must be set before startGame(), which then restores the saved game. The flag has to be off
  // again once the restoring is done.
  GKGlobal::GetInstance()->setIsRecovery(true);
  ASSERT_NE(startGame(), nullptr);
  advance(0.4 + 0.25);
  ASSERT_EQ(layer_->_candidates.size(), 3u);
  EXPECT_EQ(layer_->_candidates[0]->getColorType(), 2);
  for (GKColorIce* candidate : layer_->_candidates) {
    EXPECT_TRUE(GKColorIce::isValidColor(candidate->getColorType()));
  }
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsRecovery());
  EXPECT_TRUE(boardTakesTouches());
}

}  // namespace
}  // namespace board_test
