/*
 * Builds the screen shown after a game: score, best score, menu buttons and one changing message
 * button. The picture sheet is loaded in the background first, so init only starts the load and
 * addUI runs from loadingCallBack once the frames are registered. Every button reports to
 * menuCallback, which tells them apart by name and message buttons further by tag. Answers from
 * the platform arrive later and first check that the layer still exists. Reactions to game events
 * are registered by hand and, like the sheet, released in the destructor.
 */
#include "screens/GKResultLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ads/GKADSHelper.h"
#include "ads/GKAdLayer.h"
#include "ads/GKPlatformADLayer.h"
#include "audio/GKSoundHelper.h"
#include "bridge/GKAdsRecords.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKShareLayer.h"
#include "bridge/GKUserRecords.h"
#include "floe/base/Log.h"
#include "floe/base/Random.h"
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
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "game/GKDashStart.h"
#include "game/GKGameScene.h"
#include "game/GKNodeAction.h"
#include "screens/GKModal.h"
#include "screens/GKNewsDots.h"
#include "screens/GKPopWindows.h"
#include "screens/GKToast.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "shell/GKMainScene.h"

namespace {
constexpr char kAtlas[] = "GameScene/ResultLayerImage";
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpenSound[] = "SoundFiles/Eff_Uiopen.mp3";
const floe::Color4B kWhite{250, 249, 255, 255};
const floe::Color4B kPink{254, 89, 147, 255};
// Above this best score a replay offers the dash start even while the dash is locked.
constexpr int kDashOfferScore = 1000;
// A score must pass this, and reach kShareShare of the best, before sharing is offered.
constexpr int kShareMinScore = 200;
// With a best score of 1000, a score of 850 reaches this share and 750 does not.
constexpr float kShareShare = 0.8f;
constexpr float kMessageSide = 336.f;
// The preview is larger than its button: 396 against 336, so it stands out by 30 units on each
// side.
constexpr float kSharePreviewSide = 396.f;
// One above kOverlayZ, so ad screens and the offer window lie over the touch blocker and the wait
// layer.
constexpr int kAdZ = 101;
// Share of the round share button that its caption may take.
constexpr float kCaptionRoom = 0.8f;
constexpr int kOverlayZ = 100;

floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }
void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }
std::string number(int value) { return std::to_string(value); }
}  // namespace

GKResultLayer* GKResultLayer::createSelf() { return floe::createAutoreleased<GKResultLayer>(); }

// Success here means only that loading has begun. The menu and the buttons do not exist until the
// sheet has arrived.
bool GKResultLayer::init() {
  if (!floe::Layer::init()) return false;
  loadResultLayerImage();
  return true;
}

// The listeners' reactions capture this layer, so one left registered would call into a destroyed
// object. The sheet is unloaded only if its frames were registered, the frames before the texture
// they point into.
GKResultLayer::~GKResultLayer() {
  for (floe::EventListenerCustom* listener : _listeners)
    dispatcher()->removeEventListener(listener);
  if (!_atlasLoaded) return;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  floe::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(helper->rResoucePlistName(kAtlas));
  floe::TextureCache::getInstance()->removeTextureForKey(helper->rResouceImageName(kAtlas));
}

void GKResultLayer::loadResultLayerImage() {
  // Touches are held back from the board while the sheet is still on its way, too.
  swallowAllTouches(this);
  answerBackKeyWithButton(this, {"Main"});
  // The player may leave before the sheet arrives, so the callback tests this reference before it
  // uses the layer.
  const auto alive = floe::weakRef(this);
  floe::TextureCache::getInstance()->addImageAsync(
      GKGameHelper::GetInstance()->rResouceImageName(kAtlas), [this, alive](floe::Texture2D* texture) {
        if (alive.expired()) return;
        loadingCallBack(texture, kAtlas);
      });
}

