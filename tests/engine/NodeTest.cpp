// The node tree: order, lookup, removal, opacity cascade, transforms, lifecycle, destruction hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "floe/base/AutoreleasePool.h"
#include "floe/core/Director.h"
#include "floe/core/Node.h"
#include "floe/core/Scene.h"

using namespace floe;

namespace {

// Each test gets a director that is already running an empty scene, so a node added to scene is
// running at once, while a node with no parent is not.
class NodeTest : public ::testing::Test {
 protected:
  // The director is shared by the whole process, so it is reset before as well as after a test.
  // The scene must be created after the reset, which might otherwise act on it.
  void SetUp() override {
    Director::getInstance()->reset();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
  }
  void TearDown() override { Director::getInstance()->reset(); }
  Scene* scene = nullptr;
};

TEST_F(NodeTest, ChildrenSortByZOrderWithTiesInInsertionOrder) {
  Node* parent = Node::create();
  std::vector<Node*> kids;
  int zs[] = {2, -1, 0, 2, -1, 0};
  for (int i = 0; i < 6; ++i) {
    Node* c = Node::create();
    c->setTag(i);
    parent->addChild(c, zs[i]);
  }
  // The tags hold the insertion order: z -1 belongs to tags 1 and 4, z 0 to 2 and 5, z 2 to 0 and
  // 3. Sorting by z alone with an unstable sort could swap the two nodes of a pair.
  parent->sortAllChildren();
  std::vector<int> tags;
  for (Node* c : parent->getChildren()) tags.push_back(c->getTag());
  EXPECT_EQ(tags, (std::vector<int>{1, 4, 2, 5, 0, 3}));
  // Reordering moves a node behind the others of its new z.
  parent->reorderChild(parent->getChildByTag(1), 0);
  // Tag 1 goes from z -1 to z 0 and lands after 2 and 5, which had that z before it, although it
  // was added to the parent earlier than both.
  parent->sortAllChildren();
  tags.clear();
  for (Node* c : parent->getChildren()) tags.push_back(c->getTag());
  EXPECT_EQ(tags, (std::vector<int>{4, 2, 5, 1, 0, 3}));
}

TEST_F(NodeTest, LookupAndRemovalByNameAndTag) {
  Node* a = Node::create();
  scene->addChild(a, 1, "a");
  Node* b = Node::create();
  scene->addChild(b, 1, 7);
  EXPECT_EQ(scene->getChildByName("a"), a);
  EXPECT_EQ(scene->getChildByTag(7), b);
  EXPECT_EQ(scene->getChildByName("missing"), nullptr);
  scene->removeChildByName("a");
  scene->removeChildByTag(7);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  scene->removeChildByName("a");  // absent: nothing happens
}

TEST_F(NodeTest, RunningStateFollowsTheSceneAndRemovalReleases) {
  Node* n = Node::create();
  Node* child = Node::create();
  n->addChild(child);
  EXPECT_FALSE(n->isRunning());
  scene->addChild(n);
  EXPECT_TRUE(n->isRunning());
  EXPECT_TRUE(child->isRunning());

  bool destroyed = false;
  // The observer hears of every dying node, so it picks out the child by comparing pointers and
  // never reads through them.
  int id = Node::addDestructionObserver([&](Node* dead) {
    if (dead == child) destroyed = true;
  });
  // The pool still holds references from create(). Without this drain the child would outlive
  // removeFromParent() and the check below would fail.
  AutoreleasePool::instance().drain();
  n->removeFromParent();
  EXPECT_TRUE(destroyed);  // the tree held the last references
  Node::removeDestructionObserver(id);
}

TEST_F(NodeTest, DestructionObserversAreToldAsTheyStoodWhenTheNodeWentEvenFromEachOther) {
  // While told of one node, an observer removes itself, adds another and destroys a second
  // node: every observer there at the start is told of the first node once, the added one
  // only of later nodes, and the second node is told in full inside the first's notice.
  Node* first = Node::create();
  first->retain();
  Node* second = Node::create();
  second->retain();
  AutoreleasePool::instance().drain();  // the retains are the last references
  std::vector<std::string> told;
  int added = -1;
  int self = -1;
  self = Node::addDestructionObserver([&](Node* dead) {
    if (dead != first) return;
    told.push_back("self first");
    Node::removeDestructionObserver(self);
    added = Node::addDestructionObserver([&](Node* n) {
      told.push_back(n == first ? "added first" : n == second ? "added second" : "added other");
    });
    second->release();
  });
  const int watcher = Node::addDestructionObserver([&](Node* dead) {
    if (dead == first || dead == second)
      told.push_back(dead == first ? "watcher first" : "watcher second");
  });
  first->release();
  EXPECT_EQ(told, (std::vector<std::string>{"self first", "watcher second", "added second",
                                            "watcher first"}));
  Node::removeDestructionObserver(watcher);
  Node::removeDestructionObserver(added);
}

TEST_F(NodeTest, CascadingOpacityReachesChildrenOnlyWhenEnabled) {
  Node* layer = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  layer->addChild(child);
  child->addChild(grandchild);
  scene->addChild(layer);
  layer->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
  // Switching the cascade on passes down the opacity set earlier; no second setOpacity() is
  // needed.
  layer->setCascadeOpacityEnabled(true);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // child does not cascade
  child->setCascadeOpacityEnabled(true);
  child->setOpacity(128);
  // Opacities multiply down the tree: 128 · 128 / 255 = 64.25, shown as 64.
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
  layer->setOpacity(0);
  EXPECT_EQ(child->getDisplayedOpacity(), 0);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
}

TEST_F(NodeTest, TransformsAnchorScaleAndRotation) {
  Node* parent = Node::create();
  parent->setPosition(100, 200);
  parent->setScale(2.f);
  scene->addChild(parent);
  Node* n = Node::create();
  n->setContentSize(Size(90, 90));
  n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  n->setPosition(45, 45);
  parent->addChild(n);
  Rect box = n->getBoundingBox();
  // The box is in the parent's coordinates: a 90 x 90 node centred on (45,45) starts at (0,0), and
  // the parent's scale of 2 plays no part.
  EXPECT_TRUE(box.origin.equals(Vec2(0, 0)));
  EXPECT_TRUE(box.size.equals(Size(90, 90)));
  // World: parent at (100,200) scaled 2: the node's corner (90,90) is at (280,380).
  EXPECT_TRUE(n->convertToWorldSpace(Vec2(90, 90)).equals(Vec2(280, 380)));
  EXPECT_TRUE(n->convertToNodeSpace(Vec2(280, 380)).equals(Vec2(90, 90), 1e-3f));
  // The AR variants measure from the anchor, here at 100 + 2·45 = 190 and 200 + 2·45 = 290 in the
  // world.
  EXPECT_TRUE(n->convertToNodeSpaceAR(Vec2(190, 290)).equals(Vec2(0, 0), 1e-3f));
  // Rotation is clockwise: 90° turns +x into -y.
  n->setRotation(90.f);
  Vec2 p = n->convertToWorldSpaceAR(Vec2(10, 0));
  // From the anchor at (190,290), the offset (10,0) doubles to 20 units and points down after the
  // turn, hence y = 270.
  EXPECT_TRUE(p.equals(Vec2(190, 270), 1e-3f));
}

TEST_F(NodeTest, AutoreleasedObjectsDieAtTheEndOfTheFrameUnlessRetained) {
  bool aDead = false, bDead = false;
  Node* a = Node::create();
  Node* b = Node::create();
  b->retain();
  int id = Node::addDestructionObserver([&](Node* n) {
    if (n == a) aDead = true;
    if (n == b) bDead = true;
  });
  // One frame drops the references held by the pool: a has no other and dies, b lives on the one
  // retained above.
  Director::getInstance()->advance(1.0 / 60.0);
  EXPECT_TRUE(aDead);
  EXPECT_FALSE(bDead);
  b->release();
  EXPECT_TRUE(bDead);
  // The observer captures locals by reference, so it must be gone before they are.
  Node::removeDestructionObserver(id);
}

}  // namespace
