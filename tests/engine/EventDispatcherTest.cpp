// Event delivery: custom-event order and removal, changes made during a dispatch, and
// one-by-one touches over the running scene (draw order, claiming, swallowing, who is silent).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "floe/base/AutoreleasePool.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Layer.h"
#include "floe/core/Scene.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/events/EventListenerKeyboard.h"
#include "floe/events/EventListenerTouchOneByOne.h"

using namespace floe;

namespace {

// Feeds custom events, touches and key releases straight into the director's dispatcher and checks
// which listeners hear them and in what order. Listeners append a tag to the shared `calls`, and
// since delivery is synchronous the log can be compared as soon as a dispatch call returns.
// `SetUp` puts a scene on the director first, because listeners tied to a node hear touches only
// while that node is in the running scene. Tests that go through several cases clear `calls`
// between them, or one case's log would count against the next.
class EventDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = Director::getInstance();
    director->reset();
    director->setFrameSize(640, 1136);
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
    // Fetched after the reset, so the pointer is to the dispatcher the director holds for this
    // test.
    dispatcher = director->getEventDispatcher();
    scene = Scene::create();
    // The tests send touches without advancing a frame first, so they rely on the scene being
    // entered by this call and not at the end of a frame.
    director->runWithScene(scene);
  }
  void TearDown() override {
    director->reset();
    // One test installs a sink that captures a local vector by reference; clearing it here keeps
    // later log lines from writing to a vector that is gone.
    setLogSink(nullptr);
  }

  // The listener logs `tag` on each call. The returned pointer carries no ownership: the
  // dispatcher keeps the listener once it is registered, so a caller may use it to remove the
  // listener or change its priority but must not release it.
  EventListenerCustom* addCustom(const std::string& event, const std::string& tag, int priority) {
    auto* l =
        EventListenerCustom::create(event, [this, tag](EventCustom*) { calls.push_back(tag); });
    dispatcher->addEventListenerWithFixedPriority(l, priority);
    return l;
  }

  // A listener that records every phase under `tag`; began claims when `claims` is set.
  EventListenerTouchOneByOne* touchListener(const std::string& tag, bool claims, bool swallows) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallows);
    // The result is the claim: a listener that returns false here gets no moved or ended for that
    // touch. The touch's position is not looked at, so `claims` alone decides and the tests need
    // not place their nodes.
    l->onTouchBegan = [this, tag, claims](Touch*, Event*) {
      calls.push_back(tag + ".began");
      return claims;
    };
    l->onTouchMoved = [this, tag](Touch*, Event*) { calls.push_back(tag + ".moved"); };
    l->onTouchEnded = [this, tag](Touch*, Event*) { calls.push_back(tag + ".ended"); };
    l->onTouchCancelled = [this, tag](Touch*, Event*) { calls.push_back(tag + ".cancelled"); };
    return l;
  }

  // A null `parent` leaves the node outside the scene with its listener already attached, for the
  // test that adds the node afterwards. With the default flags the listener logs began only and
  // lets the touch pass on to the others.
  Node* nodeWithListener(Node* parent, int z, const std::string& tag, bool claims = false,
                         bool swallows = false) {
    Node* n = Layer::create();
    if (parent) parent->addChild(n, z);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener(tag, claims, swallows), n);
    return n;
  }

  // Runs one whole touch under a single id, so a listener that claims it logs began, moved and
  // ended, and one that declines logs began alone. The touch is over on return, which lets the
  // same id be used again.
  void tap(int id = 0) {
    dispatcher->handleTouchBegan(id, Vec2(100, 100));
    dispatcher->handleTouchMoved(id, Vec2(110, 100));
    dispatcher->handleTouchEnded(id, Vec2(120, 100));
  }

  Director* director = nullptr;
  EventDispatcher* dispatcher = nullptr;
  Scene* scene = nullptr;
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// --- Custom events -----------------------------------------------------------------------

