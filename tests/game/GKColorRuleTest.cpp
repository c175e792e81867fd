// The colour rules, checked as properties over many seeds of the engine's random generator.
#include <gtest/gtest.h>

#include <set>

#include "BoardFixture.h"

namespace board_test {
namespace {

// SetUp starts a game, which gives layer_ and its candidates; tests then reseed the generator and
// call the layer's methods directly, with no play in between.
class GKColorRuleTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_NE(startGame(), nullptr);
  }
  // Random columns of random heights up to maxHeight, without a line of three when asked.
  void randomBoard(int maxHeight, bool lineFree) {
    clearBoard();
    for (int col = 0; col < GKGameLayer::kColumns; ++col) {
      const int height = floe::random(0, maxHeight);
      for (int row = 0; row < height; ++row) {
        const floe::Vec2 cell(static_cast<float>(row), static_cast<float>(col));
        int color = floe::random(1, 5);
        GKColorIce* ice = layer_->addOneIce(color, cell);
        // Steps through the colours in a ring, for example 4, 5, 1, 2, 3, until no line of three
        // is left. Five steps come back to the first colour, so the loop ends there even if none
        // fits; callers that need a line-free board assert it afterwards.
        for (int tries = 0; lineFree && hasLineOfThree() && tries < 5; ++tries) {
          color = color % 5 + 1;
          ice->changeColor(color);
        }
      }
    }
    layer_->_lastTouched = nullptr;
  }
  std::vector<GKColorIce*> newLine() const {
    std::vector<GKColorIce*> line;
    for (GKColorIce* ice : layer_->_ices) {
      if (ice->getRow() == 0) line.push_back(ice);
    }
    return line;
  }
};

TEST_F(GKColorRuleTest, TheBaseBoardNeverStartsWithALineOfThreeNorWithThreeEqualCandidates) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    floe::randomSeed(seed);
    startGame();
    ASSERT_EQ(layer_->_ices.size(), 25u);
    EXPECT_EQ(board(6)[0], ".....");
    EXPECT_FALSE(hasLineOfThree()) << "seed " << seed;
    ASSERT_EQ(layer_->_candidates.size(), 3u);
    const auto& c = layer_->_candidates;
    EXPECT_FALSE(c[0]->getColorType() == c[1]->getColorType() &&
                 c[1]->getColorType() == c[2]->getColorType())
        << "seed " << seed;
  }
}

TEST_F(GKColorRuleTest, AHardLineNeverPutsABlockBesideOrUnderASameColourBlock) {
  GKGlobal::GetInstance()->setCurrentScore(1000);
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    floe::randomSeed(seed);
    randomBoard(8, false);
    // Hard lines need a score above the target, here 1000 against 999.
    layer_->_baseTarget = 999;
    // Gives 0, 5, 10 or 15; seed 6 gives 6 % 4 * 5 = 10.
    layer_->_hardBlockCounter = static_cast<int>(seed % 4) * 5;  // one of the four hard lines
    layer_->addOneLineIce();
    layer_->stopAllActions();
    const auto g = grid();
    for (int col = 0; col < GKGameLayer::kColumns; ++col) {
      // Zero marks an empty cell. The new line must fill the whole row, while an empty cell above
      // passes the check below as different from every colour.
      ASSERT_NE(g[0][col], 0);
      if (col > 0) {
        EXPECT_NE(g[0][col], g[0][col - 1]) << "seed " << seed << " col " << col;
      }
      EXPECT_NE(g[0][col], g[1][col]) << "seed " << seed << " col " << col;
    }
    EXPECT_EQ(layer_->_hardBlockCounter, static_cast<int>(seed % 4) * 5 + 5);
  }
}