void GKResultLayer::loadingCallBack(floe::Texture2D* texture, const std::string& name) {
  const std::string plist = GKGameHelper::GetInstance()->rResoucePlistName(name);
  // A null texture ends the test at once, so the frames are never registered without a picture.
  if (!texture || !floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture)) {
    // Without its buttons the screen would hold the player for good: leave as "Main" does.
    floe::log("GKResultLayer: the sheet \"%s\" cannot be loaded; back to the main menu", name.c_str());
    leaveForMainMenu();
    return;
  }
  // Raised only after the frames are in the cache; it tells the destructor that there is something
  // to unload.
  _atlasLoaded = true;
  addUI();
}

// Order matters in the lower half: the menu must exist before addButton puts items into it, and
// the replay button must exist before freshMsgBtn, because addMessageButton moves it up or down to
// suit the message.
void GKResultLayer::addUI() {
  GKADSHelper::GetInstance()->BannerShow();
  addAdsDisplayLayer();
  addTouchEvent();
  addUnlockRankLayer();

  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float right = helper->getScreenRight();
  const bool chinese = helper->isChineseLanguage();

  if (floe::Sprite* base = floe::Sprite::create("GameScene_PauseBase.png")) {
    const floe::Size s = base->getContentSize();
    // Width and height are scaled separately so the picture fills the screen without keeping its
    // proportions. A picture 320 wide on a screen 640 wide is stretched to twice its width. A
    // picture with an empty side is left unscaled, which avoids dividing by zero.
    if (s.width > 0 && s.height > 0)
      base->setScale(right / s.width, helper->getVisibleSize().height / s.height);
    base->setPosition(helper->getScreenCenter());
    addChild(base, -10, "BG");
  } else {
    floe::log("GKResultLayer: the backdrop GameScene_PauseBase.png cannot be loaded");
  }
  // One step above the backdrop at -10 and below the score and menu at 1, so that only the
  // backdrop is darkened.
  addModalDimmer(this, -9, "GrayLayer");

  addScore();

  _menu = floe::Menu::create();
  _menu->setPosition(0, 0);
  addChild(_menu, 1);

  // The three buttons of this row sit symmetrically around the middle: on a screen 640 wide their
  // centres are at 155, 320 and 485.
  addButton("GameScene_BtnHome.png", "GameScene_BtnHome_click.png", "Main", floe::Vec2(right * 0.2422f, 189));
  _rankBtn = addButton("GameScene_BtnRank.png", "GameScene_BtnRank_click.png", "Rank", floe::Vec2(right * 0.5f, 189));
  _mailBtn = addButton("MainScene_BtnMail.png", "MainScene_BtnMail_click.png", "Mail",
                       floe::Vec2(right * 0.7578f, 189));
  addNewsDot(_rankBtn, "Result_NewRank.png", "GKResultLayer");
  addNewsDot(_mailBtn, "Result_NewMail.png", "GKResultLayer");

  _startBtn = addButton("GameScene_BtnRedBase.png", "GameScene_BtnRedBase_click.png", "Start",
                        floe::Vec2(right * 0.5f, 336));
  if (_startBtn) {
    floe::Label* caption = floe::Label::createWithTTF(helper->getPlistString("Result_Replay"),
                                                      helper->getLanguageFont(), chinese ? 36.f : 42.f);
    caption->setTextColor(kWhite);
    const floe::Size s = _startBtn->getContentSize();
    // The conversion to int drops the fraction so the caption sits at a whole height. For a button
    // 105 high this gives 50 in Chinese (from 50.5) and 53 otherwise (from 53.5).
    caption->setPosition(s.width * 0.5f, static_cast<float>(static_cast<int>(s.height * 0.5f + (chinese ? -2 : 1))));
    _startBtn->addChild(caption, 1, "Caption");
  }

  if (floe::MenuItem* coin =
          addButton("MainScene_Coin.png", "MainScene_Coin.png", "Coin",
                    floe::Vec2(right * 0.1328f, helper->getScreenTop() - 45.f))) {
    _coinLabel = floe::Label::createWithTTF(number(GKIosAndroid::GetInstance()->QBGetCurrentCredit()), kNumberFont, 30);
    // Anchored at the left edge, so a longer number grows to the right, away from the coin
    // picture.
    _coinLabel->setAnchorPoint(floe::Vec2(0, 0.5f));
    _coinLabel->setPosition(72, coin->getContentSize().height * 0.5f);
    coin->addChild(_coinLabel, 1, "CoinNum");
  }
  // The position depends on the button's own size, so it is made at the origin and then moved
  // flush into the upper right corner.
  if (floe::MenuItem* user = addButton("MainScene_BtnUserCenter.png", "MainScene_BtnUserCenter.png", "UserCenter",
                                       floe::Vec2())) {
    const floe::Size s = user->getContentSize();
    user->setPosition(helper->getScreenRightTop() - floe::Vec2(s.width * 0.5f, s.height * 0.5f));
  }

  // The message is chosen from what is known now, without waiting; the request that follows
  // refreshes only the dots and the coin number.
  freshMsgBtn();
  newMessage();
}

