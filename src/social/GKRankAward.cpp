/*
 * Shows a modal panel with the player's rank and the coins won, and withholds those coins from
 * displayed balances until the notice is closed. Creation adds the coins to a counter shared by
 * all notices, and shownBalance subtracts that counter from the credit it is given. The button
 * takes the notice's share out again, removes the notice and then posts the current credit. The
 * destructor does the same subtraction for a notice that goes away unpressed, so each share leaves
 * the counter once.
 */
#include "social/GKRankAward.h"

#include <string>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "screens/GKModal.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"

namespace {

constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr char kChineseFont[] = "FontFiles/Chinese.TTF";
const floe::Color4B kTextColour(65, 67, 87, 255);
const floe::Color4B kNumberColour(255, 183, 27, 255);
const floe::Color3B kButtonTint(254, 89, 147);
constexpr float kWidth = 562.f;

floe::Label* text(const std::string& s, const char* font, float size, const floe::Color4B& colour) {
  floe::Label* label = floe::Label::createWithTTF(s, font, size);
  label->setTextColor(colour);
  return label;
}

// Null counts as width 0, so the amount can be placed even when the coin picture is missing.
float widthOf(const floe::Node* n) { return n ? n->getContentSize().width : 0.f; }

}  // namespace

GKRankAward* GKRankAward::create(int rank, int coins) {
  return floe::createAutoreleased<GKRankAward>(rank, coins);
}

bool GKRankAward::init(int rank, int coins) {
  if (!floe::Layer::init()) return false;
  // Kept as a member so that exactly what is added here can be taken out later; zero or negative
  // coins add nothing.
  _coins = coins > 0 ? coins : 0;
  s_uncollected += _coins;
  addUI(rank, coins);
  return true;
}

int GKRankAward::s_uncollected = 0;

// With a credit of 500 and one open notice of 100 coins this gives 400, and 500 again once that
// notice is closed.
int GKRankAward::shownBalance(int credit) { return credit - s_uncollected; }

