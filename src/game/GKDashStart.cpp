/*
 * Builds the panel offered before a game and turns the player's choice into a new game scene. The
 * listeners are set up first, then the window, its labels and the buttons; a press arrives in one
 * callback that tells the buttons apart by node name. A normal start goes straight to the scene, a
 * bought dash waits for the payment's answer, and the unlock event starts a dash game without
 * payment. Two flags, one for an open payment and one for a game on its way, keep the buttons and
 * the back key from acting twice.
 */
#include "game/GKDashStart.h"

#include <cstdio>
#include <string>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "game/GKGameScene.h"
#include "screens/GKModal.h"
#include "screens/GKPopWindows.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace {
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
const floe::Color3B kBestColor(255, 183, 27);
const floe::Color3B kTextColor(65, 67, 87);
constexpr float kWindowWidth = 562.f;
constexpr float kWindowHeight = 360.f;
// Middle of the right button's face, where its icon and caption stand side by side.
constexpr float kItemMiddle = 140.5f;
// Applied on both sides of the middle, so icon and caption stand 6 apart.
constexpr float kIconGap = 3.f;

floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }

// The buffer holds the longest int (11 characters with its sign), the leading space the best score
// asks for and the terminator.
std::string digits(int value, const char* format = "%d") {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

floe::Label* text(const std::string& s, const std::string& font, float size,
                  const floe::Color3B& color) {
  floe::Label* label = floe::Label::createWithTTF(s, font, size);
  label->setTextColor(floe::Color4B(color.r, color.g, color.b, 255));
  return label;
}

// A missing picture counts as width 0, so the layout sums below work without it.
float widthOf(const floe::Node* node) { return node ? node->getContentSize().width : 0.f; }
}  // namespace

GKDashStart* GKDashStart::create() { return floe::createAutoreleased<GKDashStart>(); }

// Fails only when the base layer does: a missing coin picture or button is logged and left out,
// and the panel still opens.
bool GKDashStart::init() {
  if (!floe::Layer::init()) return false;
  addUI();
  return true;
}

// The listener's callback holds a plain pointer to this panel, so it must be gone from the
// dispatcher before the panel is; an unlock event would otherwise call into a destroyed object.
GKDashStart::~GKDashStart() {
  // Only this panel's own listener: whoever else waits for the unlock keeps waiting.
  if (_unlockListener) dispatcher()->removeEventListener(_unlockListener);
}

void GKDashStart::addEventLis() {
  swallowAllTouches(this);
  // Back closes the offer without starting a game; not while a game is on its way or the
  // coins are being taken.
  answerBackKey(this, [this] {
    if (_leaving || _paying) return;
    play("SoundFiles/Eff_Btn.mp3");
    removeFromParent();
  });
  // Unlocking leads straight into a dash game, so the "Login" button is not exchanged for "Buy"
  // while the panel is open. The user centre is hidden first, as the login button may have opened
  // it.
  _unlockListener =
      dispatcher()->addCustomEventListener(Event_LoginUnlockDash, [this](floe::EventCustom*) {
        if (_leaving) return;
        GKIosAndroid::GetInstance()->QBHideUserCenter();
        startGame(true);
      });
}

