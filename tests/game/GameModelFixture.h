#pragma once
// The rules of one game without a scene: a model on its own seeded generator, boards written
// as rows of text from the top down ('.' a free cell, '1' to '5' a block of that colour; the
// last string is row 0), as in BoardFixture.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GKGameModel.h"
#include "game/GKGameMtRandom.h"

namespace model_test {

using Rows = std::vector<std::string>;

class GameModelFixture : public ::testing::Test {
 protected:
  GameModelFixture() { model_.drawCandidates(); }

  // A fresh model on a generator seeded so.
  void reseed(uint32_t seed) {
    random_.seed(seed);
    model_ = GKGameModel(&random_);
    model_.drawCandidates();
  }
  void build(const Rows& rows) {
    model_.clearBlocks();
    for (size_t i = 0; i < rows.size(); ++i) {
      const int row = static_cast<int>(rows.size() - 1 - i);
      for (int col = 0; col < static_cast<int>(rows[i].size()); ++col) {
        const char c = rows[i][col];
        if (c >= '1' && c <= '5') model_.addBlock(c - '0', row, col);
      }
    }
  }
  Rows board(int count) const { return model_.rows(count); }
  int colorAt(int row, int col) const {
    const GKGameModel::Block* b = model_.blockAt(row, col);
    return b ? b->color : 0;
  }
  // Whether three blocks of one colour stand in consecutive cells of a row or a column.
  bool hasLineOfThree() const {
    for (int r = 0; r < GKGameModel::kRows; ++r) {
      for (int c = 0; c < GKGameModel::kColumns; ++c) {
        const int v = colorAt(r, c);
        if (v == 0) continue;
        if (c + 2 < GKGameModel::kColumns && colorAt(r, c + 1) == v && colorAt(r, c + 2) == v) return true;
        if (r + 2 < GKGameModel::kRows && colorAt(r + 1, c) == v && colorAt(r + 2, c) == v) return true;
      }
    }
    return false;
  }
  // Each cell of rows 0 to 10 is free or holds exactly one block.
  void expectConsistentBoard() const {
    int blocks = 0;
    for (int r = 0; r < GKGameModel::kRows; ++r) {
      for (int c = 0; c < GKGameModel::kColumns; ++c) {
        const bool taken = model_.blockAt(r, c) != nullptr;
        blocks += taken;
        EXPECT_NE(taken, model_.isFree(r, c)) << "cell " << r << "," << c;
      }
    }
    EXPECT_EQ(model_.freeCount(), 55 - blocks);
  }
  // A move in the chosen colour, and the steps the game layer runs after it up to the rest;
  // the points of each erase step.
  std::vector<int> playMove(int row, int col, int color) {
    model_.setCandidate(0, color);
    EXPECT_TRUE(model_.place(row, col, 0).accepted);
    model_.redrawCandidate(0);
    std::vector<int> points;
    for (;;) {
      model_.fall();
      const GKGameModel::EraseStep erase = model_.erase();
      if (!erase.ran) break;
      if (erase.erased.empty()) {
        model_.newLine();
        model_.drop();
        break;
      }
      points.push_back(erase.points);
    }
    return points;
  }

  GKGameMtRandom random_{7};
  GKGameModel model_{&random_};
};

}  // namespace model_test
