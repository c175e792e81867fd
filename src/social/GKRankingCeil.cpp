/*
 * Builds and updates one row of a ranking list: its number, the user's details and a right-hand
 * column that holds a challenge button, a countdown or an award. Creation builds the fixed parts;
 * the update calls then fill them, mostly by handing values to the nested user info node.
 * updateNickName and the two onChangeTo calls decide what the right-hand column shows, and only
 * the player's own row gets a countdown or an award. A press on the button gathers the user from
 * the nested node and hands him to the challenge handler.
 */
#include "social/GKRankingCeil.h"

#include <cstdio>

#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/ui/Button.h"
#include "shell/GKGameHelper.h"
#include "social/GKCountdownText.h"
#include "social/GKUserInfo.h"

namespace {
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr char kButtonFrame[] = "Ranking_BtnBase_Short.png";
const floe::Color3B kButtonTint{254, 89, 147};
const floe::Color3B kButtonPressedTint{242, 76, 134};
const floe::Color4B kGrey{126, 133, 157, 255};
const floe::Color4B kCountdownColor{255, 183, 27, 255};
const floe::Color4B kCoinColor{252, 172, 0, 255};
// Shared centre of the button, the countdown and the award, which take turns in the same place.
constexpr float kButtonX = 428.f;
constexpr int kSecondsPerDay = 86400;
}  // namespace

GKRankingCeil* GKRankingCeil::create(int index, const floe::Size& size) {
  return floe::createAutoreleased<GKRankingCeil>(index, size);
}

bool GKRankingCeil::init(int index, const floe::Size& size) {
  if (!floe::ui::Layout::init()) return false;
  addUI(index, size);
  return true;
}

GKRankingCeil::~GKRankingCeil() = default;

void GKRankingCeil::addUI(int index, const floe::Size& size) {
  _index = index;
  setContentSize(size);
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  if (floe::Sprite* line = floe::Sprite::createWithSpriteFrameName("Ranking_Line.png")) {
    line->setPosition(size.width / 2, line->getContentSize().height / 2);
    addChild(line);
  } else {
    floe::log("GKRankingCeil: the row line Ranking_Line.png is not loaded");
  }
  floe::Label* number = floe::Label::createWithTTF(std::to_string(index), kNumberFont, 32);
  number->setTextColor(kGrey);
  number->setAnchorPoint(floe::Vec2(0.5f, 0.5f));
  number->setPosition(28, 60);
  addChild(number, 0, "Number");

  _userInfo = GKUserInfo::create(true);
  _userInfo->setPosition(99, 60);
  addChild(_userInfo);

  _challengeBtn = floe::ui::Button::create(kButtonFrame, kButtonFrame, "", floe::ui::Widget::TextureResType::PLIST);
  _challengeBtn->setName("ChallengeBtn");
  _challengeBtn->setColor(kButtonTint);
  _challengeBtn->setTouchEnabled(true);
  _challengeBtn->setPosition(floe::Vec2(kButtonX, 60));
  _challengeBtn->addTouchEventListener(
      [this](floe::Ref* sender, floe::ui::Widget::TouchEventType kind) { buttonCallBack(sender, kind); });
  const floe::Size buttonSize = _challengeBtn->getContentSize();
  floe::Label* vs =
      floe::Label::createWithTTF(helper->getPlistString("Ranking_VS"), helper->getLanguageFont(), chinese ? 31 : 36);
  vs->setPosition(buttonSize.width / 2, buttonSize.height / 2 - 1);
  _challengeBtn->addChild(vs, 1, "VSLabel");
  addChild(_challengeBtn);
}

// The uid is passed on as well as kept, because buttonCallBack reads it back from _userInfo.
void GKRankingCeil::updateUserUid(int uid) {
  _userUid = uid;
  _userInfo->updateUid(uid);
}

void GKRankingCeil::updateNickName(const std::string& name, bool isMe) {
  _userInfo->updateNickName(name, isMe);
  updateAwardTime(isMe);
  // The player never challenges himself.
  _challengeBtn->setVisible(!isMe);
}

void GKRankingCeil::updateScore(int score) {
  _userInfo->updateScore(score);
  _userInfo->updateAvatar("");
}

void GKRankingCeil::updateAvatar(const std::string& path) { _userInfo->updateAvatar(path); }

void GKRankingCeil::shareAvatar(GKRankingCeil* source, const std::string& path) {
  _userInfo->shareAvatar(source ? source->_userInfo : nullptr, path);
}

void GKRankingCeil::updateGuestInfo(bool guest) { _userInfo->updateGuestInfo(guest); }

// May be called before or after the countdown is built: without a label the value is only stored,
// and addTimeUI shows it later.
void GKRankingCeil::setRemainTime(int seconds) {
  _remainTime = seconds;
  // A countdown already running shows the new value at once rather than on its next tick.
  if (_timeLabel) showRemainTime();
}

floe::Texture2D* GKRankingCeil::getAvatarTexture() { return _userInfo->getAvatarTexture(); }

// _timeLabel doubles as the sign that a countdown is running, so repeated calls with the same isMe
// change nothing, and a row that passes to another user loses its countdown.
void GKRankingCeil::updateAwardTime(bool isMe) {
  if (isMe && !_timeLabel) {
    addTimeUI();
  } else if (!isMe && _timeLabel) {
    removeCountdown();
  }
}