void GKDashStart::addUI() {
  addEventLis();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = helper->isChineseLanguage();

  addModalDimmer(this, -1, "GrayLayer");

  floe::Scale9Sprite* window =
      addWindowBase(this, floe::Size(kWindowWidth, kWindowHeight), floe::Vec2(helper->getScreenRight() * 0.5f, 585), "GKDashStart");
  _window = window;

  // Two labels each, centred together on the window's middle.
  const std::string font = helper->getLanguageFont();
  floe::Label* bestText =
      text(helper->getPlistString("DashS_Best") + ":", font, zh ? 40.f : 42.f, kBestColor);
  floe::Label* bestValue =
      text(digits(GKGlobal::GetInstance()->getUserBestScore(), " %d"), kNumberFont, 40, kBestColor);
  // Each label is shifted by half the other's width. With a text 100 wide and a value 60 wide, the
  // centres are 251 and 331, so the pair spans 201 to 361 around 281.
  bestText->setPosition(281 - widthOf(bestValue) * 0.5f, zh ? 238.f : 241.f);
  bestValue->setPosition(281 + widthOf(bestText) * 0.5f, 240);
  window->addChild(bestText, 0, "BestText");
  window->addChild(bestValue, 0, "BestValue");

  // The mark belongs to the sentence: the same font, the language's own "!".
  floe::Label* startText =
      text(helper->getPlistString("DashS_Start") + (zh ? "！" : "!"), font, 36, kTextColor);
  startText->setPosition(281, zh ? 172.f : 171.f);
  window->addChild(startText, 0, "StartText");

  floe::Sprite* coin = floe::Sprite::createWithSpriteFrameName("GameScene_Coin.png");
  if (coin) {
    coin->setPosition(42, 318);
    window->addChild(coin, 0, "BalanceIcon");
  } else {
    floe::log("GKDashStart: the coin picture is missing; the balance stands alone");
  }
  _coinLabel = text(digits(GKIosAndroid::GetInstance()->QBGetCurrentCredit()), kNumberFont, 32,
                    kTextColor);
  _coinLabel->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_LEFT);
  // Anchored at its left edge, the number grows to the right, starting 8 past the coin: a coin 40
  // wide ends at 62 and the number starts at 70. Without the coin it starts at 50.
  _coinLabel->setPosition(50 + widthOf(coin) * 0.5f, 318);
  window->addChild(_coinLabel, 0, "Balance");

  _menu = floe::Menu::create();
  _menu->setPosition(0, 0);
  window->addChild(_menu, 1);

  if (auto* no = floe::MenuItemImage::createWithSpriteFrameName(
          "GameScene_BtnLeft.png", "GameScene_BtnLeft_click.png",
          [this](floe::Ref* sender) { menuCallback(sender); })) {
    no->setName("No");
    const floe::Size s = no->getContentSize();
    no->setPosition(s.width * 0.5f, s.height * 0.5f);
    floe::Label* caption = text(helper->getPlistString("GameS_MSGNo"), font, zh ? 32.f : 36.f,
                                floe::Color3B::WHITE);
    caption->setPosition(s.width * 0.5f, s.height * 0.5f);
    no->addChild(caption, 1, "Caption");
    _menu->addChild(no);
  } else {
    floe::log("GKDashStart: the \"No\" button cannot be made; only the dash start is offered");
  }
  // The lock state is read once, here, and decides which of the two right buttons this panel has.
  addRightItem(GKGlobal::GetInstance()->getDashOpen());
}

void GKDashStart::addRightItem(bool unlocked) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = helper->isChineseLanguage();
  auto* item = floe::MenuItemImage::createWithSpriteFrameName(
      "GameScene_BtnRight.png", "GameScene_BtnRight_click.png",
      [this](floe::Ref* sender) { menuCallback(sender); });
  if (!item) {
    floe::log("GKDashStart: the dash button cannot be made; only the normal start is offered");
    return;
  }
  const floe::Size s = item->getContentSize();
  // Flush with the window's right and bottom edges, since the menu's origin is the window's
  // corner.
  item->setPosition(kWindowWidth - s.width * 0.5f, s.height * 0.5f);
  // The name is what menuCallback compares, so renaming a button here without changing it there
  // leaves the button dead.
  item->setName(unlocked ? "Buy" : "Login");

  floe::Label* caption = unlocked
      ? text(digits(_dashPrice), kNumberFont, 32, floe::Color3B::WHITE)
      : text(helper->getPlistString("DashS_Login"), helper->getLanguageFont(), zh ? 30.f : 36.f,
             floe::Color3B::WHITE);
  const float captionY = unlocked ? 48.f : (zh ? 44.f : 47.f);
  floe::Sprite* icon =
      floe::Sprite::createWithSpriteFrameName(unlocked ? "GameScene_Coin.png" : "GameS_Box.png");
  if (icon) {
    // The caption is made before the icon is placed because each position needs the other's width.
    // With an icon 40 wide and a caption 20 wide, the centres are 127.5 and 163.5, and the pair
    // spans 107.5 to 173.5 around 140.5.
    icon->setPosition(kItemMiddle - widthOf(caption) * 0.5f - kIconGap, unlocked ? 48.f : 50.f);
    item->addChild(icon, 1, "Icon");
  } else {
    floe::log("GKDashStart: the picture of the \"%s\" button is missing", item->getName().c_str());
  }
  caption->setPosition(kItemMiddle + widthOf(icon) * 0.5f + kIconGap, captionY);
  item->addChild(caption, 1, "Caption");
  _menu->addChild(item);
}

