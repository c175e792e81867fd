// The rules of the board on the model alone: queries, erasing and gravity, the chain's steps,
// new lines and drops, the colour rules, props, relive, dash, the end, and the saved keys.
#include <gtest/gtest.h>

#include <set>

#include "GameModelFixture.h"
#include "game/GKGameMapStore.h"

namespace model_test {
namespace {

// Plays the board's rules on the model without any screen, calling the steps of a turn by hand:
// place, fall and erase, with fall and erase repeated until nothing is erased, then newLine and
// drop. Boards are written as strings with the highest row first, a digit for a colour and a dot
// for a free cell, while rows and columns in calls count from 0 at the bottom left. Score, prices
// and the used relive stay in the model when build() lays a new board, and several tests depend on
// that. Rules with random choices are run over many fixed seeds, so a failing seed can be
// repeated.
class GKGameModelTest : public GameModelFixture {};

TEST_F(GKGameModelTest, QueriesOfTheBoard) {
  build({});
  // maxRow() gives 0 both for an empty board and for blocks in row 0 alone, so it cannot tell
  // whether the board is empty.
  EXPECT_EQ(model_.maxRow(), 0) << "empty board";
  EXPECT_EQ(model_.freeCount(), 55);
  build({"1...."});
  EXPECT_EQ(model_.maxRow(), 0) << "highest block in row 0";
  build({"..3..", ".....", "1...."});
  EXPECT_EQ(model_.maxRow(), 2);
  EXPECT_NE(model_.blockAt(2, 2), nullptr);
  EXPECT_EQ(model_.blockAt(1, 2), nullptr);
  // Cells outside the board answer with null, so callers can look at neighbours past an edge
  // without checking the range first.
  EXPECT_EQ(model_.blockAt(0, 5), nullptr);
  EXPECT_EQ(model_.blockAt(0, -1), nullptr);
  EXPECT_EQ(model_.blockAt(12, 0), nullptr);
  expectConsistentBoard();
}

TEST_F(GKGameModelTest, ABlockOfNoColourIsNotMade) {
  build({"1...."});
  // The colour comes first, then row and column. Colours run from 1 to 5, so 6 and 0 are both
  // refused, with -1 in place of a block id.
  EXPECT_EQ(model_.addBlock(6, 0, 1), -1);
  EXPECT_EQ(model_.addBlock(0, 0, 2), -1);
  EXPECT_EQ(model_.blocks().size(), 1u);
  // A refused block must not use up its cell, or the free cells and the blocks would no longer add
  // up.
  EXPECT_TRUE(model_.isFree(0, 1));
  expectConsistentBoard();
}

TEST_F(GKGameModelTest, AMoveErasesExactlyTheGroupsHoldingALineOfThree) {
  struct Case {
    const char* what;
    Rows before;
    int row, col, color;  // the move
    Rows after;           // after the erase step, before anything falls
    int points;
    size_t groups;
  };
  // A move on an occupied cell recolours its block. In the first case the 2 at (0, 1) becomes a 1,
  // which gives 111 in row 0, and the 1 above joins the group: 4 points. The L also has three
  // touching blocks, but without three in a straight line nothing goes.
  const Case cases[] = {
      {"a line of three and a fourth on its middle", {".1...", "12133"}, 0, 1, 1, {".....", "...33"}, 4, 1},
      {"an L of three", {".....", "11345"}, 1, 1, 1, {".1...", "11345"}, 0, 0},
      {"a group of five around a line", {"1.1..", "1.1.."}, 0, 1, 1, {".....", "....."}, 5, 1},
      {"two groups in one step", {"....2", "....2", "11.32"}, 0, 2, 1, {".....", ".....", "...3."}, 6, 2},
      {"a block of another colour joins nothing", {"2.2..", "2.2.."}, 0, 1, 1, {"2.2..", "212.."}, 0, 0},
      {"a column of three", {"2....", "2....", "1...."}, 0, 0, 2, {".....", ".....", "....."}, 3, 1},
      {"three of a colour with gaps are no line", {".....", "1.1.1"}, 0, 1, 2, {".....", "121.1"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(c.before);
    // The model is reused for all cases, so the score restarts at 0 to be compared with this
    // move's points alone.
    model_.setScore(0);
    model_.setCandidate(0, c.color);
    ASSERT_TRUE(model_.place(c.row, c.col, 0).accepted);
    // In these cases the touched cell already rests on the floor or on a block, so erase() sees
    // the board exactly as the move left it.
    EXPECT_TRUE(model_.fall().empty());
    const GKGameModel::EraseStep step = model_.erase();
    EXPECT_EQ(board(static_cast<int>(c.after.size())), c.after);
    EXPECT_EQ(step.points, c.points);
    EXPECT_EQ(step.groups.size(), c.groups);
    EXPECT_EQ(model_.score(), c.points);
    if (c.points == 0) {
      // Only a move that erases nothing leaves its block on the board; after an erase blockAt()
      // could return null here.
      EXPECT_EQ(step.blink, model_.blockAt(c.row, c.col)->id) << "the touched block blinks";
    }
    expectConsistentBoard();
  }
}

TEST_F(GKGameModelTest, AChainScoresEachStepOnItsOwn) {
  // The block dropped into column 3 completes the 1s of row 1; the 2s above them fall beside
  // the 2 at the left and make a second line.
  build({".22..", "211..", "34543"});
  // The block enters at row 5 and lands on the 4 of column 3, in row 1, making that row 2111.
  model_.setCandidate(0, 1);
  model_.place(5, 3, 0);
  const std::vector<GKGameModel::Fall> falls = model_.fall();
  ASSERT_EQ(falls.size(), 1u);
  EXPECT_EQ(falls[0].fromRow, 5);
  EXPECT_EQ(falls[0].toRow, 1);
  GKGameModel::EraseStep first = model_.erase();
  EXPECT_EQ(first.points, 3);
  EXPECT_EQ(board(3), (Rows{".22..", "2....", "34543"}));
  // The 2s at (2, 1) and (2, 2) each fall one row, which turns row 1 into 222.
  EXPECT_EQ(model_.fall().size(), 2u);
  GKGameModel::EraseStep second = model_.erase();
  // Points belong to the single step, while the model's score adds them up: 3 + 3 = 6.
  EXPECT_EQ(second.points, 3);
  EXPECT_EQ(model_.score(), 6);
  EXPECT_TRUE(model_.fall().empty());
  // An erase step that removes nothing marks the end of the chain, and the new line follows it.
  GKGameModel::EraseStep third = model_.erase();
  EXPECT_TRUE(third.erased.empty());
  EXPECT_EQ(third.blink, -1) << "the move's block is gone: no blink";
  const GKGameModel::NewLineStep line = model_.newLine();
  EXPECT_EQ(line.added.size(), 5u);
  EXPECT_EQ(board(2)[0], "34543") << "the bottom row went up by one";
  expectConsistentBoard();
}

TEST_F(GKGameModelTest, RecolouringMidColumnErasesAtOnceAndTheBlockAboveFallsAfterwards) {
  build({".4...", ".1...", "12133"});
  model_.setCandidate(0, 1);
  model_.place(0, 1, 0);
  EXPECT_TRUE(model_.fall().empty());
  // The recoloured block makes 111 in row 0 and takes the 1 above it along, so the 4 at row 2 is
  // left hanging over two free cells.
  EXPECT_EQ(model_.erase().points, 4);
  const std::vector<GKGameModel::Fall> falls = model_.fall();
  // A fall of several rows is one entry from start to landing, here from row 2 to row 0, and not
  // one entry per row.
  ASSERT_EQ(falls.size(), 1u);
  EXPECT_EQ(falls[0].fromRow, 2);
  EXPECT_EQ(falls[0].toRow, 0);
  EXPECT_EQ(colorAt(0, 1), 4);
}

TEST_F(GKGameModelTest, OutsideTheBoardOrWithoutACandidateAMoveIsRefused) {
  build({"3...."});
  // Row 11 exists only for blocks pushed over the top by a new line, so a move there is refused.
  EXPECT_FALSE(model_.place(11, 0, 0).accepted);
  EXPECT_FALSE(model_.place(0, 5, 0).accepted);
  EXPECT_FALSE(model_.place(-1, 0, 0).accepted);
  // Candidates are numbered 0 to 2, so 3 names none of them. A refused move adds neither a block
  // nor a step.
  EXPECT_FALSE(model_.place(0, 1, 3).accepted);
  EXPECT_EQ(model_.blocks().size(), 1u);
  EXPECT_EQ(model_.steps(), 1) << "only the candidates' step";
}

TEST_F(GKGameModelTest, TheStepThatPassesTheCapEndsTheGameAndNothingMovesAfterwards) {
  // 19999 plus a line of three gives 20002, above the cap of 20000. The score is kept as it is and
  // not cut back to the cap.
  model_.setScore(19999);
  build({"3....", "3....", "11.45"});
  model_.setCandidate(0, 1);
  model_.place(0, 2, 0);
  model_.fall();
  const GKGameModel::EraseStep step = model_.erase();
  EXPECT_TRUE(step.ended);
  EXPECT_EQ(model_.score(), 20002);
  EXPECT_TRUE(model_.fall().empty());
  EXPECT_FALSE(model_.erase().ran);
  EXPECT_FALSE(model_.newLine().ran);
  EXPECT_FALSE(model_.drop().ran);
  EXPECT_FALSE(model_.useProp(GKGameModel::kPropCut).applied);
  // Starts as true so that the check proves addScore() itself wrote false when it turned the
  // points down.
  bool scored = true;
  model_.addScore(5, &scored);
  EXPECT_FALSE(scored);
  // The two 3s still hang above the emptied cells, because fall() does nothing once the game has
  // ended.
  EXPECT_EQ(board(3), (Rows{"3....", "3....", "...45"}));
  EXPECT_EQ(model_.score(), 20002);
}

// --- New lines and drops ---

Rows towerOf(int height) {
  // A single tower in column 0 whose colours alternate, 1 on even rows and 2 on odd ones, so that
  // it holds no line of three. The loop runs downward because the strings list the highest row
  // first.
  Rows rows;
  for (int row = height - 1; row >= 0; --row) rows.push_back(row % 2 ? "2...." : "1....");
  return rows;
}

TEST_F(GKGameModelTest, ANewLineRaisesEveryBlockOneRowWithTheAlarmAtRowTen) {
  for (int height : {8, 9, 10}) {
    SCOPED_TRACE(height);
    build(towerOf(height));
    const GKGameModel::NewLineStep step = model_.newLine();
    // A tower of height 10 ends at row 9 and the new line lifts it to row 10, the top row of the
    // board: that sets off the alarm but is not yet an overflow.
    EXPECT_EQ(step.alarm, height == 10);
    EXPECT_FALSE(step.overflow);
    EXPECT_EQ(model_.maxRow(), height);
    for (int col = 0; col < 5; ++col) EXPECT_NE(colorAt(0, col), 0);
    // The block now in row 10 was in row 9, an odd row, so it must be a 2.
    EXPECT_EQ(colorAt(height, 0), height % 2 ? 1 : 2) << "the tower's top went up";
    expectConsistentBoard();
  }
}

TEST_F(GKGameModelTest, AFullColumnOverflowsToRowElevenAndTheReliveIsOfferedOnce) {
  build(towerOf(11));
  // Eleven blocks fill rows 0 to 10, so the raised top block lands in row 11, outside the 55
  // cells. The game then waits for an answer to the offer and has not ended.
  GKGameModel::NewLineStep step = model_.newLine();
  EXPECT_TRUE(step.overflow);
  EXPECT_TRUE(step.offerRelive);
  EXPECT_FALSE(step.ended);
  EXPECT_TRUE(model_.isReliveOpen());
  ASSERT_NE(model_.blockAt(11, 0), nullptr) << "the top block was pushed off the board";
  expectConsistentBoard();

  // Paid: rows 6 and up fly off and count.
  const int before = model_.score();
  const GKGameModel::Removal relive = model_.relive(true);
  EXPECT_FALSE(model_.isReliveOpen());
  // The tower now reaches from row 1 to row 11, so rows 6 to 11 hold six blocks, worth one point
  // each.
  EXPECT_EQ(relive.points, 6);
  EXPECT_EQ(model_.score(), before + 6);
  EXPECT_EQ(model_.maxRow(), 5);
  expectConsistentBoard();

  // The next overflow ends the game at once.
  build(towerOf(11));
  // The model still remembers the relive it has used, so the same overflow now brings no offer.
  step = model_.newLine();
  EXPECT_TRUE(step.ended);
  EXPECT_FALSE(step.offerRelive);
  EXPECT_TRUE(model_.isEnded());
}

TEST_F(GKGameModelTest, ADeclinedReliveEndsTheGame) {
  build(towerOf(11));
  model_.newLine();
  const GKGameModel::Removal removal = model_.relive(false);
  EXPECT_TRUE(removal.ended);
  EXPECT_TRUE(model_.isEnded());
  // The first answer closed the offer, so a later paid one does not run and cannot revive the
  // game.
  EXPECT_FALSE(model_.relive(true).ran);
}

TEST_F(GKGameModelTest, DropNumFollowsTheScore) {
  // Each threshold, 3000, 5000, 7000 and 9000, is checked with the score just below it as well.
  // The count stays at 4 from 9000 up to the cap.
  const std::pair<int, int> table[] = {{0, 0},    {2999, 0}, {3000, 1}, {4999, 1}, {5000, 2},
                                       {6999, 2}, {7000, 3}, {8999, 3}, {9000, 4}, {20000, 4}};
  for (const auto& [points, drops] : table) {
    model_.setScore(points);
    // Setting the score alone is not relied on to update the drops; changeDropNum() derives them
    // from it.
    model_.changeDropNum();
    EXPECT_EQ(model_.dropNum(), drops) << points << " points";
  }
}

TEST_F(GKGameModelTest, AnEraseStepRecountsTheDrops) {
  model_.setScore(2990);
  model_.setDropNum(4);  // left from a higher score
  build({"2....", "11.45"});
  // playMove() plays the whole turn and lists the points of its erase steps. The score becomes
  // 2993, still below 3000, so the 4 left from before must turn into 0 before the drop.
  EXPECT_EQ(playMove(0, 2, 1), std::vector<int>{3});
  EXPECT_EQ(model_.dropNum(), 0);
  // Five blocks and the placed one make six; three are erased and three remain, to which the new
  // line adds five.
  EXPECT_EQ(model_.blocks().size(), 3u + 5u) << "a new line, no drop";
}

TEST_F(GKGameModelTest, DropsFallOnTheColumnsLowerThanTheHighest) {
  struct Case {
    const char* what;
    Rows board;
    int drops;
    std::vector<std::pair<int, int>> landed;  // cells that got a block
  };
  const Case cases[] = {
      {"level columns get nothing", {"12121", "21212"}, 4, {}},
      {"two low columns", {"1..21", "2..12", "1.221", "21212"}, 4, {{1, 1}, {2, 2}}},
      {"no drops below 3000 points", {"1..21", "2..12", "1.221", "21212"}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(c.board);
    const size_t before = model_.blocks().size();
    // The number of drops is set by hand, so these cases do not depend on the score.
    model_.setDropNum(c.drops);
    const GKGameModel::DropStep step = model_.drop();
    EXPECT_EQ(step.added.size(), c.landed.size());
    EXPECT_EQ(model_.blocks().size(), before + c.landed.size());
    for (const auto& [row, col] : c.landed) EXPECT_NE(model_.blockAt(row, col), nullptr) << row << "," << col;
    expectConsistentBoard();
  }
}

TEST_F(GKGameModelTest, WithFewerDropsThanLowColumnsEachDropTakesADifferentColumn) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    reseed(seed);
    build({"1....", "2....", "1....", "21212"});
    model_.setDropNum(3);
    model_.drop();
    int dropped = 0;
    for (int col = 1; col < 5; ++col) {
      // Each of columns 1 to 4 starts with one block in row 0, so n - 1 is the number of drops it
      // got, and n may be 2 at most.
      const int n = (colorAt(0, col) != 0) + (colorAt(1, col) != 0) + (colorAt(2, col) != 0);
      EXPECT_LE(n, 2) << "seed " << seed;
      dropped += n - 1;
    }
    // With at most one drop per column, a sum of 3 means that three different columns were hit.
    EXPECT_EQ(dropped, 3) << "seed " << seed;
  }
}

// --- Colour rules, as properties over many seeds ---

class GKGameModelColorTest : public GameModelFixture {
 protected:
  // Random columns of random heights up to maxHeight, without a line of three when asked.
  void randomBoard(int maxHeight, bool lineFree) {
    Rows rows(GKGameModel::kRows, std::string(GKGameModel::kColumns, '.'));
    // Turns a row counted from the floor into its place in the strings, which list the top first:
    // row 0 is the last of the 11 strings.
    auto at = [&](int r, int c) -> char& { return rows[static_cast<size_t>(GKGameModel::kRows - 1 - r)][static_cast<size_t>(c)]; };
    for (int col = 0; col < GKGameModel::kColumns; ++col) {
      const int height = random_.next(0, maxHeight);
      for (int row = 0; row < height; ++row) {
        int color = random_.next(1, 5);
        // At most two colours are ruled out for a cell, one by the two cells to its left and one
        // by the two below, so five tries are enough to find another.
        for (int tries = 0; lineFree && tries < 5; ++tries) {
          // Looking left and down suffices, since columns fill from left to right and upward: the
          // last cell of any line sees the other two. A free cell never matches, as '.' - '0' is
          // not a colour.
          const bool across = col >= 2 && at(row, col - 1) - '0' == color && at(row, col - 2) - '0' == color;
          const bool up = row >= 2 && at(row - 1, col) - '0' == color && at(row - 2, col) - '0' == color;
          if (!across && !up) break;
          // Moves to the next colour and wraps round: 2 becomes 3, and 5 becomes 1.
          color = color % 5 + 1;
        }
        at(row, col) = static_cast<char>('0' + color);
      }
    }
    build(rows);
  }
};

TEST_F(GKGameModelColorTest, TheBaseBoardHasNoLineOfThreeAndTheCandidatesNeverAllMatch) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    random_.seed(seed);
    model_ = GKGameModel(&random_);
    model_.addBaseBoard();
    model_.drawCandidates();
    ASSERT_EQ(model_.blocks().size(), 25u);
    // Of the lowest six rows the first string is row 5, so this shows that the 25 blocks fill rows
    // 0 to 4 and nothing above.
    EXPECT_EQ(board(6)[0], ".....");
    EXPECT_FALSE(hasLineOfThree()) << "seed " << seed;
    const auto& c = model_.candidates();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_FALSE(c[0] == c[1] && c[1] == c[2]) << "seed " << seed;
  }
}

TEST_F(GKGameModelColorTest, AHardLineNeverPutsABlockBesideOrUnderASameColourBlock) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    reseed(seed);
    randomBoard(8, false);
    model_.setScore(1000);
    model_.setBaseTarget(999);
    // The counter starts at 0, 5, 10 or 15. With the score of 1000 above the base target of 999,
    // each of these makes the next line a hard one.
    model_.setHardBlockCounter(static_cast<int>(seed % 4) * 5);  // one of the four hard lines
    model_.newLine();
    for (int col = 0; col < GKGameModel::kColumns; ++col) {
      ASSERT_NE(colorAt(0, col), 0);
      if (col > 0) {
        EXPECT_NE(colorAt(0, col), colorAt(0, col - 1)) << "seed " << seed << " col " << col;
      }
      // Row 1 now holds what was in row 0 before the line came. An empty cell there reads 0, which
      // no new block can equal.
      EXPECT_NE(colorAt(0, col), colorAt(1, col)) << "seed " << seed << " col " << col;
    }
    EXPECT_EQ(model_.hardBlockCounter(), static_cast<int>(seed % 4) * 5 + 5);
  }
}

