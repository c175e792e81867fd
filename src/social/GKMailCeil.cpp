/*
 * Builds one row of the challenge mail and keeps it current. init() prepares two font settings
 * before addUI() makes the children, and updataInfo() then stores a record and passes its parts to
 * the update methods. One label serves as clock and as status text, changing font and colour, and
 * it also carries the repeating action that drives tick(). The button's name records what the row
 * offers at the moment, and buttonCallBack() reads it to choose the tint.
 */
#include "social/GKMailCeil.h"

#include <cstdio>
#include <utility>

#include "floe/actions/CallFunc.h"
#include "floe/actions/DelayTime.h"
#include "floe/actions/Repeat.h"
#include "floe/actions/Sequence.h"
#include "floe/base/Log.h"
#include "floe/nodes/Sprite.h"
#include "shell/GKGameHelper.h"
#include "social/GKCountdownText.h"
#include "social/GKUserInfo.h"

namespace {
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr char kButtonPicture[] = "Ranking_BtnBase_Short.png";
const floe::Color4B kGrey{126, 133, 157, 255};
const floe::Color4B kGold{252, 172, 0, 255};
const floe::Color4B kPink{254, 89, 147, 255};
const floe::Vec2 kUserInfoPosition{63, 60};
const floe::Vec2 kButtonPosition{428, 60};
const floe::Vec2 kTimePosition{126, 22};
constexpr float kTickSeconds = 1.f;
}  // namespace

GKMailCeil* GKMailCeil::create(const floe::Size& size) { return floe::createAutoreleased<GKMailCeil>(size); }

bool GKMailCeil::init(const floe::Size& size) {
  if (!floe::ui::Layout::init()) return false;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  // Both font settings have to exist before addUI(), which creates the time label from _timeFont.
  _statusFont = floe::TTFConfig(helper->getLanguageFont(), chinese ? 26.f : 30.f);
  _timeFont = floe::TTFConfig(kNumberFont, 30.f);
  setContentSize(size);
  addUI(size);
  return true;
}

GKMailCeil::~GKMailCeil() {
  // The countdown runs on the label and calls back into the row: it must not outlive the row
  // even when the row goes without a cleanup.
  if (_timeLabel) _timeLabel->stopAllActions();
}

void GKMailCeil::addUI(const floe::Size& size) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();

  if (floe::Sprite* line = floe::Sprite::createWithSpriteFrameName("Ranking_Line.png")) {
    // Half the line's own height as y puts its lower edge on the bottom of the row.
    line->setPosition(size.width * 0.5f, line->getContentSize().height * 0.5f);
    addChild(line);
  } else {
    floe::log("GKMailCeil: the row line Ranking_Line.png is missing");
  }

  // The row works without this part: the update methods that pass data to it test for null first.
  _userInfo = GKUserInfo::create(false);
  if (_userInfo) {
    _userInfo->setPosition(kUserInfoPosition);
    addChild(_userInfo, 1);
  } else {
    floe::log("GKMailCeil: the user info of the row cannot be made");
  }

  _button = floe::ui::Button::create(kButtonPicture, kButtonPicture, "", floe::ui::Widget::TextureResType::PLIST);
  _button->setName(kButtonAccept);
  _button->setTouchEnabled(true);
  _button->setColor(kAcceptTint);
  _button->setPosition(kButtonPosition);
  _button->addTouchEventListener(
      [this](floe::Ref* sender, floe::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); });
  addChild(_button, 1);
  const floe::Size b = _button->getContentSize();
  _buttonLabel = floe::Label::createWithTTF(helper->getPlistString("Challenge_Accept"), helper->getLanguageFont(),
                                            chinese ? 31.f : 36.f);
  // The cast drops the fraction so that the caption sits on a whole unit: a button 63 high gives
  // 31.5 - 1 = 30.5 in Chinese, cut to 30.
  _buttonLabel->setPosition(b.width * 0.5f, static_cast<float>(static_cast<int>(b.height * 0.5f + (chinese ? -1 : 1))));
  _button->addChild(_buttonLabel, 1, "Caption");

  _timeLabel = floe::Label::createWithTTF(_timeFont, "00:00:00");
  // Anchored at its lower left corner, so a clock and a status text of different widths start at
  // the same x.
  _timeLabel->setAnchorPoint(floe::Vec2(0, 0));
  _timeLabel->setTextColor(kGrey);
  _timeLabel->setPosition(kTimePosition);
  addChild(_timeLabel, 1, "Time");
}

void GKMailCeil::updataInfo(const ChallengeRecordInfo& record) {
  // Stored before updateState(), which takes the remaining time from _info and not from a
  // parameter.
  _info = record;
  updateUserUid(record.target);
  updateNickName(record.nickname);
  updateScore(record.targetScore);
  updateState(record.challenger, record.status, record.stake, record.manifesto);
  updateAvatar("");
}