TEST_F(EventDispatcherTest, CustomEventReachesFixedThenSceneGraphThenPositiveInPriorityOrder) {
  addCustom("e", "p5", 5);
  addCustom("e", "p-3", -3);
  // Registered without giving a priority, yet expected after the node's listener and just ahead of
  // "p1b", which comes later with priority 1: listeners of equal priority are called in the order
  // they were added.
  dispatcher->addCustomEventListener("e", [this](EventCustom* ev) {
    calls.push_back("p1a:" + std::string(static_cast<const char*>(ev->getUserData())));
  });
  addCustom("e", "p1b", 1);
  addCustom("e", "p-10", -10);
  addCustom("other", "other", 1);
  Node* node = Node::create();
  scene->addChild(node);
  dispatcher->addEventListenerWithSceneGraphPriority(
      EventListenerCustom::create("e",
                                  [this, node](EventCustom* ev) {
                                    calls.push_back(ev->getCurrentTarget() == node ? "node"
                                                                                   : "wrong");
                                  }),
      node);

  char payload[] = "data";
  dispatcher->dispatchCustomEvent("e", payload);
  EXPECT_EQ(calls, (Calls{"p-10", "p-3", "node", "p1a:data", "p1b", "p5"}));
  // Six are registered under "e": five with a number and the node's one. The listener for "other"
  // is not counted.
  EXPECT_EQ(dispatcher->getListenerCount("e"), 6u);
}

TEST_F(EventDispatcherTest, StopPropagationAndSetPriorityChangeWhoHearsTheEvent) {
  EventListenerCustom* late = addCustom("e", "late", 9);
  dispatcher->addEventListenerWithFixedPriority(
      EventListenerCustom::create("e",
                                  [this](EventCustom* ev) {
                                    calls.push_back("stopper");
                                    ev->stopPropagation();
                                  }),
      5);
  // At 9 "late" would come after the stopper at 5 and never be called. Moving it to -1 puts it in
  // front, so the test fails if a changed priority does not reorder listeners that are already
  // registered.
  dispatcher->setPriority(late, -1);
  dispatcher->dispatchCustomEvent("e");
  EXPECT_EQ(calls, (Calls{"late", "stopper"}));
}

TEST_F(EventDispatcherTest, RemovingByNameDropsEveryListenerOfThatNameOnly) {
  addCustom("a", "a1", 1);
  // One listener on each side of zero, so removal by name has to reach negative priorities as well
  // as positive ones.
  addCustom("a", "a2", -4);
  addCustom("b", "b", 1);
  dispatcher->removeCustomEventListeners("a");
  EXPECT_EQ(dispatcher->getListenerCount("a"), 0u);
  EXPECT_EQ(dispatcher->getListenerCount("b"), 1u);
  dispatcher->dispatchCustomEvent("a");
  dispatcher->dispatchCustomEvent("b");
  EXPECT_EQ(calls, (Calls{"b"}));
}

// Node listeners are called between the negative and the positive priorities, so 0 is not open to
// fixed ones. The refusal leaves nothing registered and writes exactly one log line that names the
// priority.
TEST_F(EventDispatcherTest, FixedPriorityZeroIsRefusedWithALogLine) {
  std::vector<std::string> lines;
  setLogSink([&lines](const std::string& line) { lines.push_back(line); });
  addCustom("e", "zero", 0);
  EXPECT_EQ(dispatcher->getListenerCount("e"), 0u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("priority 0"), std::string::npos);
}

// --- Changes during a dispatch -----------------------------------------------------------

