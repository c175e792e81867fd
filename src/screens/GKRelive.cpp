/*
 * Offers the player one more life for coins and reports the outcome to the rest of the game.
 * Presses arrive in menuCallback by button name; a decline goes straight to closeWith, while a
 * payment first passes the login and balance checks, then waits for the platform's answer in
 * onConsumeAnswer. Two flags steer this: _paying blocks a second payment and a decline while an
 * answer is due, and _closed makes the layer deaf once the outcome is posted. A failed payment
 * leaves the offer open for another try.
 */
#include "screens/GKRelive.h"

#include <cstdio>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "floe/base/RefPtr.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "screens/GKModal.h"
#include "screens/GKPopWindows.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace {
const floe::Color3B kTextColor(65, 67, 87);
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr float kWindowWidth = 562.f;
constexpr float kWindowHeight = 360.f;

// Sixteen bytes are enough for the longest 32-bit value, -2147483648, and its terminator.
std::string digits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

bool zh() { return GKGameHelper::GetInstance()->isChineseLanguage(); }

floe::Label* numberLabel(int value) {
  floe::Label* label = floe::Label::createWithTTF(digits(value), kNumberFont, 32);
  label->setTextColor(floe::Color4B(kTextColor.r, kTextColor.g, kTextColor.b, 255));
  return label;
}
}  // namespace

GKRelive* GKRelive::createSelf() { return floe::createAutoreleased<GKRelive>(); }

bool GKRelive::init() {
  if (!floe::Layer::init()) return false;
  addUI();
  return true;
}

GKRelive::~GKRelive() {
  floe::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

void GKRelive::addUI() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  // Hides the function of the same name for the rest of this method; menuCallback still calls the
  // function.
  const bool zh = helper->isChineseLanguage();

  swallowAllTouches(this);
  // Both names end in the same branch of menuCallback, so the back key declines whichever of the
  // two buttons it presses.
  answerBackKeyWithButton(this, {"No", "Close"});

  addModalDimmer(this, -1, "GrayLayer");

  floe::Scale9Sprite* window =
      addWindowBase(this, floe::Size(kWindowWidth, kWindowHeight), floe::Vec2(helper->getScreenRight() * 0.5f, 585), "GKRelive");
  _window = window;

  floe::Label* title = floe::Label::createWithTTF(helper->getPlistString("Relive_Relive"),
                                                  helper->getLanguageFont(), zh ? 42.f : 52.f);
  title->setTextColor(floe::Color4B(kTextColor.r, kTextColor.g, kTextColor.b, 255));
  title->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_BOTTOM);
  title->setPosition(281, zh ? 190.f : 192.f);
  window->addChild(title, 0, "Title");

  _menu = floe::Menu::create();
  _menu->setPosition(0, 0);
  window->addChild(_menu, 1);
  auto callback = [this](floe::Ref* sender) { menuCallback(sender); };

  if (auto* close = floe::MenuItemImage::createWithSpriteFrameName(
          "GameScene_BtnClose.png", "GameScene_BtnClose.png", callback)) {
    close->setName("Close");
    close->setColor(kTextColor);
    close->setPosition(523, 318);
    _menu->addChild(close);
  } else {
    floe::log("GKRelive: the close button cannot be made");
  }

  // The window's foot: decline on the left, pay on the right (caption, coin, price).
  const float captionSize = zh ? 32.f : 36.f;
  if (auto* no = floe::MenuItemImage::createWithSpriteFrameName(
          "GameScene_BtnLeft.png", "GameScene_BtnLeft_click.png", callback)) {
    no->setName("No");
    // Half the button's own size from the origin sets it flush into the lower left corner of the
    // window; the pay button mirrors this from the right edge.
    const floe::Size s = no->getContentSize();
    no->setPosition(s.width * 0.5f, s.height * 0.5f);
    _menu->addChild(no);
    floe::Label* caption = floe::Label::createWithTTF(helper->getPlistString("GameS_MSGNo"),
                                                      helper->getLanguageFont(), captionSize);
    caption->setPosition(s.width * 0.5f, s.height * 0.5f);
    no->addChild(caption, 1, "Caption");
  } else {
    floe::log("GKRelive: the decline button cannot be made");
  }

  if (auto* coin = floe::MenuItemImage::createWithSpriteFrameName(
          "GameScene_BtnRight.png", "GameScene_BtnRight_click.png", callback)) {
    coin->setName("Coin");
    const floe::Size s = coin->getContentSize();
    coin->setPosition(kWindowWidth - s.width * 0.5f, s.height * 0.5f);
    _menu->addChild(coin);
    floe::Label* caption = floe::Label::createWithTTF(helper->getPlistString("Relive_Pay"),
                                                      helper->getLanguageFont(), captionSize);
    floe::Label* price = numberLabel(kRelivePrice);
    price->setTextColor(floe::Color4B::WHITE);
    floe::Sprite* icon = floe::Sprite::createWithSpriteFrameName("GameScene_Coin.png");
    constexpr float kGap = 10.f;
    const float captionWidth = caption->getContentSize().width;
    const float iconWidth = icon ? icon->getContentSize().width : 0.f;
    const float priceWidth = price->getContentSize().width;
    // Centres caption, coin and price as one run, then x walks along it from left to right. On a
    // button 281 wide with parts of 60, 40 and 16, the run is 130 wide and starts at 75.5; the
    // centres fall at 105.5, 165.5 and 197.5, and it ends at 205.5.
    float x = s.width * 0.5f - (captionWidth + kGap + iconWidth + 4.f + priceWidth) * 0.5f;
    caption->setPosition(x + captionWidth * 0.5f, s.height * 0.5f);
    coin->addChild(caption, 1, "Caption");
    x += captionWidth + kGap;
    if (icon) {
      icon->setPosition(x + iconWidth * 0.5f, s.height * 0.5f);
      coin->addChild(icon, 1, "PriceIcon");
      x += iconWidth + 4.f;
    }
    price->setPosition(x + priceWidth * 0.5f, s.height * 0.5f);
    coin->addChild(price, 1, "Price");
  } else {
    floe::log("GKRelive: the coin button cannot be made");
  }

  floe::Sprite* icon = floe::Sprite::createWithSpriteFrameName("GameScene_Coin.png");
  const float iconWidth = icon ? icon->getContentSize().width : 0.f;
  if (icon) {
    icon->setPosition(42, 318);
    window->addChild(icon, 0, "BalanceIcon");
  }
  // This is the balance at the moment of opening. It changes later only through freshCoinNum.
  _coinLabel = numberLabel(GKIosAndroid::GetInstance()->QBGetCurrentCredit());
  _coinLabel->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_LEFT);
  // The label is anchored at its left edge, 8 units past the icon: a coin 40 wide spans 22 to 62
  // and the number starts at 70, growing to the right.
  _coinLabel->setPosition(50 + iconWidth * 0.5f, 318);
  window->addChild(_coinLabel, 0, "Balance");
}

