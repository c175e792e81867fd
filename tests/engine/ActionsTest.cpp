// Actions on the virtual clock: exact frames, exact end values, composition, eases, and how
// actions follow their node through the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "floe/actions/Actions.h"
#include "floe/core/Director.h"
#include "floe/core/Layer.h"
#include "floe/core/Node.h"
#include "floe/core/Scene.h"
#include "support/LogCapture.h"

using namespace floe;

namespace {

// Gives a test a reset director running a scene with one node. Time passes only when frames() is
// called, so a duration of d seconds is counted in whole frames and checks can name the exact
// frame in which something happens.
class ActionsTest : public ::testing::Test {
 protected:
  // The director is a singleton shared by the tests, so its state is cleared before the scene is
  // built. The interval is set here as well because one test below runs at 1/50 s.
  void SetUp() override {
    d()->reset();
    d()->setAnimationInterval(1.0 / 60.0);
    scene = Scene::create();
    d()->runWithScene(scene);
    node = addNode();
  }
  // Puts back the 60 frames per second that a test may have changed, so the next user of the
  // shared director does not inherit another step.
  void TearDown() override {
    d()->reset();
    d()->setAnimationInterval(1.0 / 60.0);
  }

  static Director* d() { return Director::getInstance(); }
  Node* addNode() {
    Node* n = Node::create();
    scene->addChild(n);
    return n;
  }
  // Runs single frames, counting them from the test's start.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the step, so a callback that runs inside advance() reads the number of the
      // frame being run. Counted afterwards, a move of 0.3 s would seem to end in frame 17 instead
      // of 18.
      ++frame;
      d()->advance(d()->getAnimationInterval());
    }
  }
  // The target is an absolute frame number. One that has already passed gives a count of zero or
  // less, and the loop in frames() then runs nothing.
  void toFrame(int target) { frames(target - frame); }

  Scene* scene = nullptr;
  Node* node = nullptr;
  int frame = 0;
};

TEST_F(ActionsTest, SequenceCallFuncFiresInTheFrameWhereTheMoveCompletes) {
  int firedAt = 0;
  Vec2 positionAtCall;
  // The callback records the frame and the position together: 0.3 s × 60 is frame 18, and the
  // position must already be the full (90, 0), which shows that the move's last update comes
  // before the callback.
  node->runAction(Sequence::create({MoveBy::create(0.3f, Vec2(90, 0)), CallFunc::create([&] {
                                      firedAt = frame;
                                      positionAtCall = node->getPosition();
                                    })}));
  toFrame(17);
  EXPECT_EQ(firedAt, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  toFrame(20);
  EXPECT_EQ(firedAt, 18);
  EXPECT_EQ(positionAtCall, Vec2(90, 0));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // The rule holds for other durations too: d seconds end in frame d × 60.
  struct Case {
    float duration;
    int frame;
  } cases[] = {{1.f / 60.f, 1}, {0.05f, 3}, {0.1f, 6}, {0.25f, 15}, {0.35f, 21}, {0.6f, 36},
               {1.f, 60},       {2.5f, 150}};
  // Most of these durations have no exact float value, so summed steps can fall a hair short of
  // the end. 0.35 s must still end in frame 21, not in 22.
  for (const Case& c : cases) {
    Node* n = addNode();
    int at = 0;
    int start = frame;
    n->runAction(Sequence::create(DelayTime::create(c.duration),
                                  CallFunc::create([&] { at = frame - start; })));
    // Two spare frames let a late callback record its real frame, which says more in a failure
    // than the 0 of a callback that has not run.
    frames(c.frame + 2);
    EXPECT_EQ(at, c.frame) << "duration " << c.duration;
  }
}

TEST_F(ActionsTest, LongAndRepeatedActionsKeepTheirFramesAtAnyFrameRate) {
  // 1/50 s rounds down as a float step, so its error builds up against the durations.
  for (double interval : {1.0 / 60.0, 1.0 / 50.0}) {
    SCOPED_TRACE(interval);
    d()->setAnimationInterval(interval);
    // Rounded rather than cut off, since the quotient of two doubles may come out just under 50 or
    // 60.
    const int perSecond = static_cast<int>(std::lround(1.0 / interval));
    Node* n = addNode();
    int start = frame;
    // Collects the numbers of the rounds that miss their frame, so a drift shows up as one failure
    // naming the first late round instead of one failure per round.
    std::vector<int> late;
    int rounds = 0;
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.3f), CallFunc::create([&] {
                                                   ++rounds;
                                                   // Whole-number arithmetic keeps the expectation free
                                                   // of the rounding under test. Round 7 is due in
                                                   // frame 7 × 60 × 3 / 10 = 126 at 60 frames per
                                                   // second and in frame 105 at 50.
                                                   int expected = rounds * perSecond * 3 / 10;
                                                   if (frame - start != expected)
                                                     late.push_back(rounds);
                                                 })),
                                400));
    Node* waiter = addNode();
    int waited = 0;
    // One unbroken delay of 5000 or 6000 steps, the counterpart to the 400 short rounds, whose
    // leftovers could add up from round to round.
    waiter->runAction(Sequence::create(DelayTime::create(100.f),
                                       CallFunc::create([&] { waited = frame - start; })));
    // 400 rounds of 0.3 s take 120 s; the two extra frames let a slightly late last round still be
    // counted and listed.
    frames(perSecond * 120 + 2);
    EXPECT_EQ(rounds, 400);
    // The message is evaluated only when the check fails, so front() is not reached while the list
    // is empty.
    EXPECT_TRUE(late.empty()) << "first late round " << late.front();
    EXPECT_EQ(waited, perSecond * 100);
  }
}