GKRankAward::~GKRankAward() {
  // After an init that failed early _coins is still 0, so nothing is subtracted.
  if (!_collected) s_uncollected -= _coins;
  floe::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

void GKRankAward::addUI(int rank, int coins) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = helper->isChineseLanguage();
  swallowAllTouches(this);
  answerBackKeyWithButton(this, {"Sure"});

  floe::Scale9Sprite* panel = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_BGBase.png");
  if (!panel) {
    floe::log("GKRankAward: no picture \"Ranking_BGBase.png\"; the notice is drawn without its panel");
    panel = floe::Scale9Sprite::create();
  }
  panel->setContentSize(floe::Size(kWidth, 356));
  panel->setPosition(helper->getScreenRight() * 0.5f, 643);
  addChild(panel, 0, "BG");
  _panel = panel;
  floe::LayerColor* dimmer = floe::LayerColor::create(kModalDimColor);
  addChild(dimmer, -1, "GrayLayer");

  floe::Label* rankLabel = text(std::to_string(rank), kNumberFont, 30, kNumberColour);
  rankLabel->setName("Rank");
  panel->addChild(rankLabel, 1);
  if (zh) {
    floe::Label* before = text("您在排行榜中位列第", kChineseFont, 30, kTextColour);
    floe::Label* after = text("名", kChineseFont, 30, kTextColour);
    const float rankWidth = widthOf(rankLabel);
    // The three parts are placed from their measured widths, with gaps of 6, so that the sentence
    // stays centred on 281, half the panel's width. Widths of 270, 40 and 30 give the centres 240,
    // 401 and 442, and the line runs from 105 to 457.
    const float beforeX = 275.f - rankWidth * 0.5f - widthOf(after) * 0.5f;
    before->setPosition(beforeX, 277);
    const float rankX = beforeX + 6.f + widthOf(before) * 0.5f + rankWidth * 0.5f;
    rankLabel->setPosition(rankX, 280);
    after->setPosition(rankX + 6.f + rankWidth * 0.5f + widthOf(after) * 0.5f, 277);
    before->setName("RankBefore");
    after->setName("RankAfter");
    panel->addChild(before, 1);
    panel->addChild(after, 1);
    floe::Label* claim = text("请领取您的日奖励", kChineseFont, 30, kTextColour);
    claim->setPosition(281, 229);
    claim->setName("Claim");
    panel->addChild(claim, 1);
  } else {
    floe::Label* before = text("Daily ranking:", kNumberFont, 36, kTextColour);
    // Each label is shifted by half the other's width, which leaves a gap of 9 however long the
    // rank is: widths of 200 and 40 give the centres 255 and 384, so the facing edges are 355 and
    // 364.
    before->setPosition(275.f - widthOf(rankLabel) * 0.5f, 283);
    before->setName("RankBefore");
    panel->addChild(before, 1);
    rankLabel->setPosition(284.f + widthOf(before) * 0.5f, 279);
    floe::Label* claim = text("Here is your reward!", kNumberFont, 36, kTextColour);
    claim->setPosition(281, 233);
    claim->setName("Claim");
    panel->addChild(claim, 1);
  }

  floe::Label* amount = text(std::to_string(coins), kNumberFont, 30, kNumberColour);
  amount->setName("Coins");
  panel->addChild(amount, 1);
  floe::Sprite* coin = floe::Sprite::createWithSpriteFrameName("GameScene_Coin.png");
  if (coin) {
    // A coin 50 wide and an amount 60 wide land at 246 and 311, ten apart and together centred on
    // 281.
    coin->setPosition(276.f - widthOf(amount) * 0.5f, 170);
    coin->setName("Coin");
    panel->addChild(coin, 1);
  } else {
    floe::log("GKRankAward: no picture \"GameScene_Coin.png\"");
  }
  amount->setPosition(286.f + widthOf(coin) * 0.5f, 170);

  _menu = floe::Menu::create();
  _menu->setPosition(0, 0);
  panel->addChild(_menu, 1);
  auto close = [this](floe::Ref*) {
    GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Uiopen.mp3", false);
    if (!_collected) {
      // Set before the notice is removed, because the destructor would otherwise subtract the
      // coins a second time. The counter must also drop before the event below, so that a listener
      // calling shownBalance gets a balance that includes these coins.
      _collected = true;
      s_uncollected -= _coins;
    }
    // A listener may rebuild the screen; stay alive through it.
    retain();
    removeFromParent();
    GKGameHelper::GetInstance()->pushEvent(
        Event_QBCreditChange,
        GKRefValue<int>::create(GKIosAndroid::GetInstance()->QBGetCurrentCredit()));
    release();
  };
  floe::Sprite* normal = floe::Sprite::createWithSpriteFrameName("Ranking_BtnBase_Long.png");
  floe::Sprite* pressed = floe::Sprite::createWithSpriteFrameName("Ranking_BtnBase_Long.png");
  floe::MenuItem* sure = nullptr;
  if (normal && pressed) {
    sure = floe::MenuItemSprite::create(normal, pressed, close);
    sure->setColor(kButtonTint);
  } else {
    // The notice swallows every touch: it must keep a way out.
    floe::log("GKRankAward: no picture \"Ranking_BtnBase_Long.png\"; the button is its caption");
    // A bare item has no picture to take its size from, so the touch area is given by hand; the
    // middle anchor makes the position below its centre.
    sure = floe::MenuItem::create(close);
    sure->setContentSize(floe::Size(208, 76));
    sure->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE);
  }
  sure->setPosition(281, 87);
  sure->setName(kSure);
  _menu->addChild(sure);
  floe::Label* caption = text(helper->getPlistString("RankAward_Sure"),
                              helper->getLanguageFont().c_str(), zh ? 31.f : 36.f,
                              floe::Color4B::WHITE);
  caption->setPosition(281, zh ? 86.f : 88.f);
  caption->setName("SureCaption");
  panel->addChild(caption, 2);
}
