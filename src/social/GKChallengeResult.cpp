/*
 * Shows a decided challenge from its own copy of the record, taking status 1 as won and any other
 * as lost. Listeners are registered first, then come the frame, the two faces, the marks and the
 * wager, and for a win the share button with its preview bubble. The avatars are requested last,
 * when the icons they replace are in the panel. An avatar that arrives goes into the panel and
 * from there into the preview. Releasing the share button makes a separate picture, which is saved
 * to a file and then given to the platform.
 */
#include "social/GKChallengeResult.h"

#include <new>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKShareLayer.h"
#include "floe/base/Log.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/ui/Button.h"
#include "screens/GKModal.h"
#include "screens/GKToast.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "social/GKChallengeFace.h"
#include "social/GKChallengeGate.h"
#include "social/GKChallengeRecordFrame.h"

namespace face = challenge_face;

namespace {
constexpr char kOwner[] = "GKChallengeResult";
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpenSound[] = "SoundFiles/Eff_Uiopen.mp3";
constexpr char kCoinSound[] = "SoundFiles/Eff_Coin.mp3";
constexpr char kButtonBase[] = "Ranking_BtnBase_Long.png";
constexpr char kWinFrame[] = "Ranking_AvatarBg_Win.png";
constexpr char kFailFrame[] = "Ranking_AvatarBg_Fail.png";
const floe::Color4B kWinText{232, 94, 25, 255};
const floe::Color3B kPinkPressed{242, 76, 134};
constexpr float kSharePictureSide = 422.f;
constexpr float kShareButtonX = 397.f;
constexpr float kLeftMarkX = 93.f;
constexpr float kRightMarkX = 467.f;
constexpr float kCoinScale = 0.85f;
// Inside the panel the marks (11) lie over the avatar frames (10), and the share bubble (50)
// covers both. The touch blocker's 100 is an order among the screen's own children instead.
constexpr int kFrameZ = 10;
constexpr int kMarkZ = 11;
constexpr int kShareBubbleZ = 50;
constexpr int kNoTouchZ = 100;

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }
}  // namespace

GKChallengeResult* GKChallengeResult::create(const ChallengeRecordInfo& record) {
  auto* layer = new (std::nothrow) GKChallengeResult();
  if (layer && layer->initWith(record)) {
    layer->autorelease();
    return layer;
  }
  // A layer that failed to initialise has not been autoreleased yet, so it is deleted directly;
  // after a failed allocation the pointer is null and the delete does nothing.
  delete layer;
  return nullptr;
}

bool GKChallengeResult::initWith(const ChallengeRecordInfo& record) {
  if (!floe::Layer::init()) return false;
  _record = record;
  addUI();
  return true;
}

// The avatar listener captures a bare `this`, so it has to leave the dispatcher before the object
// is gone.
GKChallengeResult::~GKChallengeResult() { _listeners.clear(); }

void GKChallengeResult::addEventLis() {
  _listeners.listen(Event_LoadLookLayerAvatar, [this](floe::EventCustom* event) { onAvatar(event); });
  swallowAllTouches(this);
  // The string must match the name of the corner button that the record frame creates.
  answerBackKeyWithButton(this, {"Close"});
}