TEST_F(ActionsTest, SpawnEndsWithItsLongestPartAndEachPartEndsExactly) {
  // Three parallel parts of 0.4 s, 0.6 s and 0.45 s, the first eased as a whole.
  auto* turn = EaseInOut::create(Sequence::create({RotateTo::create(0.15f, 45.f),
                                                   RotateTo::create(0.05f, 60.f),
                                                   RotateTo::create(0.2f, 0.f)}),
                                 1.f);
  // The parts end after 0.2, 0.4, 0.45 and 0.6 s, which are frames 12, 24, 27 and 36. This is the
  // longest branch, so it sets the length of the spawn.
  auto* pulse = Sequence::create({ScaleTo::create(0.2f, 0.1f), DelayTime::create(0.2f),
                                  ScaleTo::create(0.05f, 1.2f), ScaleTo::create(0.15f, 1.f)});
  auto* flash = Sequence::create({DelayTime::create(0.15f), FadeOut::create(0.05f),
                                  DelayTime::create(0.2f), FadeIn::create(0.05f)});
  auto* spawn = Spawn::create({turn, pulse, flash});
  ASSERT_NE(spawn, nullptr);
  EXPECT_FLOAT_EQ(spawn->getDuration(), 0.6f);
  int doneAt = 0;
  // The callback stands behind the whole spawn, so it must wait for the longest branch although
  // the other two finish in frames 24 and 27.
  node->runAction(Sequence::create(spawn, CallFunc::create([&] { doneAt = frame; })));

  toFrame(9);
  EXPECT_FLOAT_EQ(node->getRotation(), 45.f);
  // Frame 12 is 0.2 s: the shrink of one branch and the fade-out of another (0.15 + 0.05 s) both
  // end here, and neither may be a step short.
  toFrame(12);
  EXPECT_FLOAT_EQ(node->getScale(), 0.1f);
  EXPECT_EQ(node->getOpacity(), 0);
  toFrame(24);
  EXPECT_EQ(node->getRotation(), 0.f);
  toFrame(27);
  EXPECT_EQ(node->getOpacity(), 255);
  toFrame(35);
  EXPECT_EQ(doneAt, 0);
  // The last scaling runs from 1.2 to 1 over frames 27 to 36, so in frame 35 about 1.02 is left.
  EXPECT_GT(node->getScale(), 1.f);
  toFrame(36);
  EXPECT_EQ(doneAt, 36);
  EXPECT_EQ(node->getScale(), 1.f);
  EXPECT_EQ(node->getScaleY(), 1.f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverKeepsGoing) {
  node->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
  Node* ticker = addNode();
  int ticks = 0;
  ticker->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(1.f), CallFunc::create([&] { ++ticks; }))));

  toFrame(599);
  EXPECT_EQ(ticks, 9);
  toFrame(600);
  EXPECT_EQ(ticks, 10);
  // The angle is not folded at 360: ten rounds of 360 degrees add up to 3600, and a quarter of a
  // second later 3690. The tolerance allows for the float sums.
  EXPECT_NEAR(node->getRotation(), 3600.f, 1e-3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(ticker->getNumberOfRunningActions(), 1u);
  toFrame(615);
  EXPECT_NEAR(node->getRotation(), 3690.f, 1e-3);
}

