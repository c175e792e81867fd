// Widget and button touches through the dispatcher: which touch events a press produces,
// what disables a widget, swallowing, the pressed / disabled looks and the tint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/nodes/Label.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"
#include "floe/ui/Button.h"

using namespace floe;
using floe::ui::Button;
using floe::ui::Widget;
using T = Widget::TouchEventType;

namespace {

// Puts one widget into a scene and records what its callbacks report, next to a listener that
// counts the touches the widget let through. Tests send touches with the scene's helpers and
// compare the recorded sequence.
class WidgetTest : public testing_support::WidgetScene {
 protected:
  void SetUp() override {
    WidgetScene::SetUp();
    parent = Node::create();
    scene->addChild(parent);
    widget = Widget::create();
    widget->setContentSize(Size(100.f, 100.f));
    widget->setPosition(200.f, 200.f);  // box 150..250 on both axes
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([this](Ref*, T t) { seen.push_back(t); });
    widget->addClickEventListener([this](Ref*) { ++clicks; });
    parent->addChild(widget);

    // Under the widget: hears the touches the widget does not take.
    below = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, as a real listener would; the counter rises once per touch
    // that gets this far.
    below->onTouchBegan = [this](Touch*, Event*) {
      ++belowBegan;
      return true;
    };
    dispatcher->addEventListenerWithFixedPriority(below, 10);
  }