TEST_F(GKGameModelColorTest, HardLinesComeInRunsOfFourThenFourEasyLinesOnlyAboveTheBaseTarget) {
  model_.setScore(1000);
  model_.setBaseTarget(999);
  for (int line = 0; line < 16; ++line) {
    // The board is emptied before each line, as 16 lines on top of each other would overflow; the
    // counter carries on regardless.
    build({});
    model_.newLine();
    EXPECT_EQ(model_.hardBlockCounter(), 5 * (line + 1));
  }
  model_.setScore(999);
  build({});
  model_.newLine();
  // 16 lines at 5 each give 80. A score equal to the base target does not count as above it, so
  // this line adds nothing.
  EXPECT_EQ(model_.hardBlockCounter(), 80) << "at the base target the counter stands still";
}

TEST_F(GKGameModelColorTest, AnEasyLineNeverCompletesALineOfThree) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    reseed(seed);
    randomBoard(8, true);
    // The starting board must be free of lines, or the check after the new line could not tell
    // whether that line made one.
    ASSERT_FALSE(hasLineOfThree());
    EXPECT_EQ(model_.newLine().added.size(), 5u);
    EXPECT_FALSE(hasLineOfThree()) << "seed " << seed;
  }
}

TEST_F(GKGameModelColorTest, ADropNeverCompletesALine) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    reseed(seed);
    randomBoard(9, true);
    ASSERT_FALSE(hasLineOfThree());
    const size_t before = model_.blocks().size();
    model_.setDropNum(4);
    model_.drop();
    EXPECT_FALSE(hasLineOfThree()) << "seed " << seed;
    // Fewer than four blocks may arrive, because only columns lower than the highest one take a
    // drop.
    EXPECT_LE(model_.blocks().size(), before + 4);
    expectConsistentBoard();
  }
}

