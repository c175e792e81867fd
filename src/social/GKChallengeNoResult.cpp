/*
 * Shows one challenge from its record, sent or received, with the wager, one score and a countdown
 * of the time left. The main button's node name is the state of the screen: menuCallback looks
 * only at that name, so renaming the button to "Upload" or "Challenge" changes what a press does.
 * addUI picks the first state from the record, and tick moves a running challenge to the expired
 * state when its time is used up. Avatars arrive later as events and replace the default ones.
 */
#include "social/GKChallengeNoResult.h"

#include <cstdio>
#include <new>
#include <utility>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "screens/GKModal.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "social/GKChallengeFace.h"
#include "social/GKChallengeGate.h"
#include "social/GKChallengeRecordFrame.h"
#include "social/GKChallengeUpload.h"
#include "social/GKCountdownText.h"

namespace face = challenge_face;

namespace {
constexpr char kOwner[] = "GKChallengeNoResult";
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpenSound[] = "SoundFiles/Eff_Uiopen.mp3";
constexpr char kFailFrame[] = "Ranking_AvatarBg_Fail.png";
constexpr float kCoinScale = 0.8f;
// The coin-first line of a returned wager spaces the coin as the result screen's larger coin.
constexpr float kReturnCoinSpacing = 0.85f;
constexpr float kTickSeconds = 1.f;
constexpr int kPopZ = 10;
constexpr int kWaitZ = 100;

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }
bool chinese() { return GKGameHelper::GetInstance()->isChineseLanguage(); }
GKGameHelper* gameHelper() { return GKGameHelper::GetInstance(); }
}  // namespace

