// Menus driven through the dispatcher's platform touch entry: press and release on an item
// calls back once, anything else does not; disabled, hidden or stopped menus claim nothing;
// a claimed touch is swallowed; toggles switch; items show their state pictures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "floe/core/Director.h"
#include "floe/core/Layer.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"
#include "support/LogCapture.h"

namespace floe {
namespace {

// Item boxes, design coordinates (the menu sits at the origin).
const Vec2 kPlayAt(200, 300), kShopAt(420, 300);
// Positions are the centres of the items, so "play" covers x 150 to 250 and y 270 to 330, and
// "shop" covers x 370 to 470 at the same height.
const Size kItemSize(100, 60);
const Vec2 kInsidePlay(230, 320), kOtherInsidePlay(160, 280), kOutside(200, 500);

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorders are cleared here as well as created with the fixture, because one test calls
    // SetUp again for each of its cases.
    calls.clear();
    senders.clear();
    belowBegan = 0;
    d->reset();
    d->setFrameSize(640, 1136);
    d->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
    scene = Scene::create();
    d->runWithScene(scene);

    // A layer below the menu that claims every touch it is offered.
    below = Layer::create();
    scene->addChild(below);
    auto* listener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch. The counter thus shows which touches got past the menu, and
    // how often.
    listener->onTouchBegan = [this](Touch*, Event*) {
      ++belowBegan;
      return true;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

    // Added after the lower layer and so above it; it also gives the menu an ancestor that can be
    // hidden.
    holder = Layer::create();
    scene->addChild(holder);
    play = item("play", kPlayAt);
    shop = item("shop", kShopAt);
    // The argument list ends with nullptr, which marks its end.
    menu = Menu::create(play, shop, nullptr);
    // A new menu sits in the middle of the design area; moving it to the origin makes item
    // positions equal to scene coordinates.
    menu->setPosition(0, 0);
    holder->addChild(menu);
  }
  void TearDown() override { d->reset(); }

  // Each activation adds one entry to calls and one to senders, so a test sees which items fired,
  // how often and in which order. The name is captured by value because the parameter may refer to
  // a temporary.
  MenuItem* item(const std::string& name, const Vec2& at) {
    MenuItem* i = MenuItem::create([this, name](Ref* sender) {
      calls.push_back(name);
      senders.push_back(sender);
    });
    i->setName(name);
    i->setContentSize(kItemSize);
    i->setPosition(at);
    return i;
  }

  // These helpers use touch id 1 throughout, so one gesture is one finger; the second-finger test
  // passes id 2 itself.
  void began(const Vec2& p) { d->getEventDispatcher()->handleTouchBegan(1, p); }
  void moved(const Vec2& p) { d->getEventDispatcher()->handleTouchMoved(1, p); }
  void ended(const Vec2& p) { d->getEventDispatcher()->handleTouchEnded(1, p); }
  void tap(const Vec2& p) {
    began(p);
    ended(p);
  }