TEST_F(ActionsTest, RepeatForeverStoppedFromItsOwnCallbackStopsAtOnce) {
  // A count-up that adds once per frame and stops every action of its node when it is done.
  int shown = 0;
  node->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(1.f / 60.f), CallFunc::create([&] {
                         // The stop comes from inside the action that is being stepped, so the
                         // engine must cope with the running action being removed under it and
                         // must not start another round.
                         if (++shown >= 24) node->stopAllActions();
                       }))));
  // A second, unfinished action on the node, so the count of 0 in frame 24 shows that
  // stopAllActions() takes the others along too.
  node->runAction(MoveBy::create(10.f, Vec2(100, 0)));
  toFrame(23);
  EXPECT_EQ(shown, 23);
  toFrame(24);
  EXPECT_EQ(shown, 24);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  frames(30);
  EXPECT_EQ(shown, 24);
}

TEST_F(ActionsTest, RepeatRunsItsRoundsOnExactFrames) {
  // Every round starts from where the one before ended, so three rounds of 10 give x = 30 in frame
  // 18, and the action is still listed in frame 17.
  node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
  Node* caller = addNode();
  std::vector<int> calls;
  caller->runAction(Repeat::create(
      Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { calls.push_back(frame); })),
      3));
  // A wobble of five turns that ends on the angle it started from.
  Node* wobbler = addNode();
  wobbler->setRotation(10.f);
  std::vector<FiniteTimeAction*> turns;
  // The turns add up to 6 − 12 + 9 − 6 + 3 = 0 and last 5 × 0.05 s, so in frame 15 the angle must
  // be exactly the 10 it started with.
  for (float a : {6.f, -12.f, 9.f, -6.f, 3.f}) turns.push_back(RotateBy::create(0.05f, a));
  wobbler->runAction(Sequence::create(turns));

  toFrame(15);
  EXPECT_EQ(wobbler->getRotation(), 10.f);
  EXPECT_EQ(wobbler->getNumberOfRunningActions(), 0u);
  toFrame(17);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  toFrame(20);
  EXPECT_EQ(node->getPosition(), Vec2(30, 0));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(calls, (std::vector<int>{6, 12, 18}));
}

