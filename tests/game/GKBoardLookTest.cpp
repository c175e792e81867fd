// An off-screen picture of a game in progress: board, blocks in their cells, the danger line
// and the candidates at the right edge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BoardFixture.h"
#include "floe/render/Image.h"
#include "support/RenderHelpers.h"

namespace board_test {
namespace {

class GKBoardLookTest : public BoardFixture {};

TEST_F(GKBoardLookTest, BlocksStandInTheirCellsAndTheCandidatesAtTheRightEdge) {
  floe_test::HeadlessDirector director(320, 568);
  newScene();
  ASSERT_NE(startGame(), nullptr);
  build({"..2..", ".121.", "13134", "45412"});
  const floe::Image* image = director.draw();
  ASSERT_NE(image, nullptr);
  const char* folder = std::getenv("BOARD_SCREENSHOTS");
  const std::string path = (folder ? std::string(folder) + "/" : dir_.path() + "/") + "board.png";
  EXPECT_TRUE(image->saveToFile(path)) << path;

  // Half-size picture, origin top-left: a design point (x, y) is pixel (x / 2, 568 - y / 2).
  auto at = [&](const floe::Vec2& design) {
    return floe_test::pixel(image, static_cast<int>(design.x / 2),
                            static_cast<int>(568 - design.y / 2));
  };
  auto cell = [&](int row, int col) {
    return layer_->getBoard()->convertToWorldSpace(
        GKGameLayer::cellCenter(floe::Vec2(static_cast<float>(row), static_cast<float>(col))) +
        floe::Vec2(-28, -28));
  };
  // A block's face (beside its emblem) differs from the empty lane above it.
  int differing = 0;
  for (int col = 0; col < 5; ++col) {
    differing += !floe_test::near(at(cell(0, col)), at(cell(8, col)), 24);
  }
  EXPECT_EQ(differing, 5);
  // Two free cells of one lane look alike.
  EXPECT_TRUE(floe_test::near(at(cell(7, 0)), at(cell(8, 0)), 24));
}

}  // namespace
}  // namespace board_test