  Director* d = Director::getInstance();
  Scene* scene = nullptr;
  Layer* below = nullptr;
  Layer* holder = nullptr;
  Menu* menu = nullptr;
  MenuItem* play = nullptr;
  MenuItem* shop = nullptr;
  std::vector<std::string> calls;
  std::vector<Ref*> senders;
  int belowBegan = 0;
};

TEST_F(MenuTest, OnlyAReleaseOnThePressedItemCallsBack) {
  struct Gesture {
    const char* name;
    std::vector<std::pair<char, Vec2>> steps;  // b(egan), m(oved), e(nded)
    std::vector<std::string> calls;
  };
  // "play" expects a callback if the touch started on it and also ended on it; what happened in
  // between does not matter. The edge case presses one corner of the box and releases on the
  // opposite one, so the borders count as inside.
  const std::vector<Gesture> gestures = {
      {"press and release inside", {{'b', kInsidePlay}, {'e', kOtherInsidePlay}}, {"play"}},
      {"release outside", {{'b', kInsidePlay}, {'m', kOutside}, {'e', kOutside}}, {}},
      {"leave and come back",
       {{'b', kInsidePlay}, {'m', kOutside}, {'m', kInsidePlay}, {'e', kInsidePlay}},
       {"play"}},
      {"press outside, release inside", {{'b', kOutside}, {'e', kInsidePlay}}, {}},
      {"press one item, release on another", {{'b', kInsidePlay}, {'e', kShopAt}}, {}},
      {"edge of the box", {{'b', Vec2(150, 270)}, {'e', Vec2(250, 330)}}, {"play"}},
  };
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.name);
    calls.clear();
    for (const auto& [kind, at] : g.steps) {
      if (kind == 'b') began(at);
      if (kind == 'm') moved(at);
      if (kind == 'e') ended(at);
    }
    EXPECT_EQ(calls, g.calls);
    // Checked after each gesture, including those without a callback: a selected item left behind
    // would go on showing its pressed picture.
    EXPECT_FALSE(play->isSelected());
  }
  calls.clear();
  tap(kInsidePlay);
  // The callback gets the item itself, not the menu.
  ASSERT_EQ(senders.back(), play);
  EXPECT_EQ(calls, std::vector<std::string>{"play"});
}

TEST_F(MenuTest, PressedItemIsSelectedOnlyWhileTheTouchIsOnIt) {
  began(kInsidePlay);
  EXPECT_TRUE(play->isSelected());
  EXPECT_EQ(menu->getSelectedItem(), play);
  moved(kOutside);
  EXPECT_FALSE(play->isSelected());
  moved(kShopAt);
  EXPECT_FALSE(shop->isSelected()) << "only the pressed item is ever selected";
  moved(kInsidePlay);
  EXPECT_TRUE(play->isSelected());
  // A second finger meanwhile is not the menu's.
  d->getEventDispatcher()->handleTouchBegan(2, kShopAt);
  // The finger goes down and up on "shop" while the first still holds "play"; the list of calls
  // below would contain "shop" if the menu had taken it.
  d->getEventDispatcher()->handleTouchEnded(2, kShopAt);
  ended(kInsidePlay);
  EXPECT_EQ(calls, std::vector<std::string>{"play"});
}