TEST_F(GKGameModelColorTest, AUsedCandidateAlwaysChangesAndTheThreeNeverAllMatch) {
  for (uint32_t seed = 1; seed <= 500; ++seed) {
    random_.seed(seed);
    int colors[3];
    // Three equal candidates never occur in a game, so such a draw is thrown away to start from a
    // state the rule allows.
    do {
      for (int& v : colors) v = random_.next(1, 5);
    } while (colors[0] == colors[1] && colors[1] == colors[2]);
    for (int i = 0; i < 3; ++i) model_.setCandidate(i, colors[i]);
    const int used = random_.next(0, 2);
    const int now = model_.redrawCandidate(used);
    EXPECT_NE(now, colors[used]) << "seed " << seed;
    EXPECT_TRUE(GKGameModel::isValidColor(now));
    const auto& c = model_.candidates();
    EXPECT_FALSE(c[0] == c[1] && c[1] == c[2]) << "seed " << seed;
  }
}

TEST_F(GKGameModelColorTest, WithTheOtherTwoBothThreeTheReplacementIsNeitherThreeNorItsOldColour) {
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    random_.seed(seed);
    model_.setCandidate(0, 5);
    model_.setCandidate(1, 3);
    model_.setCandidate(2, 3);
    const int now = model_.redrawCandidate(0);
    EXPECT_NE(now, 3);
    EXPECT_NE(now, 5);
    seen.insert(now);
  }
  // Comparing the whole set proves both sides: 3 and 5 never appear, and 1, 2 and 4 can all be
  // drawn.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 4})) << "every allowed colour comes up";
}