TEST_F(ActionsTest, BlinkEndsWithTheVisibilityItStartedWith) {
  for (bool visibleBefore : {true, false}) {
    SCOPED_TRACE(visibleBefore);
    Node* n = addNode();
    n->setVisible(visibleBefore);
    // Starts as the opposite of the expected value, so a callback that did not run fails the
    // check.
    bool visibleInCall = !visibleBefore;
    n->runAction(Sequence::create(Blink::create(0.1f, 1),
                                  CallFunc::create([&] { visibleInCall = n->isVisible(); })));
    int start = frame;
    // One blink of 0.1 s lasts six frames, hidden in the first half and shown in the second.
    // Frames 2 and 4 lie inside the halves, and frame 6 brings back the starting visibility, even
    // when that is hidden.
    toFrame(start + 2);
    EXPECT_FALSE(n->isVisible());  // the hidden half comes first
    toFrame(start + 4);
    EXPECT_TRUE(n->isVisible());
    toFrame(start + 6);
    EXPECT_EQ(visibleInCall, visibleBefore);
    EXPECT_EQ(n->isVisible(), visibleBefore);
  }
  // Stopped in a hidden moment, a blink gives the node back its visibility.
  node->runAction(Blink::create(1.f, 5));
  // Five blinks in 60 frames take 12 frames each, so frame 3 lies in the hidden half of the first
  // one.
  frames(3);
  EXPECT_FALSE(node->isVisible());
  node->stopAllActions();
  EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, FadesAndTintsEndOnExactValues) {
  struct Case {
    const char* name;
    uint8_t startOpacity;
    Color3B startColor;
    // A factory rather than an action, so the action is made inside the loop, for the node that
    // will run it.
    std::function<FiniteTimeAction*()> make;
    uint8_t opacity;
    // TintBy adds to each channel and stops at the limits: 200 − 55 = 145, 100 + 10 = 110, and 50
    // + 250 is held at 255.
    Color3B color;
  } cases[] = {
      {"FadeTo", 255, Color3B::WHITE, [] { return FadeTo::create(0.3f, 77); }, 77, Color3B::WHITE},
      {"FadeTo+1", 100, Color3B::WHITE, [] { return FadeTo::create(0.35f, 101); }, 101,
       Color3B::WHITE},
      {"FadeIn", 0, Color3B::WHITE, [] { return FadeIn::create(0.2f); }, 255, Color3B::WHITE},
      {"FadeOut", 255, Color3B::WHITE, [] { return FadeOut::create(0.05f); }, 0, Color3B::WHITE},
      {"TintTo", 255, Color3B::WHITE, [] { return TintTo::create(0.3f, 254, 89, 147); }, 255,
       Color3B(254, 89, 147)},
      {"TintBy", 255, Color3B(200, 100, 50), [] { return TintBy::create(0.2f, -55, 10, 250); },
       255, Color3B(145, 110, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode();
    n->setOpacity(c.startOpacity);
    n->setColor(c.startColor);
    FiniteTimeAction* a = c.make();
    // Rounded because the float product may fall just below the whole number: 0.35 s must count as
    // 21 frames, not 20.
    int total = static_cast<int>(std::lround(a->getDuration() * 60.f));
    n->runAction(a);
    frames(total - 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getOpacity(), c.opacity);
    EXPECT_EQ(n->getColor(), c.color);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
  // A layer whose children follow its opacity takes them along.
  Layer* layer = Layer::create();
  // Cascading applies the layer's opacity to what the child displays, so the checks below read the
  // displayed opacity; no action runs on the child itself.
  layer->setCascadeOpacityEnabled(true);
  Node* child = Node::create();
  layer->addChild(child);
  scene->addChild(layer);
  layer->runAction(FadeOut::create(0.3f));
  frames(9);
  EXPECT_GT(child->getDisplayedOpacity(), 0);
  EXPECT_LT(child->getDisplayedOpacity(), 255);
  frames(9);
  EXPECT_EQ(child->getDisplayedOpacity(), 0);
}

TEST_F(ActionsTest, EasesStartAndEndExactlyAndShapeTheMiddle) {
  using Make = std::function<ActionInterval*(ActionInterval*)>;
  // Marks the eases whose middle value is not checked. NaN cannot be mistaken for an expected
  // position, but it is unequal even to itself, so the loop has to test it with isnan.
  const double kSkip = NAN;
  const double kPi = std::acos(-1.0);
  struct Case {
    const char* name;
    Make make;
    // The eased fraction at t = 0.5 times 100. EaseIn with rate 2 gives 0.5² = 0.25, so 25; the
    // exponential one gives 2^(−5) = 0.03125, so 3.125. Matching In and Out values add up to 100,
    // as 23.4375 and 76.5625 do.
    double atHalf;  // x at 0.5 s of a 1 s move by 100
  } cases[] = {
      {"EaseInOut rate 1", [](ActionInterval* a) { return EaseInOut::create(a, 1.f); }, 50.0},
      {"EaseIn 2", [](ActionInterval* a) { return EaseIn::create(a, 2.f); }, 25.0},
      {"EaseOut 2", [](ActionInterval* a) { return EaseOut::create(a, 2.f); }, 100 * std::sqrt(0.5)},
      {"EaseInOut 2", [](ActionInterval* a) { return EaseInOut::create(a, 2.f); }, 50.0},
      {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); },
       100 * (1 - std::cos(kPi / 4))},
      {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); },
       100 * std::sin(kPi / 4)},
      {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 50.0},
      {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, 3.125},
      {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
       96.875},
      {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
       50.0},
      {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, kSkip},
      {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, kSkip},
      {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 50.0},
      {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }, kSkip},
      {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.3f); }, kSkip},
      {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, 50.0},
      {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, 23.4375},
      {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 76.5625},
      {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, 50.0},
      {"EaseQuadraticIn", [](ActionInterval* a) { return EaseQuadraticIn::create(a); }, 25.0},
      {"EaseQuadraticOut", [](ActionInterval* a) { return EaseQuadraticOut::create(a); }, 75.0},
      {"EaseQuadraticInOut", [](ActionInterval* a) { return EaseQuadraticInOut::create(a); }, 50.0},
      {"EaseCubicIn", [](ActionInterval* a) { return EaseCubicIn::create(a); }, 12.5},
      {"EaseCubicOut", [](ActionInterval* a) { return EaseCubicOut::create(a); }, 87.5},
      {"EaseCubicInOut", [](ActionInterval* a) { return EaseCubicInOut::create(a); }, 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode();
    // A start away from zero shows that the ease shapes the offset of the move and not the
    // position itself.
    n->setPosition(7, 0);
    n->runAction(c.make(MoveBy::create(1.f, Vec2(100, 0))));
    frames(30);
    if (!std::isnan(c.atHalf)) {
      EXPECT_NEAR(n->getPositionX() - 7.0, c.atHalf, 0.01);
    }
    frames(29);
    // After 59 of 60 frames the action must still be running, also for eases whose curve has
    // passed or nearly reached the end by then.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    // Compared exactly, because a curve need not end on 1 by itself: 1 − 2^(−10t) at t = 1 is
    // about 0.999, which would leave the node short of 107.
    EXPECT_EQ(n->getPositionX(), 107.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
}

// Back and elastic eases hand their inner action fractions above 1 before the time is up. A
// sequence that took the first of these for its end would call back too early.
TEST_F(ActionsTest, AnOvershootingEaseOverASequenceCallsItsEndOnlyAtTheEnd) {
  for (bool elastic : {false, true}) {
    SCOPED_TRACE(elastic);
    Node* n = addNode();
    int calledAt = 0;
    int start = frame;
    auto* seq = Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)),
                                 CallFunc::create([&] { calledAt = frame - start; }));
    // The casts give both branches of the conditional one type, since pointers to two sibling
    // classes have no common type of their own.
    n->runAction(elastic ? static_cast<Action*>(EaseElasticOut::create(seq))
                         : static_cast<Action*>(EaseBackOut::create(seq)));
    float furthest = 0.f;
    for (int i = 0; i < 30; ++i) {
      frames(1);
      furthest = std::max(furthest, n->getPositionX());
    }
    EXPECT_GT(furthest, 100.f);  // it did swing past the end
    // 0.5 s is 30 frames; a callback fired at the first overshoot would have recorded a smaller
    // number.
    EXPECT_EQ(calledAt, 30);
    EXPECT_EQ(n->getPositionX(), 100.f);
  }
}