TEST_F(MenuTest, DisabledHiddenOrStoppedMenusClaimNothing) {
  struct Case {
    const char* name;
    // The functions capture the fixture and read its members when called. They therefore act on
    // the menu that the latest SetUp made, not on the one that existed when the table was built.
    std::function<void()> apply;
  };
  const std::vector<Case> cases = {
      {"menu disabled", [this] { menu->setEnabled(false); }},
      {"menu invisible", [this] { menu->setVisible(false); }},
      {"ancestor invisible", [this] { holder->setVisible(false); }},
      {"item disabled", [this] { play->setEnabled(false); }},
      {"item invisible", [this] { play->setVisible(false); }},
      {"menu not in the scene", [this] { menu->removeFromParentAndCleanup(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the whole scene, so that a menu disabled or hidden by one case does not affect the
    // next.
    TearDown();
    SetUp();
    c.apply();
    tap(kInsidePlay);
    EXPECT_TRUE(calls.empty());
    // Exactly one: the menu did not claim the touch, and the layer below was offered it once.
    EXPECT_EQ(belowBegan, 1) << "the touch should reach the layer below";
  }
}

TEST_F(MenuTest, ClaimedTouchIsSwallowedAndMissesFallThrough) {
  tap(kInsidePlay);
  EXPECT_EQ(belowBegan, 0);
  EXPECT_EQ(calls.size(), 1u);
  // Nothing of the menu lies at this point, so the touch goes on to the layer below.
  tap(kOutside);
  EXPECT_EQ(belowBegan, 1);
  // Disabling mid-touch: the release activates nothing.
  began(kInsidePlay);
  menu->setEnabled(false);
  ended(kInsidePlay);
  // Still the one call from the first tap, although the press was on the item and so was the
  // release.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MenuTest, TopmostItemWinsWhereItemsOverlap) {
  // Shifted by 30, it covers x 180 to 280, so the tap at (230, 320) lies on both items.
  MenuItem* over = item("over", kPlayAt + Vec2(30, 0));
  menu->addChild(over, 5);
  tap(kInsidePlay);  // inside both
  EXPECT_EQ(calls, std::vector<std::string>{"over"});
  // Below "play" now, without being removed and added again: the hit order has to follow the
  // current z order.
  over->setLocalZOrder(-1);
  tap(kInsidePlay);
  EXPECT_EQ(calls, (std::vector<std::string>{"over", "play"}));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
  // The menu leaves the scene from within its own callback, while it is still handling the
  // release.
  play->setCallback([this](Ref*) {
    calls.push_back("play");
    menu->removeFromParent();
  });
  tap(kInsidePlay);
  EXPECT_EQ(calls, std::vector<std::string>{"play"});
  EXPECT_EQ(menu->getParent(), nullptr);
  tap(kInsidePlay);
  EXPECT_EQ(calls.size(), 1u);
  // Just the second tap gets here; the first was claimed by the menu, which was still in place
  // when it began.
  EXPECT_EQ(belowBegan, 1);
}

TEST_F(MenuTest, ToggleShowsTheNextItemOnEachActivation) {
  MenuItem* on = MenuItem::create();
  MenuItem* off = MenuItem::create();
  // Bare items have no picture to take a size from, and the toggle takes its own size from the
  // selected item.
  on->setContentSize(kItemSize);
  off->setContentSize(kItemSize);
  std::vector<unsigned> seen;
  MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
      [&](Ref* sender) {
        // Reads the index during the callback. The recorded 1 and then 0 show that the toggle
        // switches first and calls back afterwards.
        seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex());
      },
      on, off, nullptr);
  toggle->setPosition(320, 700);
  menu->addChild(toggle);
  EXPECT_EQ(toggle->getSelectedItem(), on);
  EXPECT_EQ(toggle->getContentSize(), kItemSize);
  tap(Vec2(320, 700));
  EXPECT_EQ(toggle->getSelectedIndex(), 1u);
  EXPECT_EQ(toggle->getSelectedItem(), off);
  EXPECT_EQ(off->getParent(), toggle);
  // Only the selected item is a child of the toggle. The other has no parent but must stay usable,
  // as the next tap brings it back.
  EXPECT_EQ(on->getParent(), nullptr);
  tap(Vec2(320, 700));
  // With two items the index wraps from 1 to 0.
  EXPECT_EQ(toggle->getSelectedIndex(), 0u);
  EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));
  toggle->setSelectedIndex(1);
  toggle->setSelectedIndex(7);  // ignored
  EXPECT_EQ(toggle->getSelectedIndex(), 1u);
  // Setting the index from code does not call back; the two entries are from the taps.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_STREQ(toggle->getTypeName(), "MenuItemToggle");
}

TEST_F(MenuTest, SpriteItemsShowTheirStatePicturesAndTakeATint) {
  // Forty by thirty pixels of four bytes, all opaque white.
  std::vector<uint8_t> px(40 * 30 * 4, 255);
  Texture2D* texture = Texture2D::createWithData(px.data(), 40, 30);
  Sprite* normal = Sprite::createWithTexture(texture);
  Sprite* pressed = Sprite::createWithTexture(texture);
  Sprite* disabled = Sprite::createWithTexture(texture);
  MenuItemSprite* button = MenuItemSprite::create(normal, pressed, disabled,
                                                  [this](Ref*) { calls.push_back("button"); });
  button->setPosition(320, 900);
  menu->addChild(button);
  EXPECT_EQ(button->getContentSize(), Size(40, 30));
  // Adds a letter for each visible picture, so a result of one letter also proves that the other
  // two are hidden.
  const auto shown = [&] {
    return std::string(normal->isVisible() ? "n" : "") + (pressed->isVisible() ? "s" : "") +
           (disabled->isVisible() ? "d" : "");
  };
  EXPECT_EQ(shown(), "n");
  began(Vec2(320, 900));
  EXPECT_EQ(shown(), "s");
  ended(Vec2(320, 900));
  EXPECT_EQ(shown(), "n");
  EXPECT_EQ(calls, std::vector<std::string>{"button"});
  button->setEnabled(false);
  EXPECT_EQ(shown(), "d");
  tap(Vec2(320, 900));
  // The count still stands at one, from the tap made before the button was disabled.
  EXPECT_EQ(calls.size(), 1u);
  button->setEnabled(true);
  button->setColor(Color3B(255, 0, 0));
  // The tint is set on the item and has to reach the picture it shows.
  EXPECT_EQ(normal->getDisplayedColor(), Color3B(255, 0, 0));
  EXPECT_EQ(menu->getChildByName("play"), play);  // the game finds buttons by name
}