  Node* parent = nullptr;
  Widget* widget = nullptr;
  EventListenerTouchOneByOne* below = nullptr;
  // Filled by the callbacks and fresh for each test, but not for each row of a table, so loops
  // over cases have to clear it themselves.
  std::vector<T> seen;
  int clicks = 0;
  int belowBegan = 0;
};

TEST_F(WidgetTest, PressesEndOnlyWhenReleasedInside) {
  // The first point is the centre of the widget's box, the second lies well beyond its edge at
  // 250.
  const Vec2 in(200.f, 200.f), out(400.f, 400.f);
  struct Case {
    const char* name;
    std::function<void()> press;
    std::vector<T> expected;
    int clicks;
  };
  // Leaving the box does not end a press: MOVED keeps arriving outside, one per step, so the drag
  // in 2 steps gives two. Only the release point decides between ENDED with a click and CANCELED
  // without one.
  const std::vector<Case> cases = {
      {"tap inside", [&] { tap(in); }, {T::BEGAN, T::ENDED}, 1},
      {"released outside",
       [&] { drag(in, out, 2); },
       {T::BEGAN, T::MOVED, T::MOVED, T::CANCELED},
       0},
      {"out and back in",
       [&] {
         // Two slides of one step each give two MOVED events, and because the release is back
         // inside, the press still counts as a click.
         down(in);
         slide(in, out, 1);
         slide(out, in, 1);
         up(in);
       },
       {T::BEGAN, T::MOVED, T::MOVED, T::ENDED},
       1},
      {"cancelled by the platform",
       [&] {
         down(in);
         // The position is inside the widget, yet there is no click: a cancelled touch never ends
         // as a press, wherever it is.
         dispatcher->handleTouchCancelled(0, in);
       },
       {T::BEGAN, T::CANCELED},
       0},
      {"begun outside", [&] { tap(out); }, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    clicks = 0;
    c.press();
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(clicks, c.clicks);
    // Checked after every kind of ending, since a highlight left over would make the widget look
    // pressed with no finger on it.
    EXPECT_FALSE(widget->isHighlighted());
  }
}

TEST_F(WidgetTest, AnUnavailableWidgetLetsTheTouchThrough) {
  struct Case {
    const char* name;
    std::function<void()> makeUnavailable;
  };
  const std::vector<Case> cases = {
      {"disabled", [this] { widget->setEnabled(false); }},
      {"touch disabled", [this] { widget->setTouchEnabled(false); }},
      {"hidden parent", [this] { parent->setVisible(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three switches are turned on again before each case, so exactly one reason makes the
    // widget unavailable.
    widget->setEnabled(true);
    widget->setTouchEnabled(true);
    parent->setVisible(true);
    c.makeUnavailable();
    seen.clear();
    belowBegan = 0;
    tap(Vec2(200.f, 200.f));
    EXPECT_TRUE(seen.empty());
    // Not reset in the loop, as no case may add a click.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(belowBegan, 1);
  }
}

TEST_F(WidgetTest, DisablingDuringAPressCancelsIt) {
  down(Vec2(200.f, 200.f));
  widget->setEnabled(false);
  // Gives the widget a frame to notice that it was disabled. The test accepts a cancel either at
  // once or in this frame, but the release afterwards must add neither ENDED nor a click.
  frames(1);
  up(Vec2(200.f, 200.f));
  EXPECT_EQ(seen, (std::vector<T>{T::BEGAN, T::CANCELED}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, ATouchWhoseEndWentUnheardDoesNotLockTheWidget) {
  down(Vec2(200.f, 200.f));
  // With the dispatcher off, the release is lost and the widget is left with an open press.
  dispatcher->setEnabled(false);
  up(Vec2(200.f, 200.f));
  dispatcher->setEnabled(true);
  tap(Vec2(200.f, 200.f));
  // The lost press is closed with CANCELED before the new one begins, so events stay paired and
  // only the second press clicks.
  EXPECT_EQ(seen, (std::vector<T>{T::BEGAN, T::CANCELED, T::BEGAN, T::ENDED}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, SwallowingDecidesWhetherListenersBelowHearAClaimedTouch) {
  tap(Vec2(200.f, 200.f));
  EXPECT_EQ(belowBegan, 0);
  widget->setSwallowTouches(false);
  tap(Vec2(200.f, 200.f));
  // The first tap was swallowed and the second passed on, so the count is 1. Both still click the
  // widget: swallowing affects only the listeners behind it.
  EXPECT_EQ(belowBegan, 1);
  EXPECT_EQ(clicks, 2);
}

// Builds its pictures in memory and registers them by name, so the tests need no image files. The
// three sizes differ, so a button sized from the wrong picture would be noticed.
class ButtonTest : public testing_support::WidgetScene {
 protected:
  void SetUp() override {
    WidgetScene::SetUp();
    addFrame("btn_normal.png", 100, 50);
    addFrame("btn_pressed.png", 90, 40);
    addFrame("btn_disabled.png", 80, 30);
  }
  void TearDown() override {
    // The frame cache is shared by the whole process, so the names are taken out again before the
    // scene goes.
    for (const char* n : {"btn_normal.png", "btn_pressed.png", "btn_disabled.png"})
      SpriteFrameCache::getInstance()->removeSpriteFrameByName(n);
    WidgetScene::TearDown();
  }
  static void addFrame(const std::string& name, int w, int h) {
    // Four bytes per pixel, all 255, make an opaque white picture; 100 by 50 needs 20000 bytes.
    std::vector<uint8_t> pixels(size_t(w * h * 4), 255);
    Texture2D* texture = Texture2D::createWithData(pixels.data(), w, h);
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(0.f, 0.f, float(w), float(h))), name);
  }
  // Every button is put at the same point, which is where the tests aim their touches.
  Button* place(Button* b) {
    b->setPosition(320.f, 500.f);
    scene->addChild(b);
    return b;
  }
};

TEST_F(ButtonTest, ShowsThePictureOfItsState) {
  Button* b = place(Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png",
                                   Widget::TextureResType::PLIST));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getContentSize(), Size(100.f, 50.f));
  EXPECT_TRUE(b->isTouchEnabled());
  EXPECT_EQ(b->getResourceName(), "btn_normal.png");
  down(Vec2(320.f, 500.f));
  // The resource name follows the picture on show, not the first name given to create, so it
  // changes with press and release.
  EXPECT_EQ(b->getResourceName(), "btn_pressed.png");
  EXPECT_FALSE(b->getRendererNormal()->isVisible());
  up(Vec2(320.f, 500.f));
  EXPECT_EQ(b->getResourceName(), "btn_normal.png");
  b->setEnabled(false);
  EXPECT_EQ(b->getResourceName(), "btn_disabled.png");
  // Enabled again first, so the disabled picture in the last check comes from setBright alone.
  b->setEnabled(true);
  b->setBright(false);
  EXPECT_EQ(b->getResourceName(), "btn_disabled.png");
}

TEST_F(ButtonTest, WithoutAPressedPictureTheNormalOneZoomsWhilePressed) {
  Button* b = place(Button::create("btn_normal.png", "", "", Widget::TextureResType::PLIST));
  down(Vec2(320.f, 500.f));
  // The zoom is applied to the picture's node, and the release has to bring it back to exactly 1.
  EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.1f);
  EXPECT_TRUE(b->getRendererNormal()->isVisible());
  up(Vec2(320.f, 500.f));
  EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.f);
}

TEST_F(ButtonTest, TintColoursThePictureNotTheTitle) {
  // The pressed picture is given too, although it is the same one, so that a second renderer
  // exists whose tint can be checked.
  Button* b = place(Button::create("btn_normal.png", "btn_normal.png", "",
                                   Widget::TextureResType::PLIST));
  b->setTitleText("VS");
  b->setTitleColor(Color3B(250, 249, 231));
  b->setColor(Color3B(254, 89, 147));
  EXPECT_EQ(b->getRendererNormal()->getDisplayedColor(), Color3B(254, 89, 147));
  EXPECT_EQ(b->getRendererClicked()->getDisplayedColor(), Color3B(254, 89, 147));
  ASSERT_NE(b->getTitleLabel(), nullptr);
  // The label's displayed colour stays white, so the tint is not multiplied into the title. The
  // title's own colour is kept apart as the text colour, with an alpha of 255 added.
  EXPECT_EQ(b->getTitleLabel()->getDisplayedColor(), Color3B::WHITE);
  EXPECT_EQ(b->getTitleLabel()->getTextColor(), Color4B(250, 249, 231, 255));
  EXPECT_EQ(b->getDisplayText(), "VS");
  // Half of the 100 by 50 picture, which centres the title on the button.
  EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(50.f, 25.f));
}

TEST_F(ButtonTest, AMissingPictureIsLeftOutWithoutACrash) {
  Button* b = place(Button::create("no_such_frame.png", "", "", Widget::TextureResType::PLIST));
  ASSERT_NE(b, nullptr);
  // The button itself is still created, so code that asks for this renderer has to allow for null.
  EXPECT_EQ(b->getRendererNormal(), nullptr);
  tap(Vec2(320.f, 500.f));  // zero size: nothing to hit, nothing to crash
}

}  // namespace