void GKResultLayer::addScore() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  GKGlobal* global = GKGlobal::GetInstance();
  const float right = helper->getScreenRight();
  const bool chinese = helper->isChineseLanguage();

  floe::Label* score = floe::Label::createWithTTF(number(global->getCurrentScore()), kNumberFont, 116);
  score->setTextColor(kWhite);
  score->setPosition(right * 0.5f, 929);
  addChild(score, 1, "Score");

  floe::Label* caption = floe::Label::createWithTTF(chinese ? "最高分" : "BEST", helper->getLanguageFont(),
                                                    chinese ? 48.f : 54.f);
  floe::Label* best = floe::Label::createWithTTF(number(global->getUserBestScore()), kNumberFont, 54);
  caption->setTextColor(kPink);
  best->setTextColor(kPink);
  // Caption and number are centred as a pair with 14 units between them. On a screen 640 wide,
  // with a caption 100 and a number 60 wide, the centres fall at 283 and 377, so the texts span
  // 233 to 333 and 347 to 407.
  caption->setPosition(right * 0.5f - 7 - best->getContentSize().width * 0.5f, chinese ? 838.f : 843.f);
  best->setPosition(right * 0.5f + 7 + caption->getContentSize().width * 0.5f, 843);
  addChild(caption, 1, "BestCaption");
  addChild(best, 1, "BestScore");

  if (global->getIsHighScore()) {
    if (floe::Sprite* crown = floe::Sprite::createWithSpriteFrameName("GameScene_BtnTiara.png")) {
      crown->setPosition(right * 0.5f, 1008);
      addChild(crown, 1, "Crown");
    } else {
      floe::log("GKResultLayer: the crown GameScene_BtnTiara.png is missing");
    }
  }
}

// Needs _menu to exist. The name is what menuCallback compares, and the back key uses it too, so
// renaming a button means changing it there as well. Returns null when the picture is missing,
// which is why users of the stored buttons test them first.
floe::MenuItem* GKResultLayer::addButton(const std::string& normal, const std::string& pressed,
                                         const std::string& name, const floe::Vec2& position) {
  floe::MenuItemImage* item = floe::MenuItemImage::createWithSpriteFrameName(
      normal, pressed, [this](floe::Ref* sender) { menuCallback(sender); });
  if (!item) {
    floe::log("GKResultLayer: the button \"%s\" cannot be made (frame %s missing)", name.c_str(), normal.c_str());
    return nullptr;
  }
  item->setName(name);
  item->setPosition(position);
  _menu->addChild(item);
  return item;
}

// Registers reactions to game events rather than touches. The banner comes back when an ad screen
// closes, which undoes the hiding in onAds.
void GKResultLayer::addTouchEvent() {
  const std::pair<const char*, std::function<void()>> reactions[] = {
      {Event_ShowQuillAds, [this] { addQuillboxAds(); }},
      {Event_OnCloseAdsLayer, [] { GKADSHelper::GetInstance()->BannerShow(); }},
      {Event_FreshIsNewMessage,
       [this] {
         newMessage();
         freshMsgBtn();
       }},
  };
  for (const auto& [name, reaction] : reactions) {
    // The reaction is copied into the listener because the table it comes from ends with this
    // method.
    auto* listener = floe::EventListenerCustom::create(name, [reaction = reaction](floe::EventCustom*) { reaction(); });
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Kept so that the destructor can remove exactly these listeners.
    _listeners.push_back(listener);
  }
}