// --- Props, dash, rival ---

TEST_F(GKGameModelTest, CutLevelsTheBoardToItsLowestColumnAndPricesClimbTheirLadder) {
  build({"1....", "2....", "1.3..", "21212"});
  // The first price is Reset's and the second is Cut's; 0 means that the next use is free.
  model_.setPrices(0, 0);
  const GKGameModel::PropUse cut = model_.useProp(GKGameModel::kPropCut);
  ASSERT_TRUE(cut.applied);
  EXPECT_EQ(cut.oldPrice, 0);
  EXPECT_EQ(cut.newPrice, 2);
  // The lowest column has height 1, so everything above row 0 goes: three blocks of column 0 and
  // one of column 2.
  EXPECT_EQ(cut.cut.points, 4);
  EXPECT_EQ(model_.score(), 4);
  EXPECT_EQ(board(2), (Rows{".....", "21212"}));
  // The board is level by now, yet each further Cut still moves the price up a step, until it
  // stays at 100.
  for (int expected : {7, 18, 50, 100, 100}) {
    model_.useProp(GKGameModel::kPropCut);
    EXPECT_EQ(model_.price(GKGameModel::kPropCut), expected);
  }
  EXPECT_EQ(model_.price(GKGameModel::kPropReset), 0) << "each prop has its own price";
}

