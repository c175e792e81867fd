// Counted overlays per node, and the two overlay layers' touch blocking.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "floe/core/Layer.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "screens/GKNoTouchLayer.h"
#include "screens/GKWaitLayer.h"
#include "shell/GKGameHelper.h"

namespace {

// Judges overlays by whether a simulated touch still gets through to the screen underneath. SetUp
// runs a scene with one screen layer and a listener on it that counts touches; touchReachesScreen
// sends a touch and looks for a rise in that count. The first two tests add and remove overlays
// through the helper, which counts requests per node; the third switches the two layers by hand.
// The last one reads the helper's counts after a node was destroyed with overlays still on it.
class GKOverlayTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    scene_ = floe::Scene::create();
    screen_ = floe::Layer::create();
    scene_->addChild(screen_);
    // A listener under everything, as a screen's own buttons would be.
    auto* below = floe::EventListenerTouchOneByOne::create();
    // Counts in the began phase only, so one began/ended pair adds exactly one.
    below->onTouchBegan = [this](floe::Touch*, floe::Event*) {
      ++touchesBelow_;
      return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(below, screen_);
    floe::Director::getInstance()->runWithScene(scene_);
  }
  floe::EventDispatcher* dispatcher() {
    return floe::Director::getInstance()->getEventDispatcher();
  }
  // True when a touch reached the screen's own listener.
  bool touchReachesScreen() {
    // Compared with the count before the touch, not with zero, so a test can ask repeatedly. The
    // ended event finishes touch 1 before a later call begins it again.
    const int before = touchesBelow_;
    dispatcher()->handleTouchBegan(1, floe::Vec2(320, 568));
    dispatcher()->handleTouchEnded(1, floe::Vec2(320, 568));
    return touchesBelow_ > before;
  }
  GKGameHelper* helper() { return GKGameHelper::GetInstance(); }

  floe::Scene* scene_ = nullptr;
  floe::Layer* screen_ = nullptr;
  int touchesBelow_ = 0;
};

TEST_F(GKOverlayTest, WaitOverlayStaysUntilEveryRequestHasRemovedIt) {
  // Shows the listener works before an overlay exists; otherwise the blocked results below would
  // prove nothing.
  ASSERT_TRUE(touchReachesScreen());
  helper()->addWaitLayerNode(screen_, 100);
  helper()->addWaitLayerNode(screen_, 100);
  auto* wait = screen_->getChildByName<GKWaitLayer*>("GKWaitingLayer");
  ASSERT_NE(wait, nullptr);
  EXPECT_TRUE(wait->isVisible());
  EXPECT_EQ(wait->getLocalZOrder(), 100);
  // Two requests share one child: the count is 2, but a second overlay is not added.
  EXPECT_EQ(screen_->getChildrenCount(), 1u);
  EXPECT_FALSE(touchReachesScreen());

  helper()->deleteWaitLayerNode(screen_);
  EXPECT_NE(screen_->getChildByName("GKWaitingLayer"), nullptr);
  EXPECT_FALSE(touchReachesScreen());
  helper()->deleteWaitLayerNode(screen_);
  EXPECT_EQ(screen_->getChildByName("GKWaitingLayer"), nullptr);
  EXPECT_TRUE(touchReachesScreen());
  helper()->deleteWaitLayerNode(screen_);  // without entry: nothing
  // The surplus delete must not take the count to -1, or the next add would only bring it back to
  // 0.
  EXPECT_EQ(helper()->getWaitCount(screen_), 0);
}

TEST_F(GKOverlayTest, NoTouchOverlayIsInvisibleYetBlocks) {
  helper()->addNoTouchLayer(screen_, 5);
  helper()->addNoTouchLayer(screen_, 5);
  auto* layer = screen_->getChildByName<GKNoTouchLayer*>("GKNoTouchLayer");
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_FALSE(touchReachesScreen());
  helper()->deleteNoTouchLayer(screen_);
  // One of the two requests is still open here, so the block must hold.
  EXPECT_FALSE(touchReachesScreen());
  helper()->deleteNoTouchLayer(screen_);
  EXPECT_EQ(screen_->getChildByName("GKNoTouchLayer"), nullptr);
  EXPECT_TRUE(touchReachesScreen());
}

TEST_F(GKOverlayTest, LayersBlockOnlyWhileTheirListenerIsOn) {
  GKNoTouchLayer* noTouch = GKNoTouchLayer::create();
  screen_->addChild(noTouch, 10);
  EXPECT_TRUE(touchReachesScreen());  // create() alone lets touches through
  noTouch->enableTouch();
  EXPECT_FALSE(touchReachesScreen());
  noTouch->disEnableTouch();
  EXPECT_TRUE(touchReachesScreen());
  // Taken away before the wait layer is tried, so the results below depend on that layer alone.
  noTouch->removeFromParent();

  GKWaitLayer* wait = GKWaitLayer::create();
  screen_->addChild(wait, 10);
  EXPECT_FALSE(wait->isVisible());
  EXPECT_TRUE(touchReachesScreen());
  wait->showSelf();
  EXPECT_TRUE(wait->isVisible());
  EXPECT_FALSE(touchReachesScreen());
  wait->hideSelf();
  EXPECT_TRUE(touchReachesScreen());
  EXPECT_FALSE(wait->getChildren().empty()) << "the loading animation";
}

TEST_F(GKOverlayTest, ANodeDestroyedWithOverlaysLeavesNoCountBehind) {
  floe::Layer* doomed = floe::Layer::create();
  screen_->addChild(doomed);
  helper()->addWaitLayerNode(doomed, 100);
  helper()->addWaitLayerNode(doomed, 100);
  helper()->addNoTouchLayer(doomed, 100);
  ASSERT_EQ(helper()->getWaitCount(doomed), 2);
  // Kept only as a lookup key for the counts; it is not dereferenced once the node is gone.
  const floe::Node* address = doomed;
  doomed->removeFromParent();
  floe::Director::getInstance()->advance(1.0 / 60);  // the autorelease pool lets it go
  // A leftover count of 2 could be inherited by a new node at the same address: its first add
  // would make 3, and its single delete would leave the overlay up.
  EXPECT_EQ(helper()->getWaitCount(address), 0);
  EXPECT_EQ(helper()->getNoTouchCount(address), 0);

  // Whatever node comes next, at that address or not, starts from zero.
  floe::Layer* next = floe::Layer::create();
  screen_->addChild(next);
  helper()->addWaitLayerNode(next, 100);
  EXPECT_EQ(helper()->getWaitCount(next), 1);
  helper()->deleteWaitLayerNode(next);
  EXPECT_EQ(next->getChildByName("GKWaitingLayer"), nullptr);
}

}  // namespace