void GKRankingCeil::addTimeUI() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  _timeLabel = floe::Label::createWithTTF("", kNumberFont, 27);
  _timeLabel->setTextColor(kCountdownColor);
  _timeLabel->setPosition(kButtonX, chinese ? 42 : 30);
  addChild(_timeLabel, 0, "Countdown");
  showRemainTime();
  // The action runs on the label itself, so the ticking goes when removeCountdown takes the label
  // out.
  _timeLabel->runAction(floe::RepeatForever::create(floe::Sequence::create(
      floe::DelayTime::create(1.f), floe::CallFunc::create([this] {
        // From 2, the next ticks give 1 and then 86400: the 0 is replaced before it is drawn.
        --_remainTime;
        // The countdown starts over for the next day's award; 00:00:00 is never shown.
        if (_remainTime <= 0) _remainTime = kSecondsPerDay;
        showRemainTime();
      }))));

  floe::Label* caption = floe::Label::createWithTTF(chinese ? "奖励倒计时" : "Bonus\nCountdown",
                                                    helper->getLanguageFont(), chinese ? 26 : 30);
  caption->setAlignment(floe::TextHAlignment::CENTER);
  caption->setLineSpacing(-6);
  caption->setTextColor(kGrey);
  caption->setPosition(kButtonX, chinese ? 73 : 77);
  addChild(caption, 0, "Time");
}

void GKRankingCeil::showRemainTime() {
  _timeLabel->setString(countdownText(_remainTime));
}

// Clearing the pointer matters: otherwise setRemainTime would write to a removed label, and
// updateAwardTime would not build a new countdown.
void GKRankingCeil::removeCountdown() {
  removeChildByName("Time");
  if (_timeLabel) {
    _timeLabel->removeFromParent();
    _timeLabel = nullptr;
  }
}

void GKRankingCeil::removeAward() {
  for (const char* name : {"Coin", "CoinNum", "Award"}) removeChildByName(name);
}

// The button is hidden whoever the row belongs to, but only the player's own row goes on to show
// coins. There the old countdown and award are removed first, so a repeated call replaces the
// award instead of stacking a second one on it.
void GKRankingCeil::onChangeToAward(int coins, bool isMe) {
  _challengeBtn->setVisible(false);
  if (!isMe) return;
  removeCountdown();
  removeAward();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  floe::Label* amount = floe::Label::createWithTTF(std::to_string(coins), kNumberFont, 22);
  amount->setTextColor(kCoinColor);
  const float amountWidth = amount->getContentSize().width;
  float coinWidth = 0;
  if (floe::Sprite* coin = floe::Sprite::createWithSpriteFrameName("GameScene_Coin.png")) {
    coin->setScale(0.7f);
    coinWidth = coin->getContentSize().width;
    coin->setPosition(424 - amountWidth / 2, 42);
    addChild(coin, 0, "Coin");
  } else {
    floe::log("GKRankingCeil: the coin GameScene_Coin.png is not loaded");
  }
  // The content size ignores the scale, hence the factor 0.7 here. With an amount 40 wide and a
  // coin 50 wide, the coin sits at 404 and the amount at 449.5, which leaves a gap of 8 and
  // centres the pair on kButtonX. Without the coin picture its width is 0 and the amount stands at
  // 432.
  amount->setPosition(432 + coinWidth * 0.7f / 2, 41);
  addChild(amount, 0, "CoinNum");
  floe::Label* award = floe::Label::createWithTTF(helper->getPlistString("Rank_GetAward"), helper->getLanguageFont(),
                                                  chinese ? 27 : 28);
  award->setTextColor(kGrey);
  award->setPosition(kButtonX, chinese ? 73 : 77);
  addChild(award, 0, "Award");
}

// Shows the button on any row and does not restart a countdown; on the player's own row a
// following updateNickName with isMe set hides the button and builds the countdown again.
void GKRankingCeil::onChangeToNormal() {
  _challengeBtn->setVisible(true);
  removeAward();
}

void GKRankingCeil::buttonCallBack(floe::Ref*, floe::ui::Widget::TouchEventType kind) {
  switch (kind) {
    case floe::ui::Widget::TouchEventType::BEGAN:
      _challengeBtn->setColor(kButtonPressedTint);
      break;
    case floe::ui::Widget::TouchEventType::ENDED:
      // The tint is restored before the handler runs, since the row may be gone afterwards;
      // nothing after the handler call touches a member.
      _challengeBtn->setColor(kButtonTint);
      if (_challengeHandler) {
        UserSimpleInfo user;
        user.uid = _userInfo->getUid();
        user.nickname = _userInfo->getNickname();
        user.score = _userInfo->getScore();
        user.guest = _userInfo->isGuest();
        // A copy: the handler may rebuild the list, and this row with it.
        const ChallengeHandler handler = _challengeHandler;
        const std::string url = _strUrl;
        handler(user, url);
      }
      break;
    case floe::ui::Widget::TouchEventType::CANCELED:
      _challengeBtn->setColor(kButtonTint);
      break;
    case floe::ui::Widget::TouchEventType::MOVED:
      break;
  }
}