void GKResultLayer::addUnlockRankLayer() {
  if (!GKGlobal::GetInstance()->isShowOpenRankLayer()) return;
  if (GKPopWindows* window = GKPopWindows::create(WINDOWS_RANK_UNLOCKED)) addChild(window, 20);
}

// Chooses between a full-screen ad and the window offering recommended games. The configured
// probability is a fraction: 0.3 shows the ad when the draw is below 3000, about three times in
// ten. Text that holds no number reads as 0, and then no draw is low enough and the window is
// shown.
void GKResultLayer::addAdsDisplayLayer() {
  const std::string text = GKIosAndroid::GetInstance()->getKeldaConfigForKey("OutAD_Probability", "");
  const double p = std::strtod(text.c_str(), nullptr);
  const int r = floe::random(0, 10000);
  if (static_cast<double>(r) < p * 10000.0) {
    showInterstitialIfReady();
    return;
  }
  if (GKPopWindows* window = GKPopWindows::create(WINDOWS_DISPLAY_ADS)) addChild(window, kAdZ);
}

void GKResultLayer::showInterstitialIfReady() {
  GKADSHelper* ads = GKADSHelper::GetInstance();
  if (ads->InterstitialEnable()) {
    ads->InterstitialShow();
  } else {
    floe::log("全屏广告没有准备好");
  }
}

// Asks for in-house ads and blocks touches until onAds has dealt with the answer. Draws from 0 to
// 50 out of 100 pick the platform slot, which is about half the time. The choice travels with the
// callback, since the answer must be judged by the slot that was asked for.
void GKResultLayer::addQuillboxAds() {
  GKGameHelper::GetInstance()->addNoTouchLayer(this, kOverlayZ);
  const bool platformSlot = floe::random(0, 100) < 51;
  const auto alive = floe::weakRef(this);
  GKIosAndroid::GetInstance()->QBAsyncGetAD(
      platformSlot ? "platform1" : "game1", [this, alive, platformSlot](bool ok, const QBAdsData& data) {
        if (alive.expired()) {
          floe::log("GKResultLayer: the in-house ads came after the result screen had closed");
          return;
        }
        onAds(platformSlot, ok, data);
      });
}

void GKResultLayer::onAds(bool platformSlot, bool ok, const QBAdsData& data) {
  // Both slots need at least two games, and the platform slot also needs a platform. Two games
  // without a platform are therefore enough for one slot and not for the other.
  const bool enough = ok && data.games.size() >= 2 && (!platformSlot || !data.platforms.empty());
  floe::Node* adLayer = nullptr;
  if (enough) {
    if (platformSlot) {
      adLayer = GKPlatformADLayer::create(data);
    } else {
      adLayer = GKAdLayer::create(data.games);
    }
    if (!adLayer) floe::log("GKResultLayer: the in-house ad screen cannot be made");
  }
  if (adLayer) {
    addChild(adLayer, kAdZ);
    // Hidden only once an ad screen is really in place, because it is the closing of that screen
    // that brings the banner back.
    GKADSHelper::GetInstance()->BannerHide();
  } else {
    showInterstitialIfReady();
  }
  // Removed last, on every path. With the ad screen already added, no touch can slip through to
  // the buttons in between.
  GKGameHelper::GetInstance()->deleteNoTouchLayer(this);
}

// Asks the platform for news and the coin balance. The wait layer put up here is taken down in
// onBrief, whether the request worked or not.
void GKResultLayer::newMessage() {
  GKGameHelper::GetInstance()->addWaitLayerNode(this, kOverlayZ);
  const auto alive = floe::weakRef(this);
  GKIosAndroid::GetInstance()->QBAsyncRefreshUserBrief([this, alive](bool ok, const FreshUserBrief& brief) {
    if (alive.expired()) {
      floe::log("GKResultLayer: the news brief came after the result screen had closed");
      return;
    }
    onBrief(ok, brief);
  });
}

// A failed refresh leaves the dots and the coin number as they were.
void GKResultLayer::onBrief(bool ok, const FreshUserBrief& brief) {
  if (ok) {
    showNewsDots(_rankBtn, _mailBtn, brief);
    freshCoinNum(brief.credit);
  } else {
    floe::log("刷新奖励信息失败");
  }
  GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
}