TEST_F(ActionsTest, MovesStackAndEndExactly) {
  node->runAction(MoveBy::create(0.3f, Vec2(90, 0)));
  // Both moves run on the same node at once, so each must add its own share and not write an
  // absolute position. They end in frames 12 and 18.
  node->runAction(MoveBy::create(0.2f, Vec2(0, -60)));
  Node* target = addNode();
  // With such values, start plus difference need not give the target exactly in float arithmetic,
  // yet the comparison below allows no deviation.
  target->setPosition(0.1f, 0.7f);
  target->runAction(MoveTo::create(0.35f, Vec2(123.456f, -7.89f)));
  frames(21);
  EXPECT_TRUE(node->getPosition().equals(Vec2(90, -60))) << node->getPositionX();
  EXPECT_EQ(target->getPosition(), Vec2(123.456f, -7.89f));

  // A move keeps a jump made meanwhile and carries it along.
  Node* n = addNode();
  n->runAction(MoveBy::create(0.2f, Vec2(40, 0)));
  frames(6);
  // The jump comes at (20, 0), half-way. The move adds its remaining 20 to wherever the node is
  // now, ending at (40, 500).
  n->setPosition(n->getPosition() + Vec2(0, 500));
  frames(6);
  EXPECT_EQ(n->getPosition(), Vec2(40, 500));
}