GKChallengeNoResult* GKChallengeNoResult::create(const ChallengeRecordInfo& record) {
  auto* layer = new (std::nothrow) GKChallengeNoResult();
  if (layer && layer->initWith(record)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool GKChallengeNoResult::initWith(const ChallengeRecordInfo& record) {
  if (!floe::Layer::init()) return false;
  // Must be set before addUI, which reads the record for all it builds.
  _record = record;
  addUI();
  return true;
}

// The listener's callback holds a bare this, so it has to go with the layer.
GKChallengeNoResult::~GKChallengeNoResult() { _listeners.clear(); }

// Kinds 0, 1 and 4 are the main button's captions (confirm, challenge again, accept), 2 is the
// expired notice and 3 the digits of the countdown, which have one size in both languages.
floe::TTFConfig GKChallengeNoResult::getTTFConfig(int kind) {
  const std::string font = GKGameHelper::GetInstance()->getLanguageFont();
  const bool cn = chinese();
  switch (kind) {
    case 0:
      return floe::TTFConfig(font, cn ? 31.f : 36.f);
    case 1:
      return floe::TTFConfig(font, cn ? 27.f : 30.f);
    case 2:
      return floe::TTFConfig(font, cn ? 23.f : 28.f);
    case 3:
      return floe::TTFConfig(face::kNumberFont, 28.f);
    case 4:
      return floe::TTFConfig(font, cn ? 30.f : 32.f);
    default:
      return floe::TTFConfig(font, 12.f);
  }
}

void GKChallengeNoResult::addEventLis() {
  _listeners.listen(Event_LoadLookLayerAvatar, [this](floe::EventCustom* event) { onAvatar(event); });
  swallowAllTouches(this);
  answerBackKeyWithButton(this, {"Close", "Sure"});
}

// The order matters: the wager line and the countdown must exist before afterNoTome rewrites them,
// and the avatars are requested last, when the listener is registered and the default icons are in
// the panel to be replaced.
void GKChallengeNoResult::addUI() {
  addEventLis();
  const bool cn = chinese();
  const challenge_record_frame::Frame frame = challenge_record_frame::addFrame(
      this, _record.manifesto, face::kMyX, kOwner, [this](floe::Ref* sender) { menuCallback(sender); });
  _panel = frame.panel;
  _menu = frame.menu;
  _mainItem = frame.sure;

  _mainLabel = floe::Label::createWithTTF(getTTFConfig(0), gameHelper()->getPlistString("Global_Sure"));
  _mainLabel->setPosition(281, cn ? 74.f : 76.f);
  _panel->addChild(_mainLabel, 1, "SureText");

  addWagerLine();

  const face::Face f = face::addFace(_panel, _record.nickname, kFailFrame, kFailFrame, 1, kOwner);
  f.myName->setTextColor(face::kText);
  f.targetName->setTextColor(face::kText);
  // The face's right score label is not used: the countdown takes its place.
  f.targetScore->removeFromParent();
  _scoreLabel = f.myScore;
  _scoreLabel->setString(std::to_string(_record.oneselfScore));
  _scoreLabel->setTextColor(face::kScore);
  _countdown = floe::Label::createWithTTF(getTTFConfig(3), "");
  _countdown->setTextColor(face::kScore);
  _countdown->setPosition(face::kTargetX, 292);
  _panel->addChild(_countdown, 1, "Countdown");

  // The score belongs under the side that has played and the countdown under the side that still
  // has to. For a sent challenge the countdown is at 396, under the opponent; here the two trade
  // places, with the opponent's score at 396 and the countdown at 165.
  if (!_record.challenger) {
    // Received: the opponent is the challenger and has played; the player still has to answer.
    if (_record.remainingTime > 0) {
      _mainItem->setName("Upload");
      _mainLabel->setTTFConfig(getTTFConfig(4));
      _mainLabel->setString(gameHelper()->getPlistString("PublishC_Challenge"));
      _mainLabel->setPositionY(cn ? 84.f : 85.f);
      addScoreLine();
    }
    _scoreLabel->setString(std::to_string(_record.targetScore));
    _scoreLabel->setPositionX(face::kTargetX);
    _countdown->setPositionX(face::kMyX);
  }

  if (_record.remainingTime > 0) {
    _countdown->setString(countdownText(_record.remainingTime));
    auto* step = floe::Sequence::create(floe::DelayTime::create(kTickSeconds), floe::CallFunc::create([this] { tick(); }));
    // The action runs on the label, so it ends with it. The text is set beforehand because the
    // first tick comes a full second later.
    _countdown->runAction(floe::RepeatForever::create(step));
  } else {
    afterNoTome();
  }
  loadUserAvatar();
}

void GKChallengeNoResult::addWagerLine() {
  const bool cn = chinese();
  // Created at 0, 0 because the width of the amount decides where each piece goes; the layout call
  // at the end places all three.
  _wagerLabel = face::addText(_panel, gameHelper()->getPlistString("PublishC_Wage"), GKGameHelper::GetInstance()->getLanguageFont(),
                              cn ? 26.f : 32.f, 0, 0, 1, "WagerText");
  _coin = face::addFrame(_panel, "GameScene_Coin.png", 0, 0, 1, kOwner, "Coin");
  if (_coin) _coin->setScale(kCoinScale);
  _stakeLabel = face::addText(_panel, std::to_string(_record.stake), face::kNumberFont, 28, 0, 0, 1, "Stake");
  for (floe::Label* label : {_wagerLabel, _stakeLabel}) label->setTextColor(face::kText);
  face::layOutLabelCoinAmount(_wagerLabel, _coin, _stakeLabel, kCoinScale);
}

void GKChallengeNoResult::addScoreLine() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool cn = chinese();
  floe::Label* caption = face::addText(
      _panel, gameHelper()->getPlistString("PublishC_Score") + (chinese() ? "：" : ": "),
      helper->getLanguageFont(), cn ? 18.f : 22.f, 0, cn ? 55.f : 56.f, 1, "ScoreLabel");
  floe::Label* number = face::addText(_panel, std::to_string(GKGlobal::GetInstance()->getCurrentScore()),
                                      face::kNumberFont, 18, 0, 55, 1, "ScoreNumber");
  // Side by side, centred together, a small gap after the colon.
  constexpr float kScoreGap = 3.f;
  // Each label moves by half of the other's width, which centres the pair on 281. With a caption
  // 60 wide and a number 30 wide, the centres are 264.5 and 312.5: the caption ends at 294.5, the
  // number starts at 297.5, and the pair spans 234.5 to 327.5.
  caption->setPositionX(281 - number->getContentSize().width / 2 - kScoreGap / 2);
  number->setPositionX(281 + caption->getContentSize().width / 2 + kScoreGap / 2);
}

// Counts down the layer's own record. From 2 the value becomes 1 and is shown; from 1 it becomes
// 0, which is not shown but ends the countdown.
void GKChallengeNoResult::tick() {
  _record.remainingTime -= 1;
  if (_record.remainingTime > 0) {
    _countdown->setString(countdownText(_record.remainingTime));
    return;
  }
  // Without the stop the endless action would call tick again each second and repeat the change to
  // the expired state.
  _countdown->stopAllActions();
  afterNoTome();
}

// Reached from addUI for a record that has already run out and from tick when the time ends on
// screen. The score line exists only on a received challenge that was still running, hence the
// check on each name. The x of the countdown is left alone, so the notice stays on the side that
// did not answer.
void GKChallengeNoResult::afterNoTome() {
  const bool cn = chinese();
  _mainItem->setName("Challenge");
  _mainLabel->setTTFConfig(getTTFConfig(1));
  _mainLabel->setString(gameHelper()->getPlistString("PublishedC_ChallengeAgain"));
  _mainLabel->setPositionY(cn ? 74.f : 76.f);
  for (const char* name : {"ScoreLabel", "ScoreNumber"})
    if (floe::Node* node = _panel->getChildByName(name)) node->removeFromParent();
  _countdown->setTTFConfig(getTTFConfig(2));
  _countdown->setString(gameHelper()->getPlistString("Challenge_NoTime"));
  _countdown->setPositionY(cn ? 290.f : 292.f);
  // With no stake there is nothing to return, and the wager line keeps its first wording and
  // layout.
  if (_record.stake >= 1) {
    _wagerLabel->setString(gameHelper()->getPlistString("Challenge_Return"));
    face::layOutCoinAmountLabel(_wagerLabel, _coin, _stakeLabel, kReturnCoinSpacing);
  }
}

void GKChallengeNoResult::menuCallback(floe::Ref* sender) {
  auto* item = dynamic_cast<floe::Node*>(sender);
  if (!item) return;
  const std::string name = item->getName();
  if (name == "Sure" || name == "Close") {
    play(kBtnSound);
    // Nothing may touch the layer after this call, as its parent may have held the last reference.
    removeFromParent();
  } else if (name == "Challenge") {
    play(kOpenSound);
    publishChallenge(_record.target, _record.nickname, _record.icon);
  } else if (name == "Upload") {
    accept();
  } else {
    floe::log("GKChallengeNoResult: no action for the button \"%s\"", name.c_str());
  }
}

// Uses the default options: the new screen or the locked window becomes a child of this layer at z
// 10, and this screen stays beneath it. The locked window appears when a challenge with the
// current score is still running against this opponent.
void GKChallengeNoResult::publishChallenge(int uid, const std::string& nickname, const std::string& avatarUrl) {
  openChallengeScreen(this, uid, nickname, avatarUrl);
}

// Ends before any request when the coins do not cover the stake. Otherwise the shared upload
// helper runs the sending, and the function given to it supplies this screen's own request, the
// acceptance.
void GKChallengeNoResult::accept() {
  if (!challenge_upload::coinsCoverStake(this, _record.stake, kPopZ)) return;
  static const challenge_upload::Texts texts{kOwner,
                                             "acceptance",
                                             "挑战接受失败",
                                             "挑战接受:提交分数失败",
                                             "挑战接受:提交分数成功",
                                             "Toast_ScoreSent"};
  // Copied out so that the request needs no pointer to the layer, whose lifetime is not tied to
  // the answer.
  const int challengeId = _record.challengeId;
  challenge_upload::sendWithScore(
      this, kWaitZ, texts, [challengeId](std::function<void(bool)> done) {
        GKIosAndroid::GetInstance()->QBAsyncAcceptChallenge(
            challengeId,
            [done = std::move(done)](bool ok, const AcceptChallengeInfo&) { done(ok); });
      });
}

// With false, failed downloads are not posted, and the default avatar simply stays.
void GKChallengeNoResult::loadUserAvatar() { face::requestAvatars(_record.icon, Event_LoadLookLayerAvatar, false); }

void GKChallengeNoResult::onAvatar(floe::EventCustom* event) {
  face::AvatarAnswer answer;
  if (!face::readAvatarAnswer(event, answer, kOwner) || !answer.ok) return;
  face::replaceAvatar(_panel, answer, _record.icon);
}