// The counter grows by the five blocks of each line above the target, so 16 lines bring it to 5 *
// 16 = 80, and it must still read 80 after the line added at score 999.
TEST_F(GKColorRuleTest, HardLinesComeInRunsOfFourThenFourEasyLines) {
  GKGlobal::GetInstance()->setCurrentScore(1000);
  layer_->_baseTarget = 999;
  layer_->_hardBlockCounter = 0;
  for (int line = 0; line < 16; ++line) {
    clearBoard();
    layer_->addOneLineIce();
    layer_->stopAllActions();
    EXPECT_EQ(layer_->_hardBlockCounter, 5 * (line + 1));
  }
  // At or below the base target the counter stands still.
  GKGlobal::GetInstance()->setCurrentScore(999);
  clearBoard();
  layer_->addOneLineIce();
  layer_->stopAllActions();
  EXPECT_EQ(layer_->_hardBlockCounter, 80);
}

// A board free of lines beforehand means that a line of three found afterwards was completed by
// the new row.
TEST_F(GKColorRuleTest, AnEasyLineNeverCompletesALineOfThree) {
  GKGlobal::GetInstance()->setCurrentScore(0);
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    floe::randomSeed(seed);
    randomBoard(8, true);
    ASSERT_FALSE(hasLineOfThree());
    layer_->addOneLineIce();
    layer_->stopAllActions();
    EXPECT_EQ(newLine().size(), 5u);
    EXPECT_FALSE(hasLineOfThree()) << "seed " << seed;
  }
}

TEST_F(GKColorRuleTest, ADropNeverCompletesALine) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    floe::randomSeed(seed);
    randomBoard(9, true);
    ASSERT_FALSE(hasLineOfThree());
    const size_t before = layer_->_ices.size();
    layer_->_dropNum = 4;
    layer_->addDropIce();
    layer_->stopAllActions();
    EXPECT_FALSE(hasLineOfThree()) << "seed " << seed;
    // A drop may place fewer than the four blocks asked for, but no more.
    EXPECT_LE(layer_->_ices.size(), before + 4);
    expectConsistentBoard();
  }
}

TEST_F(GKColorRuleTest, TheThreeCandidatesNeverAllMatchAndAUsedCandidateAlwaysChanges) {
  // A reference to the layer's own vector, so the reads after addOneRemindIce see the replaced
  // colour.
  auto& c = layer_->_candidates;
  ASSERT_EQ(c.size(), 3u);
  for (uint32_t seed = 1; seed <= 500; ++seed) {
    floe::randomSeed(seed);
    int colors[3];
    // Draws again while all three match, since the rule starts from a valid set. With colours 2,
    // 2, 4 and slot 2 used, the new colour may be 1, 3 or 5: 4 is the old one and 2 would make
    // three alike.
    do {
      for (int& v : colors) v = floe::random(1, 5);
    } while (colors[0] == colors[1] && colors[1] == colors[2]);
    for (int i = 0; i < 3; ++i) c[static_cast<size_t>(i)]->changeColor(colors[i]);
    const int used = floe::random(0, 2);
    layer_->_chosenCandidate = used;
    layer_->addOneRemindIce();
    const int now = c[static_cast<size_t>(used)]->getColorType();
    EXPECT_NE(now, colors[used]) << "seed " << seed;
    EXPECT_GE(now, 1);
    EXPECT_LE(now, 5);
    EXPECT_FALSE(c[0]->getColorType() == c[1]->getColorType() &&
                 c[1]->getColorType() == c[2]->getColorType())
        << "seed " << seed;
  }
}

TEST_F(GKColorRuleTest, WithTheOtherTwoBothThreeTheReplacementIsNeitherThreeNorItsOldColour) {
  auto& c = layer_->_candidates;
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    floe::randomSeed(seed);
    // Set again for each seed, because the call before has replaced colour 5.
    c[0]->changeColor(5);
    c[1]->changeColor(3);
    c[2]->changeColor(3);
    layer_->_chosenCandidate = 0;
    layer_->addOneRemindIce();
    const int now = c[0]->getColorType();
    EXPECT_NE(now, 3);
    EXPECT_NE(now, 5);
    seen.insert(now);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 4})) << "every allowed colour comes up";
}

}  // namespace
}  // namespace board_test