// Status 0 is a running challenge, 1 won, 2 lost and 3 out of time. A direct call with status 0
// uses the time left in the record stored last.
void GKMailCeil::updateState(bool isChallenger, int status, int /*stake*/, const std::string& /*manifesto*/) {
  // A reused row may still be counting. Without this stop, a second countdown would take two
  // seconds off per second, or an old one would write over a final status.
  _timeLabel->stopAllActions();
  switch (status) {
    case 0:
      if (isChallenger) {
        showButton(kButtonMore, kMoreTint, "Challenge_More");
      } else {
        showButton(kButtonAccept, kAcceptTint, "Challenge_Accept");
      }
      // A running challenge the service sends without time left is over already: shown as it
      // will be after the countdown, rather than as a negative clock.
      if (_info.remainingTime <= 0) {
        timeRunOut();
        return;
      }
      // Drawn at once, because the first tick comes only after a full second.
      showCountdown();
      startCountdown();
      break;
    case 1:
      showButton(kButtonMore, kMoreTint, "Challenge_More");
      showStatus(kGold, "Challenge_Win");
      break;
    case 2:
      showButton(kButtonMore, kMoreTint, "Challenge_More");
      showStatus(kPink, "Challenge_Lose");
      break;
    case 3:
      showButton(kButtonMore, kMoreTint, "Challenge_More");
      showStatus(kGrey, "Challenge_NoTime");
      break;
    default:
      floe::log("GKMailCeil: challenge %d has the unknown status %d; the row keeps its look", _info.challengeId,
                status);
      break;
  }
}

// Name and tint have to change together: on release buttonCallBack() picks the tint by the name
// and would undo a tint set alone.
void GKMailCeil::showButton(const char* name, const floe::Color3B& tint, const char* textKey) {
  _button->setName(name);
  _button->setColor(tint);
  _buttonLabel->setString(GKGameHelper::GetInstance()->getPlistString(textKey));
}

void GKMailCeil::showStatus(const floe::Color4B& color, const char* textKey) {
  _timeLabel->setTTFConfig(_statusFont);
  _timeLabel->setTextColor(color);
  _timeLabel->setString(GKGameHelper::GetInstance()->getPlistString(textKey));
}

void GKMailCeil::showCountdown() {
  _timeLabel->setTTFConfig(_timeFont);
  _timeLabel->setTextColor(kGrey);
  _timeLabel->setString(countdownText(_info.remainingTime));
}

// The action runs on the label, so stopping the label's actions is what ends the countdown.
void GKMailCeil::startCountdown() {
  auto* step = floe::Sequence::create(floe::DelayTime::create(kTickSeconds), floe::CallFunc::create([this] { tick(); }));
  _timeLabel->runAction(floe::RepeatForever::create(step));
}

// Counts down in the row's own record, so the row handler receives the time left at that moment.
// From 2, the first tick shows 00:00:01 and the second reaches 0 and ends the countdown.
void GKMailCeil::tick() {
  _info.remainingTime -= 1;
  if (_info.remainingTime > 0) {
    showCountdown();
    return;
  }
  timeRunOut();
}

void GKMailCeil::timeRunOut() {
  showStatus(kGrey, "Challenge_NoTime");
  showButton(kButtonMore, kMoreTint, "Challenge_More");
  // Ends the repeat that called tick(), which would otherwise keep counting below zero every
  // second.
  _timeLabel->stopAllActions();
}

void GKMailCeil::updateUserUid(int uid) {
  if (_userInfo) _userInfo->updateUid(uid);
}

void GKMailCeil::updateNickName(const std::string& name) {
  if (_userInfo) _userInfo->updateNickName(name, false);
}

void GKMailCeil::updateScore(int score) {
  if (_userInfo) _userInfo->updateScore(score);
}

void GKMailCeil::updateAvatar(const std::string& path) {
  if (_userInfo) _userInfo->updateAvatar(path);
}

void GKMailCeil::buttonCallBack(floe::Ref* sender, floe::ui::Widget::TouchEventType type) {
  auto* button = dynamic_cast<floe::ui::Button*>(sender);
  if (!button) return;
  const bool more = button->getName() == kButtonMore;
  const bool accept = button->getName() == kButtonAccept;
  using Type = floe::ui::Widget::TouchEventType;
  switch (type) {
    case Type::BEGAN:
      if (more) button->setColor(kMorePressedTint);
      if (accept) button->setColor(kAcceptPressedTint);
      break;
    case Type::MOVED:
      break;
    // A cancelled touch gets its tint back like a released one, but only a release reaches the row
    // handler.
    case Type::CANCELED:
    case Type::ENDED:
      if (more) button->setColor(kMoreTint);
      if (accept) button->setColor(kAcceptTint);
      if (type == Type::ENDED && _rowHandler) {
        // Copies: the handler may open a screen that replaces the list and so this row.
        const RowHandler handler = _rowHandler;
        const ChallengeRecordInfo record = _info;
        // The row may be gone when this returns, so nothing after it may use the button or a
        // member.
        handler(record);
      }
      break;
  }
}