// Replaces the message button with one that fits the player's state. Being logged out comes first,
// then a score worth sharing, then a random pick from the rest. It can run again at any time
// through the news event.
void GKResultLayer::freshMsgBtn() {
  // The events are registered before the menu is made, so a refresh may find no menu yet.
  if (!_menu) return;
  if (floe::Node* old = _menu->getChildByName("Message")) old->removeFromParent();
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  GKGlobal* global = GKGlobal::GetInstance();
  int kind;
  const int score = global->getCurrentScore();
  if (!platform->QBIsAccountLoggin()) {
    // Of 100 possible draws, 49 choose the coins message and 51 the friends message.
    kind = floe::random(1, 100) <= 49 ? RESULT_MSG_LOGIN_COINS : RESULT_MSG_LOGIN_FRIENDS;
  } else if (score > kShareMinScore && score >= kShareShare * global->getUserBestScore()) {
    kind = RESULT_MSG_SHARE;
  } else {
    // The list starts with one kind that has no condition, so it is never empty and the random
    // index below is always valid. With all three kinds the index runs from 0 to 2.
    std::vector<int> kinds{RESULT_MSG_FIND};
    if (platform->QBIsRankingOpened()) kinds.push_back(RESULT_MSG_RANK);
    if (!global->getUsedShake()) kinds.push_back(RESULT_MSG_SHAKE);
    kind = kinds[static_cast<size_t>(floe::random(0, static_cast<int>(kinds.size()) - 1))];
  }
  addMessageButton(kind);
}

