// The first-play tutorial: five pictures of the game that the player swipes through, page dots,
// and the start button on the last page that replaces the tutorial by the first real game.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "game/GKGameLayer.h"
#include "game/GKGameScene.h"
#include "game/GKNodeAction.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"

namespace {

// Builds the tutorial as one wide strip of pages and slides that strip under the screen.
// addGuideBase() lays the backdrop and dots, then the strip, then the touch listener, which needs
// the strip to exist. While a finger is down the strip follows it; on release the listener settles
// _guidePage and onStopMove() brings that page to the centre and recolours the dots. Pages and
// dots are found again by their numbered names, so the names given at creation and those used in
// the lookup must agree. The start button on the last page leads to afterGuideFinished(), which
// records the end of the tutorial and switches scenes.
constexpr char kGuideAtlas[] = "GameScene/GuideImage";
constexpr int kPages = 5;
constexpr float kPageWidth = 536.f;
constexpr float kPageHeight = 933.f;
constexpr float kPageY = 580.f;
constexpr float kDotY = 60.f;
constexpr float kRightColumnX = 457.f;  // the column of candidates on the page's right
constexpr float kFrameInset = 12.f;     // the inner frame's margin inside the page
constexpr float kStartMargin = 12.f;
// A swipe must be longer than this to turn the page: 50 stays, 51 turns.
constexpr int kTurnDistance = 50;
constexpr float kSettleTime = 0.1f;

// Where a page's text picture goes, in the page's own coordinates. The Chinese and the other
// pictures have separate places; on the first page they are at heights 639 and 664.
struct PageText {
  float xChinese, yChinese, xOther, yOther;
};
constexpr PageText kTexts[kPages] = {
    {208, 639, 208, 664}, {267, 471, 248, 474}, {208, 799, 208, 774}, {235, 699, 224, 699}, {208, 708, 208, 708},
};

// A name longer than 31 characters would be cut off, so patterns must stay short.
std::string numbered(const char* pattern, int k) {
  char name[32];
  std::snprintf(name, sizeof name, pattern, k);
  return name;
}

// A missing frame leaves a gap in the picture instead of stopping the tutorial.
floe::Sprite* frameSprite(const std::string& frame) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) floe::log("GKGameLayer: tutorial picture %s is missing", frame.c_str());
  return sprite;
}

// Never returns null: a missing picture becomes a plain node of the same size, anchored in the
// middle, so whatever is placed on it keeps its position.
floe::Node* nineSlice(const std::string& frame, const floe::Size& size) {
  floe::Node* node = floe::Scale9Sprite::createWithSpriteFrameName(frame);
  if (!node) {
    floe::log("GKGameLayer: tutorial picture %s is missing", frame.c_str());
    node = floe::Node::create();
    node->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE);
  }
  node->setContentSize(size);
  return node;
}

void addFrame(floe::Node* parent, const std::string& frame, const floe::Vec2& at, float rotation = 0.f) {
  if (floe::Sprite* sprite = frameSprite(frame)) {
    sprite->setPosition(at);
    sprite->setRotation(rotation);
    parent->addChild(sprite);
  }
}

}  // namespace

void GKGameLayer::addGuideBase() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float right = helper->getScreenRight();

  floe::Node* base =
      nineSlice("Guide_Base.png", floe::Size(right, helper->getVisibleSize().height));
  base->setPosition(helper->getScreenCenter());
  addChild(base);

  floe::LayerColor* shade = floe::LayerColor::create(floe::Color4B(15, 17, 39, 76));
  shade->setPosition(0, 0);
  addChild(shade);

  for (int i = 1; i <= kPages; ++i) {
    floe::Sprite* dot = floe::Sprite::createWithSpriteFrameName(i == 1 ? "Guide_RedDot.png" : "Guide_WhiteDot.png");
    if (!dot) {
      floe::log("GKGameLayer: tutorial page dot pictures are missing");
      dot = floe::Sprite::create();
    }
    dot->setName(numbered("Dot%d", i));
    // Puts the dots at 0.40 to 0.60 of the width in steps of 0.05, so the third one is in the
    // middle of the screen.
    dot->setPosition(right * 0.35f + static_cast<float>(i) * right * 0.05f, kDotY);
    addChild(dot, 1);
  }

  // Set before the listener is added, since the first swipe counts from this page.
  _guidePage = 1;
  addGuideLayer();
  addGuideListener();
}

