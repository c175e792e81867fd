/*
 * Shows a dialog in which the player challenges another user with a short message and an optional
 * coin stake. initWith stores the target and the default message, then addUI builds the panel and
 * asks for the avatars, which arrive later as events and go through onAvatar. The edit box
 * callbacks keep _manifesto up to date and the two stake boxes set _stake. publishChallenge reads
 * both when the send button is pressed, checks the coins and hands the sending to
 * challenge_upload.
 */
#include "social/GKVSLayer.h"

#include <new>
#include <utility>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "screens/GKModal.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "social/GKChallengeFace.h"
#include "social/GKChallengeHelp.h"
#include "social/GKChallengeUpload.h"

namespace face = challenge_face;

namespace {
constexpr char kOwner[] = "GKVSLayer";
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kTicked[] = "Ranking_StakeBox_Yes.png";
constexpr char kUnticked[] = "Ranking_StakeBox_No.png";
const floe::Color4B kBackdrop{0, 0, 0, 150};
const floe::Color3B kCornerTint{43, 52, 93};
const floe::Color4B kPlaceholder{145, 148, 178, 255};
constexpr float kPanelWidth = 562.f;
constexpr float kPanelHeight = 476.f;
constexpr float kPanelY = 563.f;
// Orders of what opens over this layer, whose panel sits at 0. The value for waiting is the
// highest, so it covers the other two.
constexpr int kHelpZ = 20;
constexpr int kPopZ = 10;
constexpr int kWaitZ = 100;

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }

floe::Sprite* frameSprite(const char* frame) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) floe::log("GKVSLayer: the picture %s is missing", frame);
  return sprite;
}
}  // namespace