TEST_F(MenuTest, ImageItemsLoadFilesOrFrameNames) {
  const std::string file = std::string(FLOE_NINESLICE_FIXTURES) + "/nine.png";
  // The atlas has to be loaded before the items are made, because "nine-frame" is looked up as a
  // frame name and is not a file path.
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      std::string(FLOE_NINESLICE_FIXTURES) + "/nine-atlas.plist"));
  MenuItemImage* image =
      MenuItemImage::create(file, "nine-frame", [this](Ref*) { calls.push_back("image"); });
  ASSERT_NE(image, nullptr);
  EXPECT_STREQ(image->getTypeName(), "MenuItemImage");
  // The size comes from the normal picture, here the file. The frame measures 104 by 80, so the
  // two sizes tell which source was used.
  EXPECT_EQ(image->getContentSize(), Size(96, 72));
  EXPECT_EQ(image->getResourceName(), file);
  EXPECT_EQ(image->getSelectedImage()->getResourceName(), "nine-frame");
  MenuItemImage* frames = MenuItemImage::createWithSpriteFrameName("nine-frame", "nine-frame");
  EXPECT_EQ(frames->getContentSize(), Size(104, 80));

  floe_test::LogCapture logs;
  MenuItemImage* missing = MenuItemImage::create("no/such/button.png", "");
  // A missing picture still gives an item, so a caller can go on adding it to a menu; the log line
  // names the file.
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(logs.contains("no/such/button.png"));
  missing->setPosition(kInsidePlay);
  // Placed on "play" and above it, so it would take the tap if it had any area.
  menu->addChild(missing, 10);
  tap(kInsidePlay);  // the empty item is never hit
  EXPECT_EQ(calls, std::vector<std::string>{"play"});
  // The frame cache outlives the test, so the frames are taken out again for the tests that
  // follow.
  SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(std::string(FLOE_NINESLICE_FIXTURES) +
                                                              "/nine-atlas.plist");
}

TEST_F(MenuTest, LabelItemsShowTheirTextAndAlignInAColumn) {
  MenuItemLabel* a = MenuItemLabel::create(
      Label::createWithTTF("Play", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 30));
  MenuItemLabel* b = MenuItemLabel::create(
      Label::createWithTTF("High scores", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 30));
  Menu* column = Menu::create(a, b, nullptr);
  scene->addChild(column);
  // The default place of a menu: the middle of the 640 by 1136 design area.
  EXPECT_EQ(column->getPosition(), Vec2(320, 568));
  EXPECT_EQ(a->getDisplayText(), "Play");
  EXPECT_GT(b->getContentSize().width, a->getContentSize().width);
  column->alignItemsVerticallyWithPadding(10);
  EXPECT_EQ(a->getPositionX(), 0.f);
  // Positions are centres, so the distance is half of each height plus the padding, with the first
  // item on top.
  EXPECT_NEAR(a->getPositionY() - b->getPositionY(),
              (a->getContentSize().height + b->getContentSize().height) / 2 + 10, 0.01f);
  a->setString("Play again");
  // New text has to resize the item too, or its touch area would still fit the old text.
  EXPECT_EQ(a->getContentSize(), static_cast<Label*>(a->getLabel())->getContentSize());
  a->setEnabled(false);
  EXPECT_EQ(a->getLabel()->getDisplayedColor(), a->getDisabledColor());
}

}  // namespace
}  // namespace floe
