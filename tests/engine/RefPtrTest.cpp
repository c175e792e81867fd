// Owning and weak references to Ref objects, and posts bound to a node's lifetime.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "floe/base/AutoreleasePool.h"
#include "floe/base/RefPtr.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/core/Node.h"
#include "floe/core/Scene.h"
#include "floe/core/Scheduler.h"
#include "support/TestLabels.h"

using namespace floe;

namespace {

// Counts its destructions so a test sees exactly when the last owner let go.
class Counted : public Ref {
 public:
  // The counter is borrowed and written in the destructor, so it must outlive the object. The
  // tests declare it before their RefPtr, and locals go in reverse order.
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}
  ~Counted() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

// A fresh object whose creator's reference is handed to the caller's RefPtr.
RefPtr<Counted> adopt(int* destroyed) {
  // A new object starts with the creator's one reference. The RefPtr raises the count to 2 and the
  // release brings it back to 1; releasing before p exists would destroy the object.
  auto* raw = new Counted(destroyed);
  RefPtr<Counted> p(raw);
  raw->release();
  return p;
}

TEST(RefPtrTest, LastOwnerGoneDestroysTheObject) {
  int destroyed = 0;
  {
    RefPtr<Counted> a = adopt(&destroyed);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    {
      RefPtr<Counted> b = a;
      EXPECT_EQ(a->getReferenceCount(), 2u);
      // A move hands the reference over, so the count stays at 2 where a copy would make it 3, and
      // the emptied b has nothing to give back.
      RefPtr<Counted> c = std::move(b);
      EXPECT_EQ(a->getReferenceCount(), 2u);
      EXPECT_EQ(b.get(), nullptr);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(a->getReferenceCount(), 1u);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(RefPtrTest, ResetAndAssignmentReleaseTheOldObjectOnce) {
  int first = 0, second = 0;
  RefPtr<Counted> p = adopt(&first);
  RefPtr<Counted> other = adopt(&second);
  p = other;
  EXPECT_EQ(first, 1);
  EXPECT_EQ(other->getReferenceCount(), 2u);
  RefPtr<Counted>& same = p;
  p = same;  // self-assignment keeps the object
  // Resetting to the pointer already held must not drop the reference before taking it again. The
  // count of 2 below is p and other, as before.
  p.reset(p.get());
  EXPECT_EQ(second, 0);
  EXPECT_EQ(other->getReferenceCount(), 2u);
  other = nullptr;
  EXPECT_EQ(second, 0);
  p.reset();
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(p);
}

TEST(RefPtrTest, KeepsAnAutoreleasedObjectPastTheDrain) {
  Node* node = Node::create();
  RefPtr<Node> held = node;
  // The pool gives up the reference that create left with it, so the count falls from 2 to the one
  // that held owns.
  AutoreleasePool::instance().drain();
  EXPECT_EQ(held->getReferenceCount(), 1u);
  RefPtr<Ref> base = held;  // derived to base shares the object
  EXPECT_EQ(held->getReferenceCount(), 2u);
}

TEST_LABELS(WeakRefTest, threading);

TEST(WeakRefTest, ReadsNullOnceTheObjectIsDestroyed) {
  int destroyed = 0;
  RefPtr<Counted> owner = adopt(&destroyed);
  WeakRef<Counted> weak(owner.get());
  WeakRef<Counted> copy = weak;
  EXPECT_EQ(weak.get(), owner.get());
  EXPECT_EQ(owner->getReferenceCount(), 1u);  // weak references do not own
  owner.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(copy.get(), nullptr);
  EXPECT_FALSE(WeakRef<Counted>());
}

TEST(WeakRefTest, OutlivedByItsObjectLeavesItIntact) {
  int destroyed = 0;
  RefPtr<Counted> owner = adopt(&destroyed);
  { WeakRef<Counted> weak(owner.get()); }
  WeakRef<Counted> later(owner.get());
  EXPECT_EQ(later.get(), owner.get());
  EXPECT_EQ(destroyed, 0);
}

TEST(WeakRefTest, CopiesMadeAndDroppedOnOtherThreads) {
  int destroyed = 0;
  RefPtr<Counted> owner = adopt(&destroyed);
  WeakRef<Counted> weak(owner.get());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread captures its own weak reference by value, made before owner is reset. The loops
    // may then run before, during or after the destruction, so copying must work in all three
    // states.
    threads.emplace_back([weak] {
      for (int i = 0; i < 1000; ++i) {
        WeakRef<Counted> copy = weak;
        (void)copy;
      }
    });
  }
  owner.reset();
  // A joinable std::thread ends the program when destroyed, so all are joined before the vector
  // goes.
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(weak.expired());
}

TEST_LABELS(NodePostTest, threading);

class NodePostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director = Director::getInstance();
    // The director is one instance shared by all tests, so whatever an earlier test left in it is
    // cleared first.
    director->reset();
    scene = Scene::create();
    director->runWithScene(scene);
  }
  void TearDown() override { director->reset(); }

  Director* director = nullptr;
  Scene* scene = nullptr;
};

TEST_F(NodePostTest, PostRunsOnTheNextFrameWhileTheNodeLives) {
  Node* node = Node::create();
  scene->addChild(node);
  int runs = 0;
  node->postToMainThread([&runs] { ++runs; });
  EXPECT_EQ(runs, 0);
  director->getScheduler()->runFunctionsQueuedForMainThread();
  EXPECT_EQ(runs, 1);
}

TEST_F(NodePostTest, PostToADestroyedNodeIsDropped) {
  Node* node = Node::create();
  scene->addChild(node);
  int runs = 0;
  // Posted from another thread, as a host answer is.
  std::thread([node, &runs] { node->postToMainThread([&runs] { ++runs; }); }).join();
  // Taken while node is still valid; after the drain the raw pointer may no longer be used.
  WeakRef<Node> weak(node);
  node->removeFromParent();
  // Removal drops the tree's reference, but the one from create stays in the pool until this
  // drain.
  AutoreleasePool::instance().drain();
  ASSERT_TRUE(weak.expired());
  director->getScheduler()->runFunctionsQueuedForMainThread();
  EXPECT_EQ(runs, 0);
  // The dropped post also leaves the queue; it does not wait there for a node that will never
  // return.
  EXPECT_EQ(director->getScheduler()->pendingMainThreadFunctions(), 0u);
}

}  // namespace
