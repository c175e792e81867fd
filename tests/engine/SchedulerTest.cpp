// Scheduler timing on the virtual clock, and the main-thread queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "floe/core/Director.h"
#include "floe/core/Node.h"
#include "floe/core/Scene.h"
#include "floe/core/Scheduler.h"
#include "support/TestLabels.h"

using namespace floe;

namespace {

TEST_LABELS(SchedulerTest, threading);

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = Director::getInstance();
    // The director is a shared instance, so each test resets it before building its own scene, and
    // again afterwards.
    director->reset();
    scene = Scene::create();
    director->runWithScene(scene);
  }
  void TearDown() override { director->reset(); }

  Director* director = nullptr;
  Scene* scene = nullptr;
};

TEST_F(SchedulerTest, IntervalFiresOnWholeFramesThatContainIt) {
  struct Case {
    float interval;
    double advance;
    int expected;
  } cases[] = {
      {0.f, 1.0, 60},        // every frame
      {1.f / 60.f, 1.0, 60}, // one frame
      {0.1f, 1.0, 10},       // 6 frames each
      {0.5f, 1.0, 2},
      {0.5f, 0.49, 0},
  };
  // At 60 frames a second, 0.1 s is 6 frames, giving 10 calls in 1 s, while 0.49 s is 29.4 frames,
  // short of the 30 that 0.5 s needs.
  for (const Case& c : cases) {
    Node* n = Node::create();
    scene->addChild(n);
    int count = 0;
    n->schedule([&](float) { ++count; }, c.interval, "tick");
    director->advance(c.advance);
    EXPECT_EQ(count, c.expected) << "interval " << c.interval;
    // The callback holds a reference to this iteration's `count`, so the node and its timer must
    // go before the next case advances the clock.
    n->removeFromParent();
  }
}

TEST_F(SchedulerTest, DelayRepeatAndOnce) {
  Node* n = Node::create();
  scene->addChild(n);
  std::vector<uint64_t> frames;
  // Three runs in all (repeat 2), first after 0.5 s, then every 0.25 s.
  n->schedule([&](float) { frames.push_back(director->getTotalFrames()); }, 0.25f, 2, 0.5f, "r");
  int once = 0;
  n->scheduleOnce([&](float) { ++once; }, 0.1f, "once");
  uint64_t start = director->getTotalFrames();
  // The last run is due at 0.5 + 2 * 0.25 = 1 s. Advancing to 3 s leaves room for an unwanted
  // fourth run to show up in the size check.
  director->advance(3.0);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0] - start, 29u);  // frame 30 counted from 1 (total frames before increment)
  EXPECT_EQ(frames[1] - frames[0], 15u);
  EXPECT_EQ(frames[2] - frames[1], 15u);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(n->isScheduled("r"));
  EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(SchedulerTest, UnscheduleInsideCallbackAndPauseWithNode) {
  Node* n = Node::create();
  scene->addChild(n);
  int count = 0;
  n->schedule(
      [&](float) {
        // The timer removes itself while the scheduler is still calling it. Of the 60 frames
        // advanced, only the first three may count.
        if (++count == 3) n->unschedule("tick");
      },
      "tick");
  director->advance(1.0);
  EXPECT_EQ(count, 3);

  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, "t2");
  n->pause();
  director->advance(0.5);
  EXPECT_EQ(ticks, 0);
  n->resume();
  director->advance(0.5);
  // Time spent paused is not made up on resuming: 30 ticks for the second half second, not 60.
  EXPECT_EQ(ticks, 30);
}

TEST_F(SchedulerTest, ATargetPausedBeforeItsFirstTimerStartsItPausedUntilResumedOrCleaned) {
  Scheduler* s = director->getScheduler();
  // Plain objects as targets, paused out of address order: each keeps its own state.
  int targets[4] = {};
  int ticks[4] = {};
  for (int i : {2, 0, 3, 1}) s->pauseTarget(&targets[i]);
  s->resumeTarget(&targets[1]);
  s->unscheduleAllForTarget(&targets[3]);  // forgets the pause too
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s->isTargetPaused(&targets[i]), i == 0 || i == 2) << i;
    // All four timers are scheduled with the same arguments, so any difference in ticks comes from
    // the pause state recorded beforehand.
    s->schedule([&ticks, i](float) { ++ticks[i]; }, &targets[i], "t", 0.f, false);
  }
  director->advance(0.5);
  EXPECT_EQ(ticks[0], 0);
  EXPECT_EQ(ticks[1], 30);
  EXPECT_EQ(ticks[2], 0);
  EXPECT_EQ(ticks[3], 30);
  s->resumeTarget(&targets[2]);
  director->advance(0.5);
  EXPECT_EQ(ticks[0], 0);
  EXPECT_EQ(ticks[2], 30);
  // The targets and the captured `ticks` array are locals, so their timers must be removed before
  // the test returns.
  for (int& target : targets) s->unscheduleAllForTarget(&target);
}

TEST_F(SchedulerTest, NodeOutsideTheRunningSceneDoesNotTick) {
  Node* loose = Node::create();
  // The extra reference keeps the node alive while it has no parent, both before addChild and
  // after removeFromParent. The release at the end balances it.
  loose->retain();
  int ticks = 0;
  loose->schedule([&](float) { ++ticks; }, "t");
  director->advance(0.5);
  EXPECT_EQ(ticks, 0);
  scene->addChild(loose);
  director->advance(0.5);
  // The timer set up outside the scene survives and starts once the node joins, without catching
  // up on the earlier half second.
  EXPECT_EQ(ticks, 30);
  loose->removeFromParent();  // cleanup unschedules
  director->advance(0.5);
  EXPECT_EQ(ticks, 30);
  loose->release();
}

TEST_F(SchedulerTest, MainThreadQueueRunsInOrderOnTheMainThread) {
  Scheduler* s = director->getScheduler();
  std::vector<int> order;
  std::atomic<int> posted{0};
  const auto mainId = std::this_thread::get_id();
  // This flag and `order` need no lock as long as the queue keeps its promise: the posted
  // functions alone write them, on the main thread, after the workers have been joined.
  bool allOnMain = true;
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        s->performFunctionInMainThread([&, t, i] {
          allOnMain = allOnMain && std::this_thread::get_id() == mainId;
          // The worker and its item share one number: worker 3, item 42 gives 3042, split again
          // below by / 1000 and % 1000. Both are captured by value because the loops have finished
          // by the time this runs.
          order.push_back(t * 1000 + i);
        });
        ++posted;
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(order.size(), 0u);  // nothing runs before a frame
  director->advance(1.0 / 60.0);
  ASSERT_EQ(order.size(), 800u);
  EXPECT_TRUE(allOnMain);
  // Each worker's items keep their order.
  std::vector<int> last(8, -1);
  for (int v : order) {
    // Only the order within a worker is checked, since items from different workers may interleave
    // freely. Starting `last` at -1 lets item 0 pass.
    EXPECT_GT(v % 1000, last[v / 1000]);
    last[v / 1000] = v % 1000;
  }
}

TEST_F(SchedulerTest, WorkQueuedWhileDrainingWaitsForTheNextFrame) {
  Scheduler* s = director->getScheduler();
  int inner = 0;
  // The outer function posts the inner one during the drain. If the drain picked up new work as it
  // went, a function that keeps reposting itself would never let the frame end.
  s->performFunctionInMainThread([&] { s->performFunctionInMainThread([&] { ++inner; }); });
  director->advance(1.0 / 60.0);
  EXPECT_EQ(inner, 0);
  director->advance(1.0 / 60.0);
  EXPECT_EQ(inner, 1);
}

}  // namespace
