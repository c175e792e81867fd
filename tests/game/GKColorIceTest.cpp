// The block refuses colours it has no picture for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "floe/base/Log.h"
#include "game/GKColorIce.h"

namespace {

// Runs each test on generated pictures and gathers the engine's log lines in log_, so a test can
// tell that a refusal was reported.
class GKColorIceTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    floe::setLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    // The sink captured this, so it has to go before the fixture is destroyed; a later log line
    // would otherwise write into a dead object.
    floe::setLogSink(nullptr);
    ShellFixture::TearDown();
  }
  std::vector<std::string> log_;
};

TEST_F(GKColorIceTest, EveryColourFromOneToFiveHasItsPictureAndCell) {
  for (int color = 1; color <= 5; ++color) {
    GKColorIce* ice = GKColorIce::create(color, floe::Vec2(3, 4));
    ASSERT_NE(ice, nullptr) << color;
    EXPECT_EQ(ice->getColorType(), color);
    EXPECT_EQ(ice->getIceIndex(), floe::Vec2(3, 4));
    EXPECT_NE(ice->getResourceName().find("GameScene_Color" + std::to_string(color) + ".png"),
              std::string::npos);
    EXPECT_EQ(ice->getContentSize(), floe::Size(90, 90));
  }
}

TEST_F(GKColorIceTest, AColourWithoutPictureGivesNoBlockAndALogLine) {
  // 0 and 6 lie just outside the range 1 to 5, -1 is negative and 55 is far above.
  for (int color : {0, -1, 6, 55}) {
    // Emptied for each colour, so that a line from the colour before cannot satisfy the check.
    log_.clear();
    EXPECT_EQ(GKColorIce::create(color, floe::Vec2(0, 0)), nullptr) << color;
    EXPECT_FALSE(log_.empty()) << color;
  }
}

TEST_F(GKColorIceTest, ChangeColorSwapsThePictureAndRefusesUnknownColours) {
  GKColorIce* ice = GKColorIce::create(2, floe::Vec2(1, 1));
  ASSERT_NE(ice, nullptr);
  // A place away from the origin shows that the new picture does not move the block.
  ice->setPosition(100, 200);
  ice->changeColor(5);
  EXPECT_EQ(ice->getColorType(), 5);
  EXPECT_NE(ice->getResourceName().find("GameScene_Color5.png"), std::string::npos);
  EXPECT_EQ(ice->getPosition(), floe::Vec2(100, 200));
  log_.clear();
  ice->changeColor(9);
  EXPECT_EQ(ice->getColorType(), 5);
  EXPECT_NE(ice->getResourceName().find("GameScene_Color5.png"), std::string::npos);
  EXPECT_FALSE(log_.empty());
  // The plain setter keeps the picture.
  ice->setColorType(1);
  EXPECT_NE(ice->getResourceName().find("GameScene_Color5.png"), std::string::npos);
}

}  // namespace