// Builds the part the pages have in common. The flag only chooses which of two rectangles is
// drawn, and the caller adds the page's text and pointers.
floe::Node* GKGameLayer::getGuidePic(bool top) {
  floe::Node* page = nineSlice("Guide_Base1.png", floe::Size(kPageWidth, kPageHeight));

  floe::Node* inner = nineSlice("Guide_Base2.png", floe::Size(512, 909));
  inner->setPosition(kPageWidth / 2, kPageHeight / 2);
  page->addChild(inner);

  floe::Node* board = nineSlice("Guide_Base3.png", floe::Size(360, 909));
  board->setPosition(208, kPageHeight / 2);
  page->addChild(board);

  addFrame(page, "Guide_Line.png", floe::Vec2(208, 872.5f));
  addFrame(page, "Guide_RightRect.png", floe::Vec2(457, 628.5f));
  if (top) {
    addFrame(page, "Guide_TopRect.png", floe::Vec2(208, 300));
  } else {
    addFrame(page, "Guide_BottomRect.png", floe::Vec2(208, 192));
  }
  return page;
}

void GKGameLayer::addGuideLayer() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float right = helper->getScreenRight();
  const bool chinese = helper->isChineseLanguage();

  _guideStrip = floe::Layer::create();
  _guideStrip->setName("GuideStrip");
  _guideStrip->setPosition(0, 0);
  addChild(_guideStrip);

  for (int k = 1; k <= kPages; ++k) {
    floe::Node* page = getGuidePic(k >= 4);
    page->setName(numbered("Guide%d", k));
    // One page per screen width: page 1 is centred at half a width and page 3 at two and a half,
    // so turning a page shifts the strip by exactly one width.
    page->setPosition(right * (static_cast<float>(k) - 0.5f), kPageY);
    _guideStrip->addChild(page);

    const PageText& text = kTexts[k - 1];
    addFrame(page, helper->getLanguageImage(numbered("Guide_Guide%d", k)),
             chinese ? floe::Vec2(text.xChinese, text.yChinese) : floe::Vec2(text.xOther, text.yOther));
    if (k == 1) addFrame(page, "Guide_Pointer.png", floe::Vec2(334, 442), 30.f);
    // What follows is for the last page only.
    if (k != kPages) continue;

    addFrame(page, "Guide_Pointer.png", floe::Vec2(236, 527));
    addFrame(page, "Guide_CutLine.png", floe::Vec2(208, 372.5f));
    floe::MenuItem* start = floe::MenuItemImage::createWithSpriteFrameName(
        "Guide_BtnStart.png", "Guide_BtnStart_click.png", [this](floe::Ref*) { afterGuideFinished(); });
    if (!start) {
      // Without its pictures the button is still there to leave the tutorial.
      floe::log("GKGameLayer: tutorial start button pictures are missing");
      start = floe::MenuItem::create([this](floe::Ref*) { afterGuideFinished(); });
      // The button's place and its caption are worked out from this size, so the bare item needs
      // one as well.
      start->setContentSize(floe::Size(112, 112));
    }
    start->setName("Start");
    // Read after the fallback so it fits either button. With a height of 112 the button's y is 12
    // + 12 + 56 = 80.
    const floe::Size size = start->getContentSize();
    // In the empty foot of the right column, inside the page's frame (on the page's corner it
    // covered the frame).
    start->setPosition(kRightColumnX, kFrameInset + kStartMargin + size.height / 2);
    floe::Label* caption = floe::Label::createWithTTF(chinese ? "进入\n游戏" : "START", helper->getLanguageFont(),
                                                      chinese ? 30.f : 33.f, floe::Size::ZERO,
                                                      floe::TextHAlignment::CENTER);
    if (caption) {
      caption->setPosition(size.width / 2, size.height / 2);
      start->addChild(caption);
    }
    floe::Menu* menu = floe::Menu::create(start);
    menu->setPosition(0, 0);
    page->addChild(menu);
    // Stays unset until the last page is built, which is why the other methods test it before use.
    _startButton = start;
  }
}