void GKRelive::freshCoinNum(int coins) {
  if (_coinLabel) _coinLabel->setString(digits(coins));
}

void GKRelive::menuCallback(floe::Ref* sender) {
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (!node || _closed) return;
  const std::string& name = node->getName();
  if (name == "Close" || name == "No") {
    // The payment may still succeed, so closing now would report a decline for a life the player
    // has paid for.
    if (_paying) {
      floe::log("GKRelive: a relive payment is on its way; the offer stays open");
      return;
    }
    GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Btn.mp3", false);
    closeWith(false);
  } else if (name == "Coin") {
    // A second press before the answer would ask for the price again.
    if (_paying) return;
    GKIosAndroid* platform = GKIosAndroid::GetInstance();
    if (!platform->QBIsAccountLoggin()) {
      if (GKPopWindows* login = GKPopWindows::create(WINDOWS_LOGIN_USE_COIN)) addChild(login);
      return;
    }
    // A balance of exactly 5 is enough; 4 opens the window about missing coins instead.
    if (platform->QBGetCurrentCredit() < kRelivePrice) {
      GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Uiopen.mp3", false);
      if (GKPopWindows* lack = GKPopWindows::create(WINDOWS_COIN_LECK)) addChild(lack, 5);
      return;
    }
    GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Buy.mp3", false);
    GKGameHelper::GetInstance()->addWaitLayerNode(this, 100);
    // Set before the request goes out. If the answer came back inside the call, setting it
    // afterwards would leave the flag raised with no answer to clear it.
    _paying = true;
    // The answer may come after the layer has been destroyed. This reference does not keep it
    // alive, it only lets the callback find out before it touches any member.
    const auto alive = floe::weakRef(this);
    // The platform shows the description to the player: in the game's language.
    const char* description = zh() ? "复活一次" : "One more life";
    platform->QBAsyncConsumeCredit(kRelivePrice, description, [this, alive](bool ok) {
      if (alive.expired()) {
        floe::log("GKRelive: a relive payment was answered (%s) after the offer had closed; "
                  "nothing is changed", ok ? "paid" : "failed");
        return;
      }
      onConsumeAnswer(ok);
    });
  }
}

// The flag and the wait layer are cleared for either answer, since after a failure the player must
// be able to press the buttons again. Only a successful payment goes on to closeWith.
void GKRelive::onConsumeAnswer(bool ok) {
  _paying = false;
  GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
  if (!ok) {
    floe::log("GKRelive: the relive payment failed; the offer stays open");
    return;
  }
  closeWith(true);
}

// The order matters. _closed goes up first, so a press during the event cannot post a second
// outcome, and the used-relive flag is stored before the event because the event itself carries no
// data.
void GKRelive::closeWith(bool usedRelive) {
  _closed = true;
  GKGlobal::GetInstance()->setUsedRelive(usedRelive);
  // The game layer's listener may replace the whole screen; stay alive through it.
  const floe::RefPtr<GKRelive> hold(this);
  GKGameHelper::GetInstance()->pushEvent(Event_UseRelive, nullptr);
  removeFromParent();
}