TEST_F(ActionsTest, RotateToTakesTheShortestWay) {
  struct Case {
    float from, to;
    // From 0 to 270 the short way is −90, so half-way stands at −45, seen as 315. From 350 to 10
    // it is +20 through 360, seen as 0.
    float atHalfModulo360;  // the angle on screen half-way
  } cases[] = {{0, 90, 45}, {0, 270, 315}, {350, 10, 0}, {-170, 170, 180}, {720, 45, 22.5f},
               {10, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    Node* n = addNode();
    n->setRotation(c.from);
    n->runAction(RotateTo::create(0.2f, c.to));
    frames(6);
    // fmod keeps the sign, so a turn is added and the result folded again: −45 becomes 315, while
    // 742.5 becomes 22.5.
    float onScreen = std::fmod(std::fmod(n->getRotation(), 360.f) + 360.f, 360.f);
    float expected = std::fmod(c.atHalfModulo360, 360.f);
    // remainder measures across the seam of the circle: 359.9999 against an expected 0 differs by
    // −0.0001 and not by almost a full turn.
    EXPECT_NEAR(std::remainder(onScreen - expected, 360.f), 0.f, 1e-3);
    frames(6);
    // The stored angle must be the one asked for, not an equivalent: the turn from 0 to 270 passes
    // through −45 but ends on 270, not −90.
    EXPECT_EQ(n->getRotation(), c.to);
  }
}

TEST_F(ActionsTest, ReversedSequenceBringsTheNodeBack) {
  node->setPosition(10, 20);
  node->setRotation(30);
  node->setScale(2.f);
  node->setColor(Color3B(100, 100, 100));
  // Six parts of 0.1 s and one instant make 0.6 s, so there and back take 1.2 s or 72 frames. The
  // tint stays within 0 to 255 (150, 80, 100); a clamped channel could not be brought back by the
  // opposite offset.
  auto* there = Sequence::create({MoveBy::create(0.1f, Vec2(30, -5)), RotateBy::create(0.1f, 45),
                                  ScaleBy::create(0.1f, 2.f, 0.5f), FadeOut::create(0.1f),
                                  TintBy::create(0.1f, 50, -20, 0), DelayTime::create(0.1f),
                                  Show::create()});
  auto* back = there->reverse();
  // Stops the test here on null, which is what reverse() returns when a part has no reverse; the
  // next lines use the pointer.
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->getDuration(), there->getDuration());
  node->runAction(Sequence::create(there, back));
  frames(72);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(node->getPosition().equals(Vec2(10, 20)));
  EXPECT_FLOAT_EQ(node->getRotation(), 30.f);
  EXPECT_FLOAT_EQ(node->getScaleX(), 2.f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 2.f);
  EXPECT_EQ(node->getOpacity(), 255);
  EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
  EXPECT_FALSE(node->isVisible());  // the reverse of Show hides
  // A move to a place has no way back.
  EXPECT_EQ(Sequence::create(MoveBy::create(1, Vec2(1, 1)), MoveTo::create(1, Vec2()))->reverse(),
            nullptr);
}