void GKDashStart::menuCallback(floe::Ref* sender) {
  auto* node = dynamic_cast<floe::Node*>(sender);
  // Nothing more once a game is on its way or while the coins are being taken.
  if (!node || _leaving || _paying) return;
  const std::string& name = node->getName();
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  if (name == "No") {
    play("SoundFiles/Eff_Btn.mp3");
    startGame(false);
  } else if (name == "Buy") {
    // The checks run from account to balance to payment, and each failure shows its own window and
    // leaves the panel open for another try.
    if (!platform->QBIsAccountLoggin()) {
      if (GKPopWindows* login = GKPopWindows::create(WINDOWS_LOGIN_USE_COIN)) addChild(login);
      return;
    }
    // A balance equal to the price is enough: at price 3, 2 coins are refused and 3 go on to the
    // payment.
    if (platform->QBGetCurrentCredit() < _dashPrice) {
      play("SoundFiles/Eff_Uiopen.mp3");
      if (GKPopWindows* lack = GKPopWindows::create(WINDOWS_COIN_LECK)) addChild(lack, 5);
      return;
    }
    play("SoundFiles/Eff_Buy.mp3");
    GKGameHelper::GetInstance()->addWaitLayerNode(this, 100);
    // Set before the request goes out, because the answer clears it: set afterwards, it would stay
    // true if the answer came during the call, and the panel would take no more presses.
    _paying = true;
    // The answer may come after the panel is gone, so the callback tests this weak reference
    // before it touches any member through the captured pointer.
    const auto alive = floe::weakRef(this);
    platform->QBAsyncConsumeCredit(_dashPrice, "复活一次", [this, alive](bool ok) {
      if (alive.expired()) {
        floe::log("GKDashStart: a dash payment was answered (%s) after the panel had closed",
                  ok ? "paid" : "failed");
        return;
      }
      onConsumeAnswer(ok);
    });
  } else if (name == "Login") {
    play("SoundFiles/Eff_Uiopen.mp3");
    platform->QBShowUserCenter();
  }
}

void GKDashStart::onConsumeAnswer(bool ok) {
  // Cleared for either answer, so that after a failed payment the buttons and the back key work
  // again.
  _paying = false;
  GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
  if (!ok) {
    floe::log("GKDashStart: the dash payment failed; the panel stays open");
    return;
  }
  startGame(true);
}

// Shared end of all three ways into a game; only the dash flag differs.
void GKDashStart::startGame(bool dash) {
  // The new game reads the flag while it is being built.
  GKGlobal::GetInstance()->setIsInDash(dash);
  floe::Scene* game = GKGameScene::createScene();
  if (!game) {
    floe::log("GKDashStart: the game scene cannot be made; the panel stays open");
    return;
  }
  // Set only once the scene exists, so a failed attempt leaves the panel usable, and before the
  // scene change, so a further press or unlock event cannot start a second game.
  _leaving = true;
  GKGameHelper::GetInstance()->goToNextScene(game);
}