void GKChallengeResult::addUI() {
  addEventLis();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  const std::string font = helper->getLanguageFont();
  // The mail opens this screen for status 1 and 2, so in practice 2 is the lost form.
  _isWin = _record.status == 1;
  // The first-look question is asked only for a win; a lost challenge skips it and stays silent.
  if (_isWin && GKGlobal::GetInstance()->isFirstLookResult(_record.challengeId)) play(kCoinSound);

  // The manifesto is the challenger's: the pointer marks who wrote it.
  const challenge_record_frame::Frame frame =
      challenge_record_frame::addFrame(this, _record.manifesto, _record.challenger ? face::kMyX : face::kTargetX,
                                       kOwner, [this](floe::Ref* sender) { menuCallback(sender); });
  _panel = frame.panel;
  _menu = frame.menu;
  floe::MenuItem* sure = frame.sure;

  const float buttonSize = chinese ? 27.f : 31.f;
  // With the button at 75 the caption stands at 74 in Chinese and at 76 in other languages.
  const float buttonY = sure->getPositionY() + (chinese ? -1.f : 1.f);
  // The caption is a child of the panel and not of the button, so whatever moves the button has to
  // move the caption as well, as the won form does below.
  floe::Label* again = face::addText(_panel, helper->getPlistString("PublishedC_ChallengeAgain"), font, buttonSize,
                                     sure->getPositionX(), buttonY, 1, "SureText");

  const face::Face f = face::addFace(_panel, _record.nickname, _isWin ? kWinFrame : kFailFrame,
                                     _isWin ? kFailFrame : kWinFrame, kFrameZ, kOwner);
  f.myScore->setString(std::to_string(_record.oneselfScore));
  f.targetScore->setString(std::to_string(_record.targetScore));

  floe::Sprite* crown = face::addFrame(_panel, "GameScene_BtnTiara.png", _isWin ? kLeftMarkX : kRightMarkX, 402, 1,
                                       kOwner, "Crown");
  // The marks beside the avatars overlap the frames' edges: they are drawn over them.
  if (crown) crown->setLocalZOrder(kMarkZ);
  if (crown) {
    const floe::Size s = crown->getContentSize();
    // The two axes are scaled separately to give 35 x 21 whatever the picture's size: a 70 x 42
    // picture gets 0.5 on both. The size test before it prevents a division by zero.
    if (s.width > 0 && s.height > 0) crown->setScale(35 / s.width, 21 / s.height);
  }
  const float markSize = chinese ? 24.f : 30.f;
  const float markY = chinese ? 362.f : 363.f;
  floe::Label* win = face::addText(_panel, helper->getPlistString("ChallengeR_Win"), font, markSize,
                                   _isWin ? kLeftMarkX : kRightMarkX, markY, kMarkZ, "WinText");
  win->setTextColor(kWinText);
  floe::Label* lose = face::addText(_panel, helper->getPlistString("ChallengeR_Lose"), font, markSize,
                                    _isWin ? kRightMarkX : kLeftMarkX, markY, kMarkZ, "LoseText");
  lose->setTextColor(face::kScore);
  // Beside the avatar frames, not over them: the left mark ends before the left frame, the right
  // one starts after the right frame.
  constexpr float kMarkGap = 4.f;
  // The fixed x given to the marks above holds only where an avatar frame is missing. With a left
  // frame starting at 120 and a mark 40 wide, the mark's centre goes to 120 - 4 - 20 = 96, so it
  // ends at 116, four units before the frame.
  floe::Label* leftMark = _isWin ? win : lose;
  floe::Label* rightMark = _isWin ? lose : win;
  if (f.myFrame)
    leftMark->setPositionX(f.myFrame->getBoundingBox().getMinX() - kMarkGap -
                           leftMark->getContentSize().width * 0.5f);
  if (f.targetFrame)
    rightMark->setPositionX(f.targetFrame->getBoundingBox().getMaxX() + kMarkGap +
                            rightMark->getContentSize().width * 0.5f);

  // The winner's side has the gold bar, his name white on it; the loser's name and score are drawn in
  // the panel's colours. The winner's score stands under the bar on the light panel, where white would
  // not show: it takes the colour of the win mark.
  if (floe::Sprite* gold = _isWin ? f.leftBar : f.rightBar) gold->setColor(face::kBarGold);
  (_isWin ? f.targetName : f.myName)->setTextColor(face::kText);
  (_isWin ? f.targetScore : f.myScore)->setTextColor(face::kScore);
  (_isWin ? f.myScore : f.targetScore)->setTextColor(kWinText);

  addWagerLine();

  if (_isWin) {
    // The frame puts the button at 281, in the middle; in the won form it moves to the player's
    // side together with its caption, which leaves room for the share button at 397.
    sure->setPositionX(face::kMyX);
    again->setPositionX(face::kMyX);
    // Both states use the same picture, so the pressed look comes from the tint that
    // buttonCallBack sets.
    _shareButton = floe::ui::Button::create(kButtonBase, kButtonBase, "", floe::ui::Widget::TextureResType::PLIST);
    _shareButton->setColor(face::kPink);
    _shareButton->setTouchEnabled(true);
    _shareButton->setPosition(floe::Vec2(kShareButtonX, 75));
    _shareButton->addTouchEventListener(
        [this](floe::Ref* sender, floe::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); });
    _panel->addChild(_shareButton, 0, "Share");
    face::addText(_panel, helper->getPlistString("Challenge_Share"), font, buttonSize, kShareButtonX, buttonY, 1,
                  "ShareText");
    // The preview is made before the avatars are requested, so it starts from the icons the panel
    // has now; onAvatar brings it up to date.
    addShareSP(_panel);
  }
  freshUserInfo();
}