TEST_F(ActionsTest, InstantsActInTheFrameTheirTurnComes) {
  std::vector<std::string> seen;
  node->runAction(Sequence::create(
      {Hide::create(), DelayTime::create(0.05f), Show::create(), Place::create(Vec2(5, 6)),
       ToggleVisibility::create(), CallFuncN::create([&](Node* n) {
         seen.push_back(std::string(n->isVisible() ? "shown" : "hidden") + " at " +
                        std::to_string(int(n->getPositionX())) + " in frame " +
                        std::to_string(frame));
       })}));
  frames(1);
  EXPECT_FALSE(node->isVisible());
  // The delay ends in frame 3, and all instants behind it run in that frame, in order: shown,
  // placed at x = 5, toggled to hidden, then reported once. The fourth frame must add no second
  // entry.
  frames(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden at 5 in frame 3"}));
}

TEST_F(ActionsTest, SpeedScalesTheTimeOfItsAction) {
  node->runAction(Speed::create(MoveBy::create(1.f, Vec2(60, 0)), 2.f));
  Node* slow = addNode();
  auto* half = Speed::create(RepeatForever::create(RotateBy::create(1.f, 360.f)), 0.5f);
  slow->runAction(half);
  // At double speed the move of 1 s takes 30 frames, so it must still run in frame 29.
  frames(29);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(node->getPositionX(), 60.f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_NEAR(slow->getRotation(), 90.f, 1e-3);
  // The first 30 frames at half speed turned a quarter, 90 degrees. The new speed applies from
  // here on: 15 frames at 2 are half a turn, which gives 270.
  half->setSpeed(2.f);
  frames(15);
  EXPECT_NEAR(std::fmod(slow->getRotation(), 360.f), 270.f, 1e-3);
}

TEST_F(ActionsTest, RemoveSelfRemovesTheNodeAndReleasesIt) {
  bool destroyed = false;
  Node* n = addNode();
  // The observer compares the pointer and does not look into the node. Other nodes destroyed
  // meanwhile are ignored.
  int id = Node::addDestructionObserver([&](Node* dead) {
    if (dead == n) destroyed = true;
  });
  n->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
  n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
  frames(5);
  EXPECT_EQ(n->getParent(), scene);
  frames(1);
  // After this frame n points to a destroyed node and must not be used any more.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the fixture's node
  EXPECT_EQ(d()->getActionManager()->getNumberOfRunningActions(), 0u);
  // The observer refers to locals of this test, so it has to go before they do; nodes destroyed in
  // TearDown would otherwise call it.
  Node::removeDestructionObserver(id);
}

TEST_F(ActionsTest, StopActionByTagStopsOnlyThatAction) {
  Action* move = MoveBy::create(1.f, Vec2(60, 0));
  move->setTag(1);
  Action* turn = RotateBy::create(1.f, 60.f);
  turn->setTag(2);
  node->runAction(move);
  node->runAction(turn);
  frames(5);
  EXPECT_EQ(node->getActionByTag(1), move);
  node->stopActionByTag(1);
  EXPECT_EQ(node->getActionByTag(1), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(55);
  // The move makes 60 units in 60 frames, so five frames leave it at 5, while the turn with the
  // other tag goes on to its full 60 degrees.
  EXPECT_NEAR(node->getPositionX(), 5.f, 1e-4);
  EXPECT_EQ(node->getRotation(), 60.f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  node->stopActionByTag(1);  // nothing left: nothing happens
}

TEST_F(ActionsTest, ActionsWaitUntilTheirNodeRuns) {
  Node* detached = Node::create();
  detached->runAction(MoveBy::create(0.3f, Vec2(90, 0)));
  Scene* notRunning = Scene::create();
  Node* inOtherScene = Node::create();
  notRunning->addChild(inOtherScene);
  inOtherScene->runAction(MoveBy::create(0.3f, Vec2(90, 0)));
  node->runAction(MoveBy::create(0.3f, Vec2(90, 0)));
  node->pause();
  // 60 frames are far more than the 18 the moves need. The three nodes wait for different reasons:
  // no scene, a scene that is not running, and a pause.
  frames(60);
  EXPECT_EQ(detached->getPosition(), Vec2());
  EXPECT_EQ(inOtherScene->getPosition(), Vec2());
  EXPECT_EQ(node->getPosition(), Vec2());
  EXPECT_EQ(detached->getNumberOfRunningActions(), 1u);

  scene->addChild(detached);
  node->resume();
  // The moves count from the moment their nodes run, not from runAction(), so they end 18 frames
  // from here.
  frames(17);
  EXPECT_LT(detached->getPositionX(), 90.f);
  frames(1);
  EXPECT_EQ(detached->getPosition(), Vec2(90, 0));
  EXPECT_EQ(node->getPosition(), Vec2(90, 0));
  EXPECT_EQ(inOtherScene->getPosition(), Vec2());
}

TEST_F(ActionsTest, ANodeStartingActionsAfterOthersEndedHasItsOwnPauseAndTurn) {
  // Nodes whose actions all ended leave their bookkeeping for the next nodes to start one.
  Node* ended[3] = {addNode(), addNode(), addNode()};
  for (Node* n : ended) n->runAction(MoveBy::create(0.05f, Vec2(3, 0)));
  frames(4);
  for (Node* n : ended) ASSERT_EQ(n->getNumberOfRunningActions(), 0u);

  // Off the scene a node's actions wait, although the node before ran its own.
  Node* detached = Node::create();
  // A pause state left over from one of the ended nodes would let this move run off the scene.
  detached->runAction(MoveBy::create(0.05f, Vec2(3, 0)));
  // Nodes take their turns in the order they started actions.
  std::string turns;
  Node* early = addNode();
  Node* late = addNode();
  early->runAction(CallFunc::create([&] { turns += 'e'; }));
  late->runAction(CallFunc::create([&] { turns += 'l'; }));
  frames(10);
  // The order must hold even when old entries are reused; handing them out last one first could
  // turn it into "le".
  EXPECT_EQ(turns, "el");
  EXPECT_EQ(detached->getPosition(), Vec2());
  scene->addChild(detached);
  frames(3);
  EXPECT_EQ(detached->getPosition(), Vec2(3, 0));
  EXPECT_EQ(detached->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemovalWithCleanupStopsActionsWithoutCleanupPausesThem) {
  Node* parent = addNode();
  Node* child = Node::create();
  child->retain();  // the removed parent takes its child along
  parent->addChild(child);
  child->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
  node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
  // Removal drops the scene's hold on the node, so the test keeps its own until the node is back
  // on the scene.
  node->retain();
  frames(10);

  parent->removeFromParent();  // with cleanup, down the subtree
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  child->release();

  node->removeFromParentAndCleanup(false);
  float x = node->getPositionX();
  // 10 of 30 frames are done. Without cleanup the move is kept but stands still, and after the
  // return the remaining 20 frames complete it at 30.
  frames(10);
  EXPECT_EQ(node->getPositionX(), x);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  scene->addChild(node);
  node->release();
  frames(20);
  EXPECT_EQ(node->getPositionX(), 30.f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AnActionStartedInAFrameBeginsWithTheNextFrame) {
  // Started from a callback, a move of three frames ends three frames later, whether its node
  // takes its turn before or after the caller in this frame.
  Node* before = addNode();
  // The long delays give the two nodes their places in the turn order, one ahead of the caller and
  // one, started last, behind it.
  before->runAction(DelayTime::create(10.f));
  Node* caller = addNode();
  Node* after = addNode();
  int beforeDone = 0, afterDone = 0;
  caller->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
    before->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(1, 0)),
                                       CallFunc::create([&] { beforeDone = frame; })));
    after->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(1, 0)),
                                      CallFunc::create([&] { afterDone = frame; })));
  })));
  after->runAction(DelayTime::create(10.f));
  frames(12);
  // The callback runs in frame 6 and three frames follow, so both end in 9. If the later node's
  // new move were stepped in frame 6 already, it would end in 8.
  EXPECT_EQ(beforeDone, 9);
  EXPECT_EQ(afterDone, 9);
}