// Builds the message button in one of two forms. Sharing gets a score preview with a small button
// on top; every other kind gets a picture and a line of text. The tag set here is what
// onMsgBtnClick later receives.
void GKResultLayer::addMessageButton(int kind) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float right = helper->getScreenRight();
  const bool chinese = helper->isChineseLanguage();
  floe::Scale9Sprite* normal = floe::Scale9Sprite::createWithSpriteFrameName("GameS_BtnMessage.png");
  floe::Scale9Sprite* pressed = floe::Scale9Sprite::createWithSpriteFrameName("GameS_BtnMessage_Click.png");
  if (!normal || !pressed) {
    floe::log("GKResultLayer: the message button pictures are missing; no message is shown");
    return;
  }
  normal->setContentSize(floe::Size(kMessageSide, kMessageSide));
  pressed->setContentSize(floe::Size(kMessageSide, kMessageSide));
  auto callback = [this](floe::Ref* sender) { menuCallback(sender); };
  floe::MenuItemSprite* message = floe::MenuItemSprite::create(normal, pressed, callback);
  message->setName("Message");
  message->setPosition(right * 0.5f, 604);
  _menu->addChild(message);
  _messageKind = kind;

  if (kind == RESULT_MSG_SHARE) {
    // Makes room for the oversized preview: centred at 594 and 198 high on either side, it reaches
    // down to 396, so the replay button goes 20 units lower.
    if (_startBtn) _startBtn->setPositionY(316);
    message->setPositionY(594);
    // The big picture and the small button are both named "Message"; only the tag tells a press on
    // the picture from a press that shares.
    message->setTag(RESULT_MSG_SHARE_PICTURE);
    if (GKShareLayer* preview = GKShareLayer::create(true)) {
      const floe::Size s = preview->getContentSize();
      if (s.width > 0 && s.height > 0) preview->setScale(kSharePreviewSide / s.width, kSharePreviewSide / s.height);
      message->addChild(preview, 1, "SharePreview");
      // Centring by the box works wherever the preview has its anchor, but the box must be read
      // after scaling. If its middle lies at 198, the preview moves by 168 - 198 = -30 on that
      // axis.
      const floe::Rect box = preview->getBoundingBox();
      preview->setPosition(preview->getPosition() + floe::Vec2(kMessageSide * 0.5f - box.getMidX(),
                                                               kMessageSide * 0.5f - box.getMidY()));
    } else {
      floe::log("GKResultLayer: the score preview cannot be made; the share button stands alone");
    }
    floe::MenuItemImage* tell =
        floe::MenuItemImage::createWithSpriteFrameName("Guide_BtnStart.png", "Guide_BtnStart_click.png", callback);
    if (!tell) {
      floe::log("GKResultLayer: the share button picture Guide_BtnStart.png is missing");
      return;
    }
    tell->setName("Message");
    tell->setTag(RESULT_MSG_SHARE);
    tell->setPosition(293, 47);
    floe::Label* caption = floe::Label::createWithTTF(chinese ? "告诉\n朋友" : "TELL\nOTHERS", helper->getLanguageFont(),
                                                      chinese ? 30.f : 33.f, floe::Size::ZERO,
                                                      floe::TextHAlignment::CENTER);
    const floe::Size s = tell->getContentSize();
    caption->setPosition(s.width * 0.5f, s.height * 0.5f);
    // Our stand-in for the language font runs wider than the one the size was chosen for; a
    // caption that would spill over the round button is drawn smaller instead.
    const floe::Size text = caption->getContentSize();
    const float room = s.width * kCaptionRoom;
    // The tighter direction decides. On a button 120 wide the room is 96, so a caption of 130 by
    // 70 gives 0.74 and 1.37 and is scaled to 0.74. The lower bound of 1 keeps an empty caption
    // from dividing by zero, and captions that fit are not enlarged.
    const float fit = std::min(room / std::max(text.width, 1.f), room / std::max(text.height, 1.f));
    if (fit < 1.f) caption->setScale(fit);
    tell->addChild(caption, 1, "Caption");
    // The outer menu only presses its own items; the small button gets a menu of its own,
    // which lies above and so is asked first.
    floe::Menu* inner = floe::Menu::createWithItem(tell);
    inner->setPosition(0, 0);
    message->addChild(inner, 2, "ShareMenu");
    return;
  }

  message->setTag(kind);
  // An earlier sharing message may have lowered the button, so its usual height is set again.
  if (_startBtn) _startBtn->setPositionY(336);
  char pic[32];
  // The kind's number is part of the frame name: kind 3 would ask for "ResultL_MsgPic3.png".
  // Renumbering the kinds therefore needs the pictures renamed to match.
  std::snprintf(pic, sizeof pic, "ResultL_MsgPic%d.png", kind);
  char textName[32];
  std::snprintf(textName, sizeof textName, "ResultL_MsgText%d", kind);
  const std::string text = helper->getLanguageImage(textName);
  const std::pair<std::string, float> parts[] = {{std::string(pic), 231.f}, {text, 92.f}};
  for (const auto& [frame, y] : parts) {
    floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
      floe::log("GKResultLayer: the message picture %s is missing", frame.c_str());
      // The other part is still tried, so the button can appear with only its picture or only its
      // text.
      continue;
    }
    sprite->setPosition(kMessageSide * 0.5f, y);
    message->addChild(sprite, 1);
  }
}

// The kind comes from the tag of the pressed item. Both login messages open the same screen, and
// so do the shake and find messages; they differ only in what the button shows.
void GKResultLayer::onMsgBtnClick(int kind) {
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  switch (kind) {
    case RESULT_MSG_LOGIN_FRIENDS:
    case RESULT_MSG_LOGIN_COINS:
      platform->QBShowLoginLayer();
      break;
    case RESULT_MSG_SHAKE:
    case RESULT_MSG_FIND:
      platform->QBShowLBSLayer(2);
      break;
    case RESULT_MSG_RANK:
      // The same two steps as the ranking button in menuCallback; keep them alike.
      quiet(_rankBtn);
      GKGameHelper::GetInstance()->pushEvent(Event_ShowRankLayer, nullptr);
      break;
    case RESULT_MSG_SHARE:
      shareResult();
      break;
    case RESULT_MSG_SHARE_PICTURE:
      floe::log("点击到分享大图");
      break;
    default:
      floe::log("GKResultLayer: unknown message kind %d", kind);
  }
}