TEST_F(GKGameModelTest, ResetGivesTheFirstCandidateAColourNoneOfThemShowed) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    random_.seed(seed);
    for (int i = 0; i < 3; ++i) model_.setCandidate(i, i + 1);
    const std::vector<int> colors = model_.useProp(GKGameModel::kPropReset).colors;
    ASSERT_EQ(colors.size(), 3u);
    // The candidates showed 1, 2 and 3, which leaves 4 and 5 for the first one.
    EXPECT_GE(colors[0], 4) << "seed " << seed;
    EXPECT_EQ(model_.candidates(), colors);
  }
}

TEST_F(GKGameModelTest, TheDashClearsTheBaseRowsTopFirstAndCountsHalfTheBestScore) {
  model_.addBaseBoard();
  const GKGameModel::DashClear dash = model_.dashClear(3000);
  ASSERT_EQ(dash.removed.size(), 25u);
  // The waves number the five rows in the order they leave, from 0 to 4.
  EXPECT_EQ(dash.waves.front(), 0);
  EXPECT_EQ(dash.waves.back(), 4);
  // The score is half the best score passed in, 3000 / 2, with nothing added for the 25 blocks.
  EXPECT_EQ(model_.score(), 1500);
  EXPECT_EQ(model_.freeCount(), 55);
  // The board stays empty between the two calls; dashRefill() is what brings the new base rows.
  EXPECT_EQ(model_.dashRefill().size(), 25u);
  EXPECT_FALSE(hasLineOfThree());
  expectConsistentBoard();
}