// The shape of a game's own interval action: start values in startWithTarget, state in update.
class Drift : public ActionInterval {
 public:
  static Drift* create(float duration, const Vec2& velocity) {
    auto* a = new Drift();
    a->initWithDuration(duration);
    a->velocity_ = velocity;
    // Handed out without ownership, like the engine's own actions: whoever wants to keep it past
    // its run must retain it.
    a->autorelease();
    return a;
  }
  // Copies the parameters only; the recorded fractions and the position belong to one run and
  // start afresh.
  Drift* clone() const override { return create(duration_, velocity_); }
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    // Read when the action starts and not when it is created, so earlier parts of a sequence may
    // move the node first.
    position_ = target->getPosition();
  }
  void update(float t) override {
    ts.push_back(t);
    if (!getTarget()) return;
    // Adds up over the frames, so the result depends on how many updates arrive: 36 frames with
    // fractions 1/36 to 1 move the node by 18.5. A skipped or doubled update would show.
    position_ += velocity_ * t;
    getTarget()->setPosition(position_);
  }
  std::vector<float> ts;

 private:
  Vec2 velocity_;
  Vec2 position_;
};

TEST_F(ActionsTest, AGameIntervalActionGetsEveryFramesFractionAndEndsOnOne) {
  auto* drift = Drift::create(0.6f, Vec2(1, 0));
  drift->retain();  // to read it after its node is gone
  node->runAction(Sequence::create(Spawn::create(RotateBy::create(0.6f, 180.f), drift),
                                   RemoveSelf::create()));
  frames(40);
  // One update per frame for 0.6 s, with no extra call at the start or the end. The assertion also
  // protects front() and back() below from an empty list.
  ASSERT_EQ(drift->ts.size(), 36u);
  EXPECT_NEAR(drift->ts.front(), 1.f / 36.f, 1e-6);
  EXPECT_EQ(drift->ts.back(), 1.f);
  EXPECT_EQ(scene->getChildrenCount(), 0u);

  auto* copy = drift->clone();
  copy->update(0.5f);  // without a target: nothing moves, nothing breaks
  EXPECT_FLOAT_EQ(copy->getDuration(), 0.6f);
  drift->release();
}

TEST_F(ActionsTest, BadCompositionsAreRefusedWithALogLine) {
  floe_test::LogCapture logs;
  EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(EaseIn::create(nullptr, 2.f), nullptr);
  EXPECT_EQ(Speed::create(nullptr, 2.f), nullptr);
  // An action without an end cannot be followed by another, set the length of a spawn or complete
  // a round, so all three compositions refuse it.
  auto* forever = RepeatForever::create(DelayTime::create(1.f));
  EXPECT_EQ(Sequence::create(DelayTime::create(1.f), forever), nullptr);
  EXPECT_EQ(Spawn::create(DelayTime::create(1.f), forever), nullptr);
  EXPECT_EQ(Repeat::create(forever, 2), nullptr);
  EXPECT_TRUE(logs.contains("RepeatForever"));

  // A null part (an action a helper did not make) is skipped.
  logs.clear();
  int called = 0;
  node->runAction(Sequence::create({nullptr, CallFunc::create([&] { ++called; })}));
  frames(1);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(logs.contains("null"));

  // One action object runs on one node; a clone runs on the second.
  logs.clear();
  auto* move = MoveBy::create(0.1f, Vec2(10, 0));
  Node* other = addNode();
  node->runAction(move);
  // The second node is refused with a log line, and the action stays with the first, which still
  // reaches 10.
  other->runAction(move);
  EXPECT_TRUE(logs.contains("another node"));
  other->runAction(move->clone());
  frames(6);
  EXPECT_EQ(node->getPositionX(), 10.f);
  EXPECT_EQ(other->getPositionX(), 10.f);
}

}  // namespace