// Makes a separate picture for sharing instead of reusing the preview on the button. It passes
// through two callbacks: the saved file's path goes to the platform, and the platform's answer
// becomes a toast.
void GKResultLayer::shareResult() {
  GKShareLayer* picture = GKShareLayer::create(false);
  if (!picture) {
    floe::log("GKResultLayer: the share picture cannot be made; nothing is shared");
    return;
  }
  // Drawn at once; the file may be written after this screen has gone, which the callback
  // does not need.
  GKGameHelper::GetInstance()->saveLayerAsImage(picture, [](const std::string& path) {
    GKIosAndroid::GetInstance()->QBSharePicture("default", path, [](bool ok) {
      floe::log(ok ? "分享成功..." : "分享失败...");
      toast::show(ok ? "Toast_Shared" : "Toast_ShareFailed");
    });
  });
}

void GKResultLayer::freshCoinNum(int coins) {
  if (_coinLabel) _coinLabel->setString(number(coins));
}

// _leaving is raised only when there is a scene to go to. If none can be made, the buttons keep
// working.
void GKResultLayer::onStartGame() {
  if (floe::Scene* game = GKGameScene::createScene()) {
    _leaving = true;
    GKGameHelper::GetInstance()->goToNextScene(game);
  }
}

// Serves both the home button and a sheet that failed to load, so it must not rely on anything
// addUI creates. The score is already 0 when the event is posted, and the replay and recovery
// flags are cleared before the main menu is made.
void GKResultLayer::leaveForMainMenu() {
  GKGlobal* global = GKGlobal::GetInstance();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  global->setCurrentScore(0);
  play(kBtnSound);
  // The game is over: the game layer clears its recovery record.
  helper->pushEvent(Event_SaveGameData, nullptr);
  global->setIsReplayGame(false);
  global->setIsRecovery(false);
  if (floe::Scene* menu = GKMainScene::createScene()) {
    _leaving = true;
    helper->goToNextScene(menu);
  }
}

void GKResultLayer::quiet(floe::MenuItem* button) {
  if (!button) return;
  // The dot is hidden, not removed, so it remains a child of the button.
  if (floe::Node* dot = button->getChildByName("Dot")) dot->setVisible(false);
  button->stopAllActions();
  // A wobble cut short would leave the button tilted.
  button->setRotation(0);
}

// Once a change of scene has begun, further presses are ignored; otherwise a quick second press
// could start another one.
void GKResultLayer::menuCallback(floe::Ref* sender) {
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (!node || _leaving) return;
  const std::string& name = node->getName();
  GKGlobal* global = GKGlobal::GetInstance();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  if (name == "Start") {
    play(kBtnSound);
    global->setIsReplayGame(true);
    // A best score of 1000 with the dash locked starts the game at once; 1001, or an open dash,
    // brings up the panel first.
    if (!global->getDashOpen() && global->getUserBestScore() <= kDashOfferScore) {
      // Clears any value left from an earlier game, since this path skips the panel.
      global->setIsInDash(false);
      onStartGame();
    } else {
      play(kOpenSound);
      if (GKDashStart* panel = GKDashStart::create()) addChild(panel, 10);
    }
    return;
  }
  if (name == "Main") {
    leaveForMainMenu();
    return;
  }
  // Played for all remaining buttons; the message button adds the ordinary button sound below.
  play(kOpenSound);
  if (name == "Rank") {
    quiet(_rankBtn);
    helper->pushEvent(Event_ShowRankLayer, nullptr);
  } else if (name == "Mail") {
    quiet(_mailBtn);
    helper->pushEvent(Event_ShowMailLayer, nullptr);
  } else if (name == "UserCenter") {
    GKIosAndroid* platform = GKIosAndroid::GetInstance();
    // The account's id and coins are taken over before the user centre opens, so the number on
    // this screen is current as well.
    const UserDetailInfo user = platform->QBGetMyUserDetailInfo();
    global->setMyUserID(user.uid);
    freshCoinNum(user.credit);
    platform->QBShowUserCenter();
  } else if (name == "Coin") {
    if (GKPopWindows* window = GKPopWindows::create(WINDOWS_COIN_DES)) addChild(window, 10);
  } else if (name == "Message") {
    play(kBtnSound);
    // The name says only that a message was pressed; the tag carries its kind.
    onMsgBtnClick(node->getTag());
  }
}