TEST_F(EventDispatcherTest, ListenersRemovedDuringADispatchAreNotCalledAfterwards) {
  struct Case {
    const char* name;
    // Run by the second of listeners "1", "2", "3" (priorities 1, 2, 3).
    std::function<void(EventDispatcher*, std::vector<EventListenerCustom*>&)> action;
    Calls expected;
  };
  // The first listener has already run when the second acts, so "1" and "2" are in each expected
  // log. Only "3" varies: it must be missing when it was removed, and must not be skipped when
  // removing the second or the first shortens the list being walked.
  const std::vector<Case> cases = {
      {"itself",
       [](EventDispatcher* d, auto& ls) { d->removeEventListener(ls[1]); },
       {"1", "2", "3"}},
      {"a later one",
       [](EventDispatcher* d, auto& ls) { d->removeEventListener(ls[2]); },
       {"1", "2"}},
      {"an earlier one",
       [](EventDispatcher* d, auto& ls) { d->removeEventListener(ls[0]); },
       {"1", "2", "3"}},
      {"all of the name",
       [](EventDispatcher* d, auto&) { d->removeCustomEventListeners("e"); },
       {"1", "2"}},
      {"everything", [](EventDispatcher* d, auto&) { d->removeAllEventListeners(); }, {"1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    dispatcher->removeAllEventListeners();
    std::vector<EventListenerCustom*> ls;
    for (int i = 1; i <= 3; ++i) {
      std::string tag = std::to_string(i);
      // `ls` is captured by reference because it is still being filled; by the time of the
      // dispatch it holds all three listeners, so the second can reach the third.
      auto* l = EventListenerCustom::create("e", [this, tag, i, &ls, &c](EventCustom*) {
        calls.push_back(tag);
        if (i == 2) c.action(dispatcher, ls);
      });
      dispatcher->addEventListenerWithFixedPriority(l, i);
      ls.push_back(l);
    }
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, c.expected);
    // Lets go of the pool's hold on this case's listeners while `ls`, which their callbacks refer
    // to, still exists.
    AutoreleasePool::instance().drain();
  }
}

TEST_F(EventDispatcherTest, AListenerRemovingItselfLivesUntilTheDispatchEnds) {
  // The callback keeps a copy of `token`, so once the local one is reset the weak pointer tells
  // whether the callback still exists. It must be there right after the listener removes itself,
  // since its own code is still running, and gone once the dispatch has returned.
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> alive = token;
  EventListenerCustom* self = nullptr;
  bool aliveAfterRemoval = false;
  // `self` is captured by reference since it gets its value only when this call returns, after the
  // callback has been built.
  self = dispatcher->addCustomEventListener(
      "e", [this, token, alive, &self, &aliveAfterRemoval](EventCustom*) {
        dispatcher->removeEventListener(self);
        aliveAfterRemoval = !alive.expired() && *token == 0;
      });
  token.reset();
  AutoreleasePool::instance().drain();  // the dispatcher is now the only owner
  dispatcher->dispatchCustomEvent("e");
  EXPECT_TRUE(aliveAfterRemoval);
  EXPECT_TRUE(alive.expired());
}

// "new-late" at 5 sorts after the running listener and would be called at once if the dispatch
// walked the live list. `added` stops the second event from adding another pair, so that log holds
// three entries.
TEST_F(EventDispatcherTest, AListenerAddedDuringADispatchHearsOnlyTheNextEvent) {
  bool added = false;
  dispatcher->addCustomEventListener("e", [this, &added](EventCustom*) {
    calls.push_back("first");
    if (added) return;
    added = true;
    addCustom("e", "new-early", -5);
    addCustom("e", "new-late", 5);
  });
  dispatcher->dispatchCustomEvent("e");
  EXPECT_EQ(calls, (Calls{"first"}));
  calls.clear();
  dispatcher->dispatchCustomEvent("e");
  EXPECT_EQ(calls, (Calls{"new-early", "first", "new-late"}));
}

TEST_F(EventDispatcherTest, NestedDispatchesRunToCompletionInsideTheOuterOne) {
  int depth = 0;
  EventListenerCustom* outerLast = nullptr;
  dispatcher->addEventListenerWithFixedPriority(
      EventListenerCustom::create("e",
                                  [this, &depth](EventCustom*) {
                                    calls.push_back("A" + std::to_string(depth));
                                    // Only the outer call dispatches again; without this check the
                                    // listener would call itself without end.
                                    if (depth == 0) {
                                      ++depth;
                                      dispatcher->dispatchCustomEvent("e");
                                      dispatcher->dispatchCustomEvent("inner");
                                      --depth;
                                    }
                                  }),
      1);
  dispatcher->addEventListenerWithFixedPriority(
      EventListenerCustom::create(
          "e", [this, &depth](EventCustom*) { calls.push_back("B" + std::to_string(depth)); }),
      2);
  outerLast = addCustom("e", "C", 3);
  dispatcher->addCustomEventListener("inner", [this, &outerLast](EventCustom*) {
    calls.push_back("inner");
    // "C" has already run in the nested "e" but is still due in the outer one. Removing it from
    // the nested "inner" must reach the outer dispatch too, so "C" appears once and the outer one
    // ends with "B0".
    dispatcher->removeEventListener(outerLast);
  });
  dispatcher->dispatchCustomEvent("e");
  EXPECT_EQ(calls, (Calls{"A0", "A1", "B1", "C", "inner", "B0"}));
}

// --- Touches -----------------------------------------------------------------------------

TEST_F(EventDispatcherTest, OverlappingLayersShareOrSwallowATouch) {
  struct Case {
    const char* name;
    bool upperClaims, upperSwallows;
    Calls expected;
  };
  // Swallowing takes effect only together with a claim: in the last case the upper layer is set to
  // swallow but declines, and the lower one still gets the whole touch. When both claim, each
  // phase goes to the upper and then the lower before the next phase begins.
  const std::vector<Case> cases = {
      {"upper swallows", true, true, {"upper.began", "upper.moved", "upper.ended"}},
      {"upper shares",
       true,
       false,
       {"upper.began", "lower.began", "upper.moved", "lower.moved", "upper.ended", "lower.ended"}},
      {"upper declines", false, true, {"upper.began", "lower.began", "lower.moved", "lower.ended"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // Takes the previous case's layers off the scene, which is enough to silence their listeners
    // for this one.
    scene->removeAllChildren();
    // The upper layer registers first: only the draw order may put it on top.
    nodeWithListener(scene, 1, "upper", c.upperClaims, c.upperSwallows);
    nodeWithListener(scene, 0, "lower", true, false);
    tap();
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
  }
}

TEST_F(EventDispatcherTest, TouchOrderFollowsDrawOrderBetweenFixedPriorities) {
  dispatcher->addEventListenerWithFixedPriority(touchListener("fixed+1", false, false), 1);
  dispatcher->addEventListenerWithFixedPriority(touchListener("fixed-1", false, false), -1);
  // Drawing goes from back to front: A.below, A, A.above, B. Touches go the other way, so B comes
  // first and A's child with z -1 comes after A itself. No listener claims or swallows, so the one
  // began reaches all six.
  Node* a = nodeWithListener(scene, 0, "A");
  nodeWithListener(a, -1, "A.below");
  nodeWithListener(a, 1, "A.above");
  nodeWithListener(scene, 0, "B");  // same z as A, added later: drawn over A
  dispatcher->handleTouchBegan(3, Vec2(5, 5));
  EXPECT_EQ(calls, (Calls{"fixed-1.began", "B.began", "A.above.began", "A.began", "A.below.began",
                          "fixed+1.began"}));
}

TEST_F(EventDispatcherTest, SilentListenersGetNoTouch) {
  struct Case {
    const char* name;
    std::function<void(EventDispatcher*, Scene*, Node*, EventListener*)> silence;
  };
  const std::vector<Case> cases = {
      {"disabled listener", [](auto*, auto*, Node*, EventListener* l) { l->setEnabled(false); }},
      {"paused node", [](auto*, auto*, Node* n, auto*) { n->pause(); }},
      {"node removed from the scene",
       [](auto*, Scene* s, Node* n, auto*) { s->removeChild(n, false); }},
      {"node never in the scene", [](auto*, auto*, Node*, auto*) {}},
      {"dispatcher disabled",
       [](EventDispatcher* d, auto*, auto*, auto*) { d->setEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    scene->removeAllChildren();
    // Undoes what a case that disables the dispatcher leaves behind; otherwise the cases after it
    // would pass without testing anything.
    dispatcher->setEnabled(true);
    Node* node = Layer::create();
    // The test's own reference keeps the node valid when a case removes it from the scene or never
    // adds it; it is given back at the end of the loop.
    node->retain();
    if (std::string(c.name) != "node never in the scene") scene->addChild(node);
    auto* l = touchListener("n", true, false);
    dispatcher->addEventListenerWithSceneGraphPriority(l, node);
    // Runs after the listener is registered, so each change has to silence a listener the
    // dispatcher already knows. The listener claims, so any touch that got through would show in
    // `calls`.
    c.silence(dispatcher, scene, node, l);
    tap();
    EXPECT_EQ(calls, Calls{});
    node->release();
  }
  dispatcher->setEnabled(true);
}

TEST_F(EventDispatcherTest, ListenersComeBackWithTheirNode) {
  Node* node = nodeWithListener(nullptr, 0, "n", true);
  scene->addChild(node);  // entering resumes listeners added before
  tap();
  EXPECT_EQ(calls, (Calls{"n.began", "n.moved", "n.ended"}));
  calls.clear();
  node->pause();
  // Added while the node is paused: starts paused too.
  dispatcher->addEventListenerWithSceneGraphPriority(touchListener("m", true, false), node);
  tap();
  EXPECT_EQ(calls, Calls{});
  // Resuming wakes both the listener that was paused with the node and the one added during the
  // pause. They share a node, so they are called in the order they were added, and "n" claims
  // without swallowing, so "m" hears the touch too.
  node->resume();
  tap();
  EXPECT_EQ(calls, (Calls{"n.began", "m.began", "n.moved", "m.moved", "n.ended", "m.ended"}));
}

TEST_F(EventDispatcherTest, DestroyingANodeMidTouchRemovesItsListener) {
  Node* node = nodeWithListener(scene, 0, "n", true);
  nodeWithListener(scene, -1, "under", true);
  EXPECT_EQ(dispatcher->getListenerCount(EventListenerTouchOneByOne::LISTENER_ID), 2u);
  dispatcher->handleTouchBegan(0, Vec2(1, 1));
  node->removeFromParent();
  // The autorelease pool still holds the node after it leaves its parent; draining destroys it,
  // and its listener must go with it, which brings the count from 2 to 1.
  AutoreleasePool::instance().drain();
  EXPECT_EQ(dispatcher->getListenerCount(EventListenerTouchOneByOne::LISTENER_ID), 1u);
  // "n" had claimed this touch, yet gets no further phase, not even a cancel, while "under"
  // carries on with the same touch to its end.
  dispatcher->handleTouchMoved(0, Vec2(2, 2));
  dispatcher->handleTouchEnded(0, Vec2(3, 3));
  EXPECT_EQ(calls, (Calls{"n.began", "under.began", "under.moved", "under.ended"}));
}

TEST_F(EventDispatcherTest, ListenerRemovedWhileClaimingGetsNoLaterPhases) {
  auto* l = touchListener("n", true, false);
  // Replaces the recording callback with one that removes its own listener on the first move. The
  // second move and the end then find nobody, though the touch had been claimed.
  l->onTouchMoved = [this, l](Touch*, Event*) {
    calls.push_back("n.moved");
    dispatcher->removeEventListener(l);
  };
  Node* node = Layer::create();
  scene->addChild(node);
  dispatcher->addEventListenerWithSceneGraphPriority(l, node);
  dispatcher->handleTouchBegan(0, Vec2(1, 1));
  dispatcher->handleTouchMoved(0, Vec2(2, 2));
  dispatcher->handleTouchMoved(0, Vec2(3, 3));
  dispatcher->handleTouchEnded(0, Vec2(3, 3));
  EXPECT_EQ(calls, (Calls{"n.began", "n.moved"}));
}

TEST_F(EventDispatcherTest, TouchesAreIgnoredDuringATransition) {
  nodeWithListener(scene, 0, "old", true);
  director->replaceSceneWithFade(Scene::create(), 1.0f, Color3B::BLACK);
  // A tenth of a second into a one-second fade is well before the switch at half time, so the old
  // scene is still the running one and its silence comes from the transition, not from having
  // left.
  director->advance(0.1);
  ASSERT_TRUE(director->isInTransition());
  tap();
  EXPECT_EQ(calls, Calls{});
}

}  // namespace

namespace {

// The back key: the top-most screen that answers it first; one that handles it stops it, so
// nothing under it reacts; paused and disabled screens hear nothing.
TEST_F(EventDispatcherTest, BackKeyReachesTheTopMostAnsweringScreenOnly) {
  // A key release has no claim as a touch has: each listener in turn hears it until one stops the
  // event. `handles` decides whether this one does, and keys other than BACK are neither logged
  // nor stopped.
  auto answering = [this](Node* node, const std::string& tag, bool handles) {
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [this, tag, handles](EventKeyboard::KeyCode key, Event* event) {
      if (key != EventKeyboard::KeyCode::BACK) return;
      calls.push_back(tag);
      if (handles) event->stopPropagation();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, node);
    return l;
  };
  Node* menu = Layer::create();
  scene->addChild(menu, 0);
  Node* popUp = Layer::create();
  // The z of 5 counts only among the menu's children. As a child the pop-up is drawn over the menu
  // and so answers before it, but both lie under `passes`, which has z 10 in the scene.
  menu->addChild(popUp, 5);
  Node* passes = Layer::create();
  scene->addChild(passes, 10);
  answering(menu, "menu", true);
  EventListenerKeyboard* popUpListener = answering(popUp, "popUp", true);
  answering(passes, "hud", false);

  dispatcher->handleKeyReleased(EventKeyboard::KeyCode::BACK);
  EXPECT_EQ(calls, (std::vector<std::string>{"hud", "popUp"}));

  calls.clear();
  // With the pop-up's listener disabled the key must fall through to the menu rather than stop at
  // the pop-up.
  popUpListener->setEnabled(false);
  dispatcher->handleKeyReleased(EventKeyboard::KeyCode::BACK);
  EXPECT_EQ(calls, (std::vector<std::string>{"hud", "menu"}));

  calls.clear();
  // Enabled again, so that in the next step the pop-up is silent because it is paused and off the
  // scene, not because of the flag.
  popUpListener->setEnabled(true);
  dispatcher->pauseEventListenersForTarget(popUp);
  popUp->removeFromParent();
  dispatcher->handleKeyReleased(EventKeyboard::KeyCode::BACK);
  EXPECT_EQ(calls, (std::vector<std::string>{"hud", "menu"}));

  calls.clear();
  dispatcher->setEnabled(false);
  dispatcher->handleKeyReleased(EventKeyboard::KeyCode::BACK);
  EXPECT_TRUE(calls.empty());
  dispatcher->setEnabled(true);
}

}  // namespace
