// The arc erased blocks fly away on, and the wobble that draws the eye to a button.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "floe/actions/Action.h"
#include "floe/core/Director.h"
#include "floe/core/Node.h"
#include "floe/core/Scene.h"
#include "game/GKNodeAction.h"
#include "game/GKUpDownAction.h"

namespace {

// Runs actions on one block in a real scene, advancing the director by hand in steps of 1/60 s so
// that positions and angles can be checked frame by frame. SetUp resets the shared director before
// building the scene, and TearDown resets it again so no scene reaches the next test. The flight
// tests collect the block's path through fly, and the wobble tests reuse the same fixture for
// rotation.
class FlyingAwayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floe::Director::getInstance()->reset();
    scene_ = floe::Scene::create();
    floe::Director::getInstance()->runWithScene(scene_);
    block_ = floe::Node::create();
    block_->setPosition(225, 405);
    scene_->addChild(block_);
  }
  void TearDown() override { floe::Director::getInstance()->reset(); }

  // Runs frame by frame until the block has no action left; the positions after each frame.
  std::vector<floe::Vec2> fly(floe::Action* action) {
    block_->runAction(action);
    std::vector<floe::Vec2> path;
    // The limit of 600 frames, ten seconds, ends the loop even if the action never finishes.
    while (block_->getNumberOfRunningActions() > 0 && path.size() < 600) {
      floe::Director::getInstance()->advance(1.0 / 60);
      path.push_back(block_->getPosition());
    }
    return path;
  }

  floe::Scene* scene_ = nullptr;
  floe::Node* block_ = nullptr;
};

TEST_F(FlyingAwayTest, RisesThenSinksWhileDriftingSidewaysInAbout36Frames) {
  for (float side : {20.f, -20.f}) {
    SCOPED_TRACE(side);
    // The second flight would otherwise begin where the first one ended.
    block_->setPosition(225, 405);
    const std::vector<floe::Vec2> path =
        fly(GKUpDownAction::create(0.6f, floe::Vec2(side, 35), -9.8f));
    // 0.6 s at 60 frames a second is 36 frames.
    ASSERT_EQ(path.size(), 36u);
    const auto peak = std::max_element(path.begin(), path.end(),
                                       [](const floe::Vec2& a, const floe::Vec2& b) {
                                         return a.y < b.y;
                                       });
    // path[0] is the position after the first frame, hence the added 1.
    const size_t peakFrame = size_t(peak - path.begin()) + 1;
    EXPECT_GE(peakFrame, 12u);
    EXPECT_LE(peakFrame, 20u);
    EXPECT_GT(peak->y, 405 + 45) << "rises by more than half a cell";
    EXPECT_LT(path.back().y, 405 - 500) << "then falls well off the board";
    // Each frame moves by the elapsed fraction times the velocity: 1/36 + 2/36 + ... + 1.
    EXPECT_NEAR(path.back().x, 225 + side * 18.5f, 0.01);
    // The fractions add up to 18.5, so the block ends at x 595 for side 20 and at -145 for side
    // -20. Multiplying a step by side makes it positive in both directions.
    for (size_t i = 1; i < path.size(); ++i) {
      EXPECT_GT((path[i].x - path[i - 1].x) * side, 0.f) << "drifts one way, frame " << i;
    }
    // The path speeds up as the action proceeds.
    const float early = path[5].distance(path[4]);
    // Sideways alone the sixth frame moves 20 * 6/36, about 3.3, and the last one the full 20; the
    // fall adds to the difference.
    const float late = path.back().distance(path[path.size() - 2]);
    EXPECT_GT(late, 4 * early);
  }
}

TEST_F(FlyingAwayTest, WithoutATargetUpdateChangesNothing) {
  GKUpDownAction* action = GKUpDownAction::create(0.6f, floe::Vec2(20, 35), -9.8f);
  // The action was never run on a node, so it has no target, and the velocity must stay as
  // created.
  action->update(0.5f);
  EXPECT_EQ(action->getVelocity(), floe::Vec2(20, 35));
}

TEST_F(FlyingAwayTest, CloneStartsFromTheVelocityReachedSoFar) {
  GKUpDownAction* action = GKUpDownAction::create(0.6f, floe::Vec2(-20, 35), -9.8f);
  GKUpDownAction* fresh = action->clone();
  EXPECT_EQ(fresh->getVelocity(), floe::Vec2(-20, 35));
  EXPECT_FLOAT_EQ(fresh->getGravity(), -9.8f);
  EXPECT_FLOAT_EQ(fresh->getDuration(), 0.6f);

  // A clone run on its own block flies exactly like the original.
  floe::Node* twin = floe::Node::create();
  twin->setPosition(block_->getPosition());
  scene_->addChild(twin);
  // Both actions start before the first advance, so the two blocks pass through the same ten
  // frames.
  twin->runAction(fresh);
  block_->runAction(action);
  for (int i = 0; i < 10; ++i) floe::Director::getInstance()->advance(1.0 / 60);
  EXPECT_EQ(twin->getPosition(), block_->getPosition());

  const floe::Vec2 reached = action->getVelocity();
  EXPECT_LT(reached.y, 35.f);
  GKUpDownAction* midway = action->clone();
  EXPECT_EQ(midway->getVelocity(), reached);
  // The copy takes over the current velocity but gets the whole 0.6 s again, not the 26 frames
  // that were left.
  EXPECT_FLOAT_EQ(midway->getDuration(), 0.6f);
}

class ButtonWobbleTest : public FlyingAwayTest {};

TEST_F(ButtonWobbleTest, RotateShakesFiveTimesAndEndsWhereItStarted) {
  floe::FiniteTimeAction* shake = GKNodeAction::BtnAction(SHAKE_ROTATE);
  ASSERT_NE(shake, nullptr);
  EXPECT_NEAR(shake->getDuration(), 0.25f, 1e-5);
  // Starting at 30 instead of 0 shows that the turns are relative; they add up to 0, so the block
  // ends at 30 again.
  block_->setRotation(30);
  block_->runAction(shake);
  // The angle after each 0.05 s turn: +6, -12, +9, -6, +3.
  const float after[] = {36, 24, 33, 27, 30};
  for (float expected : after) {
    // Three frames of 1/60 s make up one turn of 0.05 s.
    for (int f = 0; f < 3; ++f) floe::Director::getInstance()->advance(1.0 / 60);
    EXPECT_NEAR(block_->getRotation(), expected, 1e-3);
  }
  EXPECT_EQ(block_->getNumberOfRunningActions(), 0u);
}

TEST_F(ButtonWobbleTest, OtherTypesGiveNoAction) {
  // An unknown type gives null rather than an empty action, so the result needs a check before it
  // is run.
  for (int type : {0, 2, -1, 99}) {
    EXPECT_EQ(GKNodeAction::BtnAction(type), nullptr) << type;
  }
}

}  // namespace