GKVSLayer* GKVSLayer::create(int uid, std::string nickname, std::string avatarUrl) {
  auto* layer = new (std::nothrow) GKVSLayer();
  // The nothrow allocation yields null on failure, hence the check; deleting a null pointer below
  // does nothing.
  if (layer && layer->initWith(uid, nickname, avatarUrl)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool GKVSLayer::initWith(int uid, const std::string& nickname, const std::string& avatarUrl) {
  if (!floe::LayerColor::initWithColor(kBackdrop)) return false;
  _targetUid = uid;
  _targetUrl = avatarUrl;
  // Must come before addUI, which shows this text as the edit box's placeholder.
  _manifesto = defaultManifesto();
  addUI(nickname, avatarUrl);
  return true;
}

GKVSLayer::~GKVSLayer() {
  // The edit box holds this layer as its delegate and must not call it once it is gone. The box is
  // null when the message bubble could not be made.
  if (_editBox) _editBox->setDelegate(nullptr);
  // The avatar handler captures `this`, so it is dropped before the layer's members go.
  _listeners.clear();
}

std::string GKVSLayer::defaultManifesto() const {
  return GKGameHelper::GetInstance()->getPlistString("Rank_VS_Default");
}

void GKVSLayer::addEventLis() {
  swallowAllTouches(this);
  // The name must match the one addMenu gives the close button.
  answerBackKeyWithButton(this, {"Close"});
  _listeners.listen(Event_LoadVSAvatar, [this](floe::EventCustom* event) { onAvatar(event); });
}

void GKVSLayer::addUI(const std::string& nickname, const std::string& avatarUrl) {
  addEventLis();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  _panel = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_BGBase.png");
  if (!_panel) {
    floe::log("GKVSLayer: the panel Ranking_BGBase.png is missing; an empty one stands in");
    _panel = floe::Scale9Sprite::create();
  }
  _panel->setContentSize(floe::Size(kPanelWidth, kPanelHeight));
  _panel->setPosition(helper->getScreenRight() / 2, kPanelY);
  addChild(_panel, 0, "BG");

  // These builders need _panel, and addMenu must run before addWager and addSendButton, which put
  // their items on _menu.
  addManifesto();
  addMenu();
  addWager();
  addSendButton();

  const bool chinese = helper->isChineseLanguage();
  const std::string score = std::to_string(GKGlobal::GetInstance()->getCurrentScore());
  floe::Label* caption =
      face::addText(_panel, helper->getPlistString("PublishC_Score") + (chinese ? "：" : ": "),
                    helper->getLanguageFont(), chinese ? 18.f : 22.f, 0, chinese ? 55.f : 56.f);
  floe::Label* number = face::addText(_panel, score, face::kNumberFont, 18, 0, 55);
  // Side by side, centred together, a small gap after the colon.
  constexpr float kScoreGap = 3.f;
  // 281 is the panel's middle. Each label moves aside by half of the other's width plus half the
  // gap, which centres the pair. With widths 80 and 40 the caption's centre is 259.5 and the
  // number's 322.5, so together they span 219.5 to 342.5. Both widths must be known, hence the
  // provisional x of 0 above.
  caption->setPositionX(281 - number->getContentSize().width / 2 - kScoreGap / 2);
  number->setPositionX(281 + caption->getContentSize().width / 2 + kScoreGap / 2);

  const face::Face f = face::addFace(_panel, nickname, "Ranking_AvatarBg_Fail.png", "Ranking_AvatarBg_Fail.png", 1,
                                     kOwner);
  f.myName->setTextColor(face::kText);
  f.targetName->setTextColor(face::kText);
  f.myScore->setString(score);
  f.targetScore->setString("0");  // the opponent has not played for this challenge yet
  for (floe::Label* label : {f.myScore, f.targetScore}) label->setTextColor(face::kScore);

  // Requested last, when the listener is registered and the faces that an answer changes are on
  // the panel.
  loadUserAvatar(avatarUrl);
}

void GKVSLayer::addManifesto() {
  floe::Sprite* bubble = face::addBubble(_panel, face::kMyX, kOwner);
  // Without the bubble there is no edit box; _manifesto keeps the default text and the challenge
  // can still be sent.
  if (!bubble) return;
  const float middle = bubble->getContentSize().height / 2;
  _editBox = floe::ui::EditBox::create(floe::Size(368, 56), floe::Scale9Sprite::create());
  _editBox->setAnchorPoint(floe::Vec2(0, 0.5f));
  // Anchored at its left edge, the 368 wide box spans x 16 to 384 and leaves the pen at 410 clear.
  _editBox->setPosition(16, middle);
  _editBox->setFont(DEFAULT_FONT_NAME, 24);
  _editBox->setFontColor(face::kText);
  _editBox->setMaxLength(kManifestoMaxLength);
  // The default is a placeholder and not real text, so getText() is empty until the player types
  // something.
  _editBox->setPlaceHolder(_manifesto);
  _editBox->setPlaceholderFont(DEFAULT_FONT_NAME, 24);
  _editBox->setPlaceholderFontColor(kPlaceholder);
  _editBox->setInputMode(floe::ui::EditBox::InputMode::SINGLE_LINE);
  _editBox->setReturnType(floe::ui::EditBox::KeyboardReturnType::DEFAULT);
  _editBox->setDelegate(this);
  bubble->addChild(_editBox, 1, "Manifesto");
  face::addFrame(bubble, "Ranking_Pen.png", 410, middle, 1, kOwner);
}

void GKVSLayer::addMenu() {
  _menu = floe::Menu::create();
  // With the menu at the panel's origin, item positions are panel coordinates.
  _menu->setPosition(0, 0);
  _panel->addChild(_menu, 0, "Menu");
  // Makes one button on the bar with the same picture for both states. The action is moved into
  // the item's callback, which outlives this local helper; a missing picture leaves the button
  // out.
  auto corner = [this](const char* frame, const char* name, float x, std::function<void()> action) {
    floe::MenuItemImage* item = floe::MenuItemImage::createWithSpriteFrameName(
        frame, frame, [action = std::move(action)](floe::Ref*) { action(); });
    if (!item) {
      floe::log("GKVSLayer: the button %s cannot be made", frame);
      return;
    }
    item->setColor(kCornerTint);
    item->setPosition(x, 434);
    _menu->addChild(item, 0, name);
  };
  corner("GameScene_BtnClose.png", "Close", 522, [this] {
    play(kBtnSound);
    // Comes last because it can destroy this layer and the button whose callback is running.
    removeFromParent();
  });
  // In the left corner: on the right it sat under the opponent's avatar.
  corner("Ranking_BtnHelp.png", "Help", 40, [this] {
    play(kBtnSound);
    // Added to the layer rather than the panel, so it lies above the whole dialog.
    if (GKChallengeHelp* help = GKChallengeHelp::create()) addChild(help, kHelpZ);
  });
}

void GKVSLayer::addWager() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  // Makes one stake box. The stake is captured by value, so each box reports its own amount; null
  // comes back when the picture is missing, and chooseStake skips that box.
  auto box = [this](const char* frame, const char* name, float x, int stake) -> floe::MenuItemSprite* {
    floe::Sprite* picture = frameSprite(frame);
    if (!picture) return nullptr;
    floe::MenuItemSprite* item =
        floe::MenuItemSprite::create(picture, nullptr, [this, stake](floe::Ref*) { chooseStake(stake); });
    item->setPosition(x, 150);
    _menu->addChild(item, 0, name);
    return item;
  };
  // The dialog opens with the box for stake 0 ticked; from then on chooseStake redraws both boxes
  // together.
  _noWageItem = box(kTicked, "NoWage", 80, 0);
  _wageItem = box(kUnticked, "Wage", 315, kWager);

  const std::string font = helper->getLanguageFont();
  const float size = chinese ? 26.f : 32.f;
  const float y = chinese ? 148.f : 149.f;
  auto caption = [this, &font, size, y](const std::string& text, float x) {
    floe::Label* label = face::addText(_panel, text, font, size, x, y);
    label->setAnchorPoint(floe::Vec2(0, 0.5f));
    label->setTextColor(face::kText);
    return label;
  };
  caption(helper->getPlistString("PublishC_NoWage"), 112);
  floe::Label* wage = caption(helper->getPlistString("PublishC_Wage"), 347);
  // The coin and the amount follow the wager's caption.
  const float labelRight = wage->getPositionX() + wage->getContentSize().width;
  floe::Sprite* coin = face::addFrame(_panel, "GameScene_Coin.png", 0, chinese ? 151.f : 150.f, 1, kOwner);
  const float coinWidth = coin ? coin->getContentSize().width : 0.f;
  // The coin is drawn at 0.85 of its width, so 0.425 is half of that and its left edge sits 6
  // after the caption. With the caption ending at 407 and a coin 40 wide, the centre is 430, the
  // coin spans 413 to 447 and the amount starts at 452. Without a coin the width is 0 and the
  // amount starts at 419.
  const float coinX = labelRight + 6 + coinWidth * 0.425f;
  if (coin) {
    coin->setScale(0.85f);
    coin->setPositionX(coinX);
  }
  floe::Label* amount = face::addText(_panel, std::to_string(kWager), face::kNumberFont, 28,
                                      coinX + coinWidth * 0.4f + 6, chinese ? 151.f : 148.f);
  // The x passed above is the amount's left edge, which this anchor makes true.
  amount->setAnchorPoint(floe::Vec2(0, 0.5f));
  amount->setTextColor(face::kText);
}

void GKVSLayer::addSendButton() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  if (floe::Sprite* base = frameSprite("Ranking_BtnBase_Long.png")) {
    floe::MenuItemSprite* send =
        floe::MenuItemSprite::create(base, nullptr, [this](floe::Ref*) { publishChallenge(); });
    send->setColor(face::kPink);
    send->setPosition(281, 75);
    _menu->addChild(send, 0, "Publish");
  }
  // The caption belongs to the panel and not to the button, so it appears even if the button's
  // picture is missing.
  face::addText(_panel, helper->getPlistString("PublishC_Challenge"), helper->getLanguageFont(),
                chinese ? 30.f : 32.f, 281, chinese ? 84.f : 85.f, 1, "PublishText");
}