void GKChallengeResult::addWagerLine() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  // Only a win with something at stake uses the "received" caption and its layout. Status 1 with
  // stake 50 takes it; status 1 with stake 0 shows the plain wager line, just as a lost challenge
  // does.
  const bool received = _isWin && _record.stake > 0;
  const std::string caption =
      received ? helper->getPlistString("Challenge_Receive") : helper->getPlistString("PublishC_Wage");
  // The zero positions of the caption, the coin and the amount are provisional: the layout call at
  // the end places them as one line.
  _wagerLabel = face::addText(_panel, caption,
                              helper->getLanguageFont(), chinese ? 26.f : 32.f, 0, 0, 1, "WagerText");
  floe::Sprite* coin = face::addFrame(_panel, "GameScene_Coin.png", 0, 0, 1, kOwner, "Coin");
  if (coin) coin->setScale(kCoinScale);
  _stakeLabel = face::addText(_panel, std::to_string(_record.stake), face::kNumberFont, 28, 0, 0, 1, "Stake");
  for (floe::Label* label : {_wagerLabel, _stakeLabel}) label->setTextColor(face::kText);
  if (received)
    face::layOutCoinAmountLabel(_wagerLabel, coin, _stakeLabel, kCoinScale);
  else
    face::layOutLabelCoinAmount(_wagerLabel, coin, _stakeLabel, kCoinScale);
}

void GKChallengeResult::addShareSP(floe::Node* panel) {
  _shareBubble = floe::Scale9Sprite::createWithSpriteFrameName("Challenge_ShareBubble.png");
  // The member stays null here, and buttonCallBack and onAvatar test for that, so sharing still
  // works without a preview.
  if (!_shareBubble) {
    floe::log("GKChallengeResult: the share bubble Challenge_ShareBubble.png is missing; no preview");
    return;
  }
  _shareBubble->setContentSize(floe::Size(562, 494));
  _shareBubble->setPosition(281, 367);
  _shareBubble->setVisible(false);
  panel->addChild(_shareBubble, kShareBubbleZ, "ShareBubble");
  GKShareLayer* picture = GKShareLayer::create(iconTexture(face::kMyIcon), iconTexture(face::kTargetIcon));
  if (!picture) {
    floe::log("GKChallengeResult: the share picture cannot be made; the bubble stays empty");
    return;
  }
  const floe::Size s = picture->getContentSize();
  // Width and height are fitted separately to a square of 422: a picture 844 wide and 1055 high
  // gets 0.5 and 0.4.
  if (s.width > 0 && s.height > 0) picture->setScale(kSharePictureSide / s.width, kSharePictureSide / s.height);
  _shareBubble->addChild(picture, 0, "SharePic");
  // Centred by its scaled box, wherever the scaling leaves it.
  const floe::Rect box = picture->getBoundingBox();
  // The picture is moved by the distance its box is off the target. A box centred at (211, 211)
  // shifts by (70, 23) to (281, 234): the middle of the bubble's width, and 13 less than half its
  // height.
  picture->setPosition(picture->getPosition() + floe::Vec2(281 - box.getMidX(), 234 - box.getMidY()));
}