void GKGameLayer::addGuideListener() {
  auto* listener = floe::EventListenerTouchOneByOne::create();
  // The touch must also reach the menu, or the start button could not be pressed.
  listener->setSwallowTouches(false);
  listener->onTouchBegan = [this](floe::Touch* touch, floe::Event*) {
    // Stops a strip that is still settling, so it does not pull against the finger. The release
    // calls onStopMove() again, so the settling is only put off.
    _guideStrip->stopAllActions();
    _guideTouchX = static_cast<int>(touch->getLocation().x);
    _guideStripX = static_cast<int>(_guideStrip->getPositionX());
    return true;
  };
  listener->onTouchMoved = [this](floe::Touch* touch, floe::Event*) {
    // Measured from where the touch began and not from the last event, so the strip stays under
    // the finger without adding up small errors.
    _guideStrip->setPositionX(static_cast<float>(_guideStripX) + (touch->getLocation().x - static_cast<float>(_guideTouchX)));
  };
  listener->onTouchEnded = [this](floe::Touch* touch, floe::Event*) {
    // A touch that ended on the start button finds the tutorial already over.
    if (_startButton && !_startButton->isEnabled()) return;
    const int dx = static_cast<int>(touch->getLocation().x) - _guideTouchX;
    if (std::abs(dx) > kTurnDistance) {
      // Moving right goes back and moving left goes on. At either end the page number stays, and
      // the strip merely returns to its place.
      if (dx > 0 && _guidePage > 1) --_guidePage;
      if (dx < 0 && _guidePage < kPages) ++_guidePage;
    }
    onStopMove();
  };
  // A touch taken away by the system ends like a lifted finger, so the strip is not left between
  // two pages.
  listener->onTouchCancelled = listener->onTouchEnded;
  floe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// Runs after each release, even when the page did not change, because a short drag also has to be
// undone.
void GKGameLayer::onStopMove() {
  if (!_guideStrip) return;
  floe::Node* page = _guideStrip->getChildByName(numbered("Guide%d", _guidePage));
  if (page) {
    // World coordinates include how far the strip was dragged, so the difference is just what is
    // left to travel. On a screen 640 wide, with the strip at -200, page 2 is at 960 - 200 = 760
    // and moves by 320 - 760 = -440, which puts the strip at -640.
    const float pageX = _guideStrip->convertToWorldSpace(page->getPosition()).x;
    const float centreX = GKGameHelper::GetInstance()->getScreenCenter().x;
    _guideStrip->runAction(floe::Sequence::create(
        floe::MoveBy::create(kSettleTime, floe::Vec2(centreX - pageX, 0)), floe::CallFunc::create([this] {
          if (_guidePage != kPages || !_startButton) return;
          // The button may still be wobbling from an earlier visit to this page; it starts again
          // from upright, so wobbles do not pile up.
          _startButton->setRotation(0);
          _startButton->stopAllActions();
          if (floe::FiniteTimeAction* wobble = GKNodeAction::BtnAction(SHAKE_ROTATE)) _startButton->runAction(wobble);
        })));
  }
  // All dots are set each time, so the old red one turns white without anyone having to remember
  // it.
  for (int i = 1; i <= kPages; ++i) {
    if (auto* dot = dynamic_cast<floe::Sprite*>(getChildByName(numbered("Dot%d", i))))
      dot->setSpriteFrame(i == _guidePage ? "Guide_RedDot.png" : "Guide_WhiteDot.png");
  }
}

void GKGameLayer::afterGuideFinished() {
  // The scene switch happens at the next frame; a second tap before it must not start two games.
  if (_startButton) _startButton->setEnabled(false);
  GKGameHelper* helper = GKGameHelper::GetInstance();
  // Both names come from kGuideAtlas, so the frames and the texture dropped belong together.
  floe::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(helper->rResoucePlistName(kGuideAtlas));
  floe::TextureCache::getInstance()->removeTextureForKey(helper->rResouceImageName(kGuideAtlas));
  GKGlobal* global = GKGlobal::GetInstance();
  global->setIsReplayGame(true);
  // The flag is cleared in memory for the scene made below, and also in the stored data, which is
  // flushed before the switch.
  global->setIsGuideTime(false);
  GKUserData* store = GKUserData::GetInstance();
  store->setBoolForKey("GuideTime", false);
  store->flush();
  if (floe::Scene* game = GKGameScene::createScene()) {
    helper->goToNextScene(game);
  } else {
    floe::log("GKGameLayer: the game scene after the tutorial cannot be made");
  }
}