// Keeps the two boxes exclusive by redrawing both from the one chosen value: 0 ticks the first,
// another stake ticks the second.
void GKVSLayer::chooseStake(int stake) {
  _stake = stake;
  play(kBtnSound);
  if (_noWageItem) _noWageItem->setNormalImage(frameSprite(stake == 0 ? kTicked : kUnticked));
  if (_wageItem) _wageItem->setNormalImage(frameSprite(stake == 0 ? kUnticked : kTicked));
}

void GKVSLayer::loadUserAvatar(const std::string& avatarUrl) {
  face::requestAvatars(avatarUrl, Event_LoadVSAvatar, true);
}

void GKVSLayer::onAvatar(floe::EventCustom* event) {
  face::AvatarAnswer answer;
  // An unreadable or failed answer changes nothing, so the avatars already on the panel stay.
  if (!face::readAvatarAnswer(event, answer, kOwner) || !answer.ok) return;
  face::replaceAvatar(_panel, answer, _targetUrl);
}

// Clears the default text while the player edits; the two callbacks that finish an edit put it
// back if the box is empty.
void GKVSLayer::editBoxEditingDidBegin(floe::ui::EditBox* editBox) { editBox->setPlaceHolder(""); }

void GKVSLayer::editBoxEditingDidEnd(floe::ui::EditBox* editBox) {
  // May store an empty message; publishChallenge then substitutes the default.
  _manifesto = editBox->getText();
  if (_manifesto.empty()) editBox->setPlaceHolder(defaultManifesto());
}

void GKVSLayer::editBoxTextChanged(floe::ui::EditBox*, const std::string&) {}

void GKVSLayer::editBoxReturn(floe::ui::EditBox* editBox) {
  _manifesto = editBox->getText();
  if (!_manifesto.empty()) return;
  // Here the default itself is stored, so an empty box leads to the same message whichever
  // callback ran last.
  _manifesto = defaultManifesto();
  editBox->setPlaceHolder(_manifesto);
}

void GKVSLayer::publishChallenge() {
  // Stops before anything is sent when the check refuses the stake. The layer stays open, so the
  // player can choose the other box.
  if (!challenge_upload::coinsCoverStake(this, _stake, kPopZ)) return;
  // A box left empty shows the default text as its placeholder; that text is what goes out.
  const std::string manifesto = _manifesto.empty() ? defaultManifesto() : _manifesto;
  // Static, so the texts remain valid however long the sending takes.
  static const challenge_upload::Texts texts{kOwner,
                                             "invitation",
                                             "挑战发起失败",
                                             "挑战发起后:提交分数失败",
                                             "挑战发起后:提交分数成功",
                                             "Toast_ChallengeSent"};
  // Copied into locals so that the sending step below captures plain values and does not read the
  // layer when it runs.
  const int targetUid = _targetUid;
  const int stake = _stake;
  challenge_upload::sendWithScore(
      this, kWaitZ, texts, [targetUid, manifesto, stake](std::function<void(bool)> done) {
        // The answer arrives through a callback, so `done` is moved into it and called there. Only
        // success or failure is passed on; the returned challenge details are not used.
        GKIosAndroid::GetInstance()->QBAsyncInviteChallenge(
            targetUid, manifesto, stake, [done = std::move(done)](bool ok, const InviteChallengeInfo&) { done(ok); });
      });
}