TEST_F(GKGameModelTest, TheRivalIsTheNextPlayerAboveTheScore) {
  const std::vector<GKGameModel::RankEntry> ranks = {{1, 900}, {2, 500}, {3, 300}, {4, 100}};
  struct Case {
    int me, score;
    GKGameModel::RivalKind kind;
    int index, target;
  };
  // Player 4 at 50 points chases the entry just above, 300 at index 2. At 400 that one is already
  // passed, so the target moves on to 500 at index 1. The top player has no rival even with 0
  // points.
  const Case cases[] = {
      {9, 0, GKGameModel::RivalKind::NotListed, -1, 0},  {1, 0, GKGameModel::RivalKind::First, -1, 0},
      {4, 50, GKGameModel::RivalKind::Rival, 2, 300},    {4, 400, GKGameModel::RivalKind::Rival, 1, 500},
      {3, 950, GKGameModel::RivalKind::First, -1, 0},
  };
  for (const Case& c : cases) {
    model_.setScore(c.score);
    const GKGameModel::Rival rival = model_.chooseRival(ranks, c.me);
    EXPECT_EQ(rival.kind, c.kind) << c.me << " at " << c.score;
    EXPECT_EQ(rival.index, c.index);
    EXPECT_EQ(model_.targetScore(), c.target);
  }
  EXPECT_EQ(model_.chooseRival({}, 1).kind, GKGameModel::RivalKind::NoRanking);
  // Reaching the rival's score is reported with the points that did it.
  model_.setScore(250);
  // The target is 300: 260 is still short of it, and 260 + 40 meets it exactly, which already
  // counts as reaching it.
  model_.chooseRival(ranks, 4);
  bool scored = false;
  EXPECT_FALSE(model_.addScore(10, &scored));
  EXPECT_TRUE(model_.addScore(40, &scored));
  model_.addScore(5, &scored);
  EXPECT_FALSE(model_.addScore(1, &scored)) << "once past it, no more";
}