floe::Texture2D* GKChallengeResult::iconTexture(const char* name) const {
  auto* icon = _panel ? _panel->getChildByName<floe::Sprite*>(name) : nullptr;
  // The default avatar is a frame of the game's atlas, whose texture is the whole sheet: the share
  // picture draws its own default for a missing texture instead.
  if (!icon || !icon->getSpriteFrameName().empty()) return nullptr;
  return icon->getTexture();
}

void GKChallengeResult::buttonCallBack(floe::Ref*, floe::ui::Widget::TouchEventType type) {
  using Type = floe::ui::Widget::TouchEventType;
  // A sliding finger changes nothing, so the preview stays up while the button is held. Of the
  // remaining events BEGAN shows it and the others hide it, but only ENDED shares: a cancelled
  // touch just puts the button back.
  if (type == Type::MOVED || !_shareButton) return;
  const bool held = type == Type::BEGAN;
  if (_shareBubble) _shareBubble->setVisible(held);
  _shareButton->setColor(held ? kPinkPressed : face::kPink);
  if (type == Type::ENDED) share();
}

void GKChallengeResult::share() {
  // A new picture is made for each share, so the one in the bubble keeps its parent, scale and
  // place.
  GKShareLayer* picture = GKShareLayer::create(iconTexture(face::kMyIcon), iconTexture(face::kTargetIcon));
  if (!picture) {
    floe::log("GKChallengeResult: the share picture cannot be made; nothing is shared");
    return;
  }
  // The file may be written after this screen has gone, which the callback does not need.
  GKGameHelper::GetInstance()->saveLayerAsImage(picture, [](const std::string& path) {
    GKIosAndroid::GetInstance()->QBSharePicture("default", path, [](bool ok) {
      floe::log(ok ? "分享成功..." : "分享失败...");
      toast::show(ok ? "Toast_Shared" : "Toast_ShareFailed");
    });
  });
}

void GKChallengeResult::menuCallback(floe::Ref* sender) {
  auto* item = dynamic_cast<floe::Node*>(sender);
  if (!item) return;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  // The blocker covers the screen while an action is carried out. Each branch below takes it off
  // itself, and a new branch has to do the same or the screen stays blocked.
  helper->addNoTouchLayer(this, kNoTouchZ);
  const std::string name = item->getName();
  if (name == "Close") {
    play(kBtnSound);
    helper->deleteNoTouchLayer(this);
    // This comes last because leaving the parent may destroy the screen; no member may be used
    // after it.
    removeFromParent();
  } else if (name == "Sure") {
    play(kOpenSound);
    helper->deleteNoTouchLayer(this);
    // The result screen stays open: only "Close" removes it.
    publishChallenge(_record.target, _record.nickname, _record.icon);
  } else {
    helper->deleteNoTouchLayer(this);
    floe::log("GKChallengeResult: no action for the button \"%s\"", name.c_str());
  }
}

void GKChallengeResult::publishChallenge(int uid, const std::string& nickname, const std::string& avatarUrl) {
  openChallengeScreen(this, uid, nickname, avatarUrl);
}

void GKChallengeResult::freshUserInfo() { face::requestAvatars(_record.icon, Event_LoadLookLayerAvatar, true); }

void GKChallengeResult::onAvatar(floe::EventCustom* event) {
  face::AvatarAnswer answer;
  // A failed answer leaves the present icon in place.
  if (!face::readAvatarAnswer(event, answer, kOwner) || !answer.ok) return;
  floe::Sprite* icon = face::replaceAvatar(_panel, answer, _record.icon);
  if (!icon || !_shareBubble) return;
  // The icon's name tells the picture which of the two avatars changed, and the same name is used
  // to look up its texture in the panel. This has to follow replaceAvatar, or the preview would
  // get the old texture.
  if (auto* picture = _shareBubble->getChildByName<GKShareLayer*>("SharePic"))
    picture->freshIcon(iconTexture(icon->getName().c_str()), icon->getName());
}