// --- Saved keys ---

TEST_F(GKGameModelTest, ASavedGameResumesWithItsBoardCandidatesScoreAndPrices) {
  build({"..2..", ".121.", "13134"});
  model_.setScore(321);
  model_.setPrices(7, 0);
  model_.setUsedRelive(true);
  for (int i = 0; i < 3; ++i) model_.setCandidate(i, 5 - i);
  GKGameMapStore store;
  model_.save(store);
  EXPECT_TRUE(store.getBool("Recovery", false));

  // A second model shares nothing with the first but the random source, so whatever matches below
  // must have come through the store.
  GKGameModel resumed(&random_);
  // The second argument asks for the saved game; the call answers false here and true for a new
  // game.
  EXPECT_FALSE(resumed.startScore(store, true));
  resumed.restoreBoard(store);
  resumed.restoreCandidates(store);
  EXPECT_EQ(resumed.rows(3), board(3));
  EXPECT_EQ(resumed.candidates(), model_.candidates());
  EXPECT_EQ(resumed.score(), 321);
  EXPECT_EQ(resumed.price(GKGameModel::kPropReset), 7);
  EXPECT_EQ(resumed.price(GKGameModel::kPropCut), 0);
  EXPECT_TRUE(resumed.usedRelive());
}

TEST_F(GKGameModelTest, DamagedSavedKeysGiveTheDocumentedDefaults) {
  GKGameMapStore store;
  // One point above the highest plausible score is enough for the saved value to be dropped in
  // favour of 0.
  store.setInt("GameScore", GKGameModel::kMaxPlausibleScore + 1);
  store.setInt("BuyReset", -4);
  store.setInt("00_CT", 3);
  store.setInt("01_CT", 9);
  store.setInt("ColorIce_0", 2);
  store.setInt("ColorIce_1", 9);
  store.setInt("ColorIce_2", -3);
  std::vector<std::string> lines;
  // Set before startScore(), because the score and price are already checked and reported there.
  model_.setLogSink([&](const std::string& line) { lines.push_back(line); });
  model_.startScore(store, true);
  EXPECT_EQ(model_.score(), 0);
  EXPECT_EQ(model_.price(GKGameModel::kPropReset), 2);
  EXPECT_EQ(model_.price(GKGameModel::kPropCut), 2) << "a missing key: the first step";
  model_.clearBlocks();
  model_.restoreBoard(store);
  EXPECT_EQ(board(1), Rows{"3...."});
  model_.restoreCandidates(store);
  EXPECT_EQ(model_.candidates()[0], 2);
  for (int c : model_.candidates()) EXPECT_TRUE(GKGameModel::isValidColor(c));
  // One line for each damaged value: the score, the Reset price, one cell and two candidates. The
  // missing Cut price is filled in without a line.
  EXPECT_EQ(lines.size(), 5u);
}

TEST_F(GKGameModelTest, ANewGameTakesItsFreePropsFromTheStore) {
  GKGameMapStore store;
  store.setBool("UsedReset", true);
  EXPECT_TRUE(model_.startScore(store, false));
  // The free Reset was used in an earlier game, so its price starts at 2; Cut has no such mark and
  // is still free.
  EXPECT_EQ(model_.price(GKGameModel::kPropReset), 2);
  EXPECT_EQ(model_.price(GKGameModel::kPropCut), 0);
  EXPECT_EQ(model_.score(), 0);
}

}  // namespace
}  // namespace model_test
