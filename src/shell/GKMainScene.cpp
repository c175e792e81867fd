/*
 * Loads the menu's atlases in the background, builds and slides in the main menu when the last one
 * has reported, and then turns button taps, platform events and push messages into windows,
 * screens or a new scene. Loading is counted by loadingCallBack, which calls addUI; that also
 * registers the listeners and, shortly after, asks for the news and handles a waiting push.
 * _leaving marks a menu that is already on its way out, and the button, back-key and delayed steps
 * check it. Answers from the bridge can outlive the menu, so they test a weak reference before
 * touching it.
 */
#include "shell/GKMainScene.h"

#include <utility>

#include "ads/GKADSHelper.h"
#include "audio/GKSoundHelper.h"
#include "bridge/GKChallengeRecords.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "bridge/GKUserRecords.h"
#include "floe/actions/Actions.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/base/Log.h"
#include "floe/base/Value.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "game/GKDashStart.h"
#include "game/GKGameScene.h"
#include "game/GKNodeAction.h"
#include "screens/GKModal.h"
#include "screens/GKPopWindows.h"
#include "screens/GKSettingLayer.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "shell/GKPushMessage.h"
#include "social/GKChallengeGate.h"
#include "social/GKChallengeNoResult.h"
#include "social/GKChallengeResult.h"
#include "social/GKMailLayer.h"
#include "social/GKRankAward.h"
#include "social/GKRankingLayer.h"

namespace {

constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpenSound[] = "SoundFiles/Eff_Uiopen.mp3";
constexpr char kSlideSound[] = "SoundFiles/Eff_UIslide.mp3";
constexpr char kMusic[] = "SoundFiles/Eff_Mus.mp3";
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr char kGuideKey[] = "GameScene/GuideImage";

// Shared by the entrance and the exit, so the parts that move together also arrive together.
constexpr float kSlideTime = 0.3f;
// Shorter than the slide: the news request goes out while the menu is still moving.
constexpr float kAfterSlideStart = 0.1f;
constexpr float kAfterBoardArrives = 0.1f;
// A best score above this offers the dash start even while the dash is locked.
constexpr int kDashOfferScore = 1000;
// The coin button stands level with the user center, against the screen's top edge.
constexpr float kCoinBelowTop = 45.f;

// Stacking order over the menu: panels lie below windows, windows below mail, and the wait layer
// covers them all. A challenge result goes one step above even the wait layer.
constexpr int kPanelZ = 10;
constexpr int kWindowZ = 20;
constexpr int kMailZ = 25;
constexpr int kWaitZ = 100;
constexpr int kChallengeResultZ = 101;

floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }

// Reads the number an event carries. The user data is an untyped pointer, which dynamic_cast
// cannot start from, so it is first taken as a floe::Ref; the sender must therefore have stored a
// Ref pointer. A null event, null data or a holder of another type is logged and gives false, with
// out left unchanged.
bool intPayload(floe::EventCustom* event, int& out) {
  auto* holder = event ? dynamic_cast<GKRefValue<int>*>(static_cast<floe::Ref*>(event->getUserData())) : nullptr;
  if (!holder) {
    floe::log("GKMainScene: \"%s\" arrived without its number; ignored",
              event ? event->getEventName().c_str() : "?");
    return false;
  }
  out = holder->getRefValue();
  return true;
}

void addWindow(floe::Node* parent, int kind, int z) {
  if (GKPopWindows* window = GKPopWindows::create(kind)) parent->addChild(window, z);
}

}  // namespace

floe::Scene* GKMainScene::createScene() {
  return GKGameHelper::sceneWithLayer(create(), "GKMainScene: the main menu");
}

GKMainScene* GKMainScene::create() { return floe::createAutoreleased<GKMainScene>(); }

// Removal goes by event name and not by owner, so it has to happen before addEventLis registers
// this menu's own listeners; run later, it could take those away too.
GKMainScene::GKMainScene() {
  // Built while the previous scene still exists: its platform listeners capture its layers.
  for (const std::string& name : GKGameScene::platformEventNames()) dispatcher()->removeCustomEventListeners(name);
}

// The listeners' reactions capture this menu, and the dispatcher would go on calling them after it
// is gone.
GKMainScene::~GKMainScene() {
  for (floe::EventListenerCustom* listener : _ownListeners)
    dispatcher()->removeEventListener(listener);
}

bool GKMainScene::init() {
  if (!floe::Layer::init()) return false;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  // Must equal the number of loadAtlas calls below: four, or five with the guide picture. Set too
  // low, the menu is built before the last atlas is there; set too high, it is not built at all.
  // The armature file above is loaded directly and does not count.
  _expectedLoads = 4;
  if (!floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo("GameImage/ArmatureFile/loading.ExportJson"))
    floe::log("GKMainScene: the score count-up animation \"loading\" cannot be loaded");
  if (GKGlobal::GetInstance()->getIsGuideTime()) {
    _expectedLoads = 5;
    loadAtlas(helper->rResouceImageName(kGuideKey), kGuideKey);
  }
  loadAtlas(helper->rResouceImageName("GameScene/GameSceneImage"), "GameScene/GameSceneImage");
  loadAtlas(helper->rResouceImageName("GameScene/ShareLayerImage"), "GameScene/ShareLayerImage");
  loadAtlas("GameImage/ArmatureFile/loading0.png", "ArmatureFile/loading0");
  loadAtlas("GameImage/ArmatureFile/lihua.png", "ArmatureFile/lihua");
  return true;
}

// Loads one picture in the background; key later leads to its frame list. The menu may be gone
// when the picture arrives, so the weak reference is tested before any member is used.
void GKMainScene::loadAtlas(const std::string& path, const std::string& key) {
  const auto alive = floe::weakRef(this);
  floe::TextureCache::getInstance()->addImageAsync(path, [this, alive, key](floe::Texture2D* texture) {
    if (alive.expired()) return;
    loadingCallBack(texture, key);
  });
}

void GKMainScene::loadingCallBack(floe::Texture2D* texture, const std::string& key) {
  const std::string plist = GKGameHelper::GetInstance()->rResoucePlistName(key);
  if (!texture) {
    floe::log("GKMainScene: the atlas picture of \"%s\" cannot be read; its frames are missing", key.c_str());
  } else if (!floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture)) {
    floe::log("GKMainScene: the frame list %s cannot be read; its frames are missing", plist.c_str());
  }
  // A broken atlas still counts: the menu is built with what there is instead of never.
  ++_finishedLoads;
  // Each load reports once, so the count meets the expected number a single time, whatever order
  // the pictures arrive in.
  if (_finishedLoads == _expectedLoads) addUI();
}

void GKMainScene::onEnterTransitionDidFinish() {
  floe::Layer::onEnterTransitionDidFinish();
  GKSoundHelper::GetInstance()->playBackGroundSound(kMusic);
  GKGlobal* global = GKGlobal::GetInstance();
  // The flag starts out true in GKGlobal and is cleared here, so the platform is told and the ads
  // are set up on the first menu; later menus skip this as long as nothing sets the flag again.
  if (global->getIsGameLoaded()) {
    GKIosAndroid::GetInstance()->QBOnGameLoaded();
    global->setIsGameLoaded(false);
    GKADSHelper::GetInstance()->initADS();
  }
}

void GKMainScene::addADSLayer() { GKADSHelper::GetInstance()->BannerShow(); }

// Adds a button to _menu, which must exist by then. The name is more than a label: btnActionFinish
// picks the action by it, and onStartGame finds the corner buttons by it. A missing frame gives
// null, which callers have to expect.
floe::MenuItem* GKMainScene::addButton(const std::string& normal, const std::string& pressed,
                                       const std::string& name, const floe::Vec2& position) {
  floe::MenuItemImage* item = floe::MenuItemImage::createWithSpriteFrameName(
      normal, pressed, [this](floe::Ref* sender) { menuCallback(sender); });
  if (!item) {
    floe::log("GKMainScene: the button \"%s\" cannot be made (frame %s missing)", name.c_str(), normal.c_str());
    return nullptr;
  }
  item->setName(name);
  item->setPosition(position);
  _menu->addChild(item);
  return item;
}

// Accepts null so that the result of addButton can be passed on unchecked. The dot stays hidden
// until newMessage learns that there is news.
void GKMainScene::addDot(floe::MenuItem* item) {
  if (!item) return;
  floe::Sprite* dot = floe::Sprite::createWithSpriteFrameName("MainScene_NewMessage.png");
  if (!dot) {
    floe::log("GKMainScene: the news dot is missing; \"%s\" shows no news", item->getName().c_str());
    return;
  }
  dot->setPosition(85, 85);
  dot->setVisible(false);
  item->addChild(dot, 1, "Dot");
}

// Hidden and not removed, because a later newMessage may have to show it again.
void GKMainScene::hideDot(floe::MenuItem* item) {
  if (!item) return;
  if (floe::Node* dot = item->getChildByName("Dot")) dot->setVisible(false);
}

void GKMainScene::addUI() {
  if (_built) return;
  _built = true;
  addADSLayer();
  addEventLis();

  GKGameHelper* helper = GKGameHelper::GetInstance();
  GKGlobal* global = GKGlobal::GetInstance();
  const float right = helper->getScreenRight();
  const float top = helper->getScreenTop();
  // How far outside their final places the parts start: with a top of 1000 the upper parts begin
  // 500 too high and the menu 600 too low. onStartGame computes the same two distances for the way
  // out.
  const float rise = top * 0.5f;
  const float drop = top * 0.6f;
  const bool chinese = helper->isChineseLanguage();
  const floe::Vec2 centre = helper->getScreenCenter();

  if (floe::Scale9Sprite* background = floe::Scale9Sprite::createWithSpriteFrameName("GameScene_Background.png")) {
    background->setPreferredSize(floe::Size(right, helper->getVisibleSize().height));
    background->setPosition(centre);
    addChild(background, -1, "Background");
  } else {
    floe::log("GKMainScene: the background frame is missing");
  }
  if (floe::Scale9Sprite* base = floe::Scale9Sprite::createWithSpriteFrameName("GameScene_Base.png")) {
    base->setPreferredSize(floe::Size(450, 1136));
    base->setPosition(centre);
    addChild(base, 0, "Base");
  } else {
    floe::log("GKMainScene: the board frame is missing");
  }

  // The parts above the board start half a screen higher and come down.
  std::vector<floe::Node*> upper;
  if (floe::Sprite* logo = floe::Sprite::createWithSpriteFrameName(helper->getLanguageImage("GameScene_Logo"))) {
    logo->setPosition(right * 0.5f, 875 + rise);
    addChild(logo, 1, "Logo");
    upper.push_back(logo);
  } else {
    floe::log("GKMainScene: the logo frame is missing");
  }
  // Created before the crown, because the crown's place depends on the width of the number.
  floe::Label* score = floe::Label::createWithTTF(std::to_string(global->getUserBestScore()), kNumberFont, 32);
  const float scoreWidth = score ? score->getContentSize().width : 0.f;
  float tiaraWidth = 0.f;
  if (floe::Sprite* tiara = floe::Sprite::createWithSpriteFrameName("GameScene_BtnTiara.png")) {
    // At this scale half the crown's width is 0.375 of its full width, the factor used for the
    // number below. Crown and number are centred as a pair with a gap of 12: for a crown 64 wide
    // and a number 80 wide, the crown covers -70 to -22 around the middle and the number -10 to
    // 70.
    tiara->setScale(0.75f);
    tiaraWidth = tiara->getContentSize().width;
    tiara->setPosition(right * 0.5f - 6 - scoreWidth * 0.5f, (chinese ? 759 : 712) + rise);
    addChild(tiara, 1, "Tiara");
    upper.push_back(tiara);
  } else {
    floe::log("GKMainScene: the crown frame is missing");
  }
  if (score) {
    score->setPosition(right * 0.5f + 6 + tiaraWidth * 0.375f, (chinese ? 758 : 711) + rise);
    addChild(score, 1, "HighScore");
    upper.push_back(score);
  }

  _menu = floe::Menu::create();
  _menu->setPosition(0, -drop);
  // Buttons stay dead until the slide has ended. The back key checks the same state, so it is
  // ignored during the slide as well.
  _menu->setEnabled(false);
  addChild(_menu, 2, "Menu");

  addButton("GameScene_BtnSetting.png", "GameScene_BtnSetting_click.png", "Set", floe::Vec2(right * 0.2422f, 189));
  _rankItem = addButton("GameScene_BtnRank.png", "GameScene_BtnRank_click.png", "Rank", floe::Vec2(right * 0.5f, 189));
  _mailItem = addButton("MainScene_BtnMail.png", "MainScene_BtnMail_click.png", "Mail", floe::Vec2(right * 0.7578f, 189));
  addDot(_rankItem);
  addDot(_mailItem);

  // The choice also sets the button's name, and with it the branch btnActionFinish takes: a game
  // to be continued skips the dash offer.
  const bool recovery = global->getIsRecovery();
  if (floe::MenuItem* start = addButton("GameScene_BtnBase.png", "GameScene_BtnBase_click.png",
                                        recovery ? "Continue" : "Start", floe::Vec2(right * 0.5f, 491))) {
    floe::Label* caption = floe::Label::createWithTTF(helper->getPlistString(recovery ? "GameContinue" : "GameStart"),
                                                      helper->getLanguageFont(), chinese ? 52.f : 58.f);
    if (caption) {
      caption->setTextColor(floe::Color4B(250, 249, 255, 255));
      caption->setPosition(144, 144);
      start->addChild(caption, 1, "Caption");
    }
  }

  // Coin and user center belong to the menu but start above the screen: their own slide
  // undoes the menu's.
  std::vector<floe::Node*> corner;
  // Example with a top of 1000: the coin gets y = 955 + 500 + 600 = 2055 inside a menu standing at
  // -600, so it appears at 1455. The menu then rises by 600 while the coin drops by 1100 within
  // it, and it ends at 955.
  if (floe::MenuItem* coin =
          addButton("MainScene_Coin.png", "MainScene_Coin.png", "Coin",
                    floe::Vec2(right * 0.1328f, top - kCoinBelowTop + rise + drop))) {
    _coinLabel = floe::Label::createWithTTF(std::to_string(GKIosAndroid::GetInstance()->QBGetCurrentCredit()),
                                            kNumberFont, 30);
    if (_coinLabel) {
      _coinLabel->setAnchorPoint(floe::Vec2(0, 0.5f));
      _coinLabel->setPosition(72, coin->getContentSize().height * 0.5f);
      coin->addChild(_coinLabel, 1, "CoinNum");
    }
    corner.push_back(coin);
  }
  // Made at the origin first, since its place in the corner depends on its own size.
  if (floe::MenuItem* user = addButton("MainScene_BtnUserCenter.png", "MainScene_BtnUserCenter.png", "UserCenter",
                                       floe::Vec2())) {
    const floe::Size s = user->getContentSize();
    user->setPosition(right - s.width * 0.5f, top - s.height * 0.5f + rise + drop);
    corner.push_back(user);
  }

  play(kSlideSound);
  for (floe::Node* node : upper) node->runAction(floe::MoveBy::create(kSlideTime, floe::Vec2(0, -rise)));
  for (floe::Node* node : corner) node->runAction(floe::MoveBy::create(kSlideTime, floe::Vec2(0, -rise - drop)));
  floe::Menu* menu = _menu;
  // A push message can replace this menu during the slide; enabling it then would bring back the
  // buttons that onPushReceive has just switched off.
  _menu->runAction(floe::Sequence::create(floe::MoveBy::create(kSlideTime, floe::Vec2(0, drop)),
                                          floe::CallFunc::create([this, menu] {
                                            if (!_leaving) menu->setEnabled(true);
                                          })));
  runAction(floe::Sequence::create(floe::DelayTime::create(kAfterSlideStart), floe::CallFunc::create([this] {
                                     // A menu already replaced by a push leaves the news and the message
                                     // to the new menu (this frame may still run it).
                                     if (_leaving) return;
                                     // Goes before onReceivesPush so that _briefRefreshing is
                                     // already set when a challenge record comes back;
                                     // onChallengeRecord then does not ask for the same brief
                                     // twice.
                                     newMessage();
                                     onReceivesPush();
                                   })));
}

// Registers a reaction and keeps the listener for the destructor to remove. A listener added past
// this function would not be cleaned up there.
void GKMainScene::listen(const char* name, std::function<void(floe::EventCustom*)> reaction) {
  floe::EventListenerCustom* listener = dispatcher()->addCustomEventListener(name, std::move(reaction));
  if (!listener) return;
  _ownListeners.push_back(listener);
}

void GKMainScene::addEventLis() {
  // The back key with nothing open over the menu: ask whether to leave.
  answerBackKey(this, [this] {
    // With the menu leaving, not yet built or still sliding, the key does nothing.
    if (_leaving || !_menu || !_menu->isEnabled()) return;
    play(kBtnSound);
    addWindow(this, WINDOWS_EXIT_GAME, kMailZ);
  });
  listen(Event_CloseQBUserCenter, [this](floe::EventCustom*) {
    GKGlobal::GetInstance()->freshMyUserID();
    newMessage();
  });
  listen(Event_QBCreditChange, [this](floe::EventCustom* event) {
    int coins = 0;
    if (intPayload(event, coins) && _coinLabel)
      _coinLabel->setString(std::to_string(GKRankAward::shownBalance(coins)));
  });
  listen(Event_CloseLBSByChallenge, [this](floe::EventCustom* event) { onCloseLBSByChallenge(event); });
  listen(Event_PushReceive, [this](floe::EventCustom* event) { onPushReceive(event); });
  // Only the states 0 and 1 are acted on; a 2, or an event without a number, is dropped. Both
  // accepted states ask for fresh ranking data and call unlockDash while the dash is not open.
  listen(Event_LoginStateChanged, [](floe::EventCustom* event) {
    int state = 0;
    if (!intPayload(event, state) || (state != 0 && state != 1)) return;
    GKGameHelper::GetInstance()->pushEvent(Event_FreshRankData, nullptr);
    if (!GKGlobal::GetInstance()->getDashOpen()) GKGlobal::GetInstance()->unlockDash();
  });
  listen(Event_QBShakeFindUser, [](floe::EventCustom*) {
    if (!GKGlobal::GetInstance()->getUsedShake()) GKGlobal::GetInstance()->usedShake();
  });
}

void GKMainScene::menuCallback(floe::Ref* sender) {
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (!node) return;
  // btnActionFinish takes this layer off again as its first step, so the two calls belong
  // together.
  GKGameHelper::GetInstance()->addNoTouchLayer(this, kWaitZ);
  btnActionFinish(node->getName());
}

void GKMainScene::btnActionFinish(const std::string& name) {
  // Comes before the _leaving test, so that the early return does not leave the screen blocked.
  GKGameHelper::GetInstance()->deleteNoTouchLayer(this);
  if (_leaving) return;
  GKGlobal* global = GKGlobal::GetInstance();
  if (name == "Start") {
    // The game starts directly only when the dash is locked and the best score is at most 1000.
    // With 1001, or with the dash open at any score, the dash panel is shown and the game does not
    // start here.
    if (!global->getDashOpen() && global->getUserBestScore() <= kDashOfferScore) {
      play(kBtnSound);
      global->setIsInDash(false);
      onStartGame();
    } else {
      play(kOpenSound);
      if (GKDashStart* panel = GKDashStart::create()) addChild(panel, kPanelZ);
    }
    return;
  }
  if (name == "Continue") {
    play(kBtnSound);
    global->setIsInDash(false);
    onStartGame();
    return;
  }
  // Start and Continue have returned by now; the remaining buttons share the sound of an opening
  // window.
  play(kOpenSound);
  if (name == "Set") {
    if (GKSettingLayer* settings = GKSettingLayer::create()) addChild(settings, kWindowZ);
  } else if (name == "Rank") {
    showRankingLayer();
  } else if (name == "Mail") {
    showMailLayer();
  } else if (name == "Coin") {
    addWindow(this, WINDOWS_COIN_DES, kWindowZ);
  } else if (name == "UserCenter") {
    GKIosAndroid::GetInstance()->QBShowUserCenter();
  }
}

// Plays the entrance backwards and then changes to the game. _leaving is set first, so a second
// start is ignored and the delayed steps of addUI no longer act on this menu.
void GKMainScene::onStartGame() {
  if (_leaving) return;
  _leaving = true;
  if (_menu) _menu->setEnabled(false);
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float right = helper->getScreenRight();
  const float top = helper->getScreenTop();
  const float rise = top * 0.5f;
  const float drop = top * 0.6f;
  play(kSlideSound);
  if (_menu) {
    _menu->runAction(floe::MoveBy::create(kSlideTime, floe::Vec2(0, -drop)));
    // These two move with the menu, so they need its drop added to their own way up: with a top of
    // 1000 the menu sinks by 600, they climb 1100 within it, and the net 500 matches the logo.
    for (const char* name : {"Coin", "UserCenter"})
      if (floe::Node* item = _menu->getChildByName(name))
        item->runAction(floe::MoveBy::create(kSlideTime, floe::Vec2(0, drop + rise)));
  }
  for (const char* name : {"Logo", "Tiara", "HighScore"})
    if (floe::Node* node = getChildByName(name)) node->runAction(floe::MoveBy::create(kSlideTime, floe::Vec2(0, rise)));
  // The game scene is created when this runs, after the slide and the short pause, and not while
  // the parts are still moving.
  auto leave = floe::CallFunc::create([] { GKGameHelper::GetInstance()->goToNextScene(GKGameScene::createScene()); });
  floe::Node* base = getChildByName("Base");
  if (base) {
    // The board moves left of the centre: on a width of 640 from x = 320 to about 245.
    base->runAction(floe::Sequence::create(
        {floe::MoveTo::create(kSlideTime,
                              floe::Vec2(right * 0.3828f, helper->getDesignTop() * 0.5f)),
         floe::DelayTime::create(kAfterBoardArrives), leave}));
  } else {
    // Without a board the layer itself waits the same 0.4 s, so the game is still reached.
    runAction(floe::Sequence::create(floe::DelayTime::create(kSlideTime + kAfterBoardArrives), leave));
  }
}

// The dot goes out even if the ranking is still locked and only the lock window appears. The
// layer's name matters: onPushReceive looks it up to remove it.
void GKMainScene::showRankingLayer() {
  hideDot(_rankItem);
  if (GKIosAndroid::GetInstance()->QBIsRankingOpened()) {
    if (GKRankingLayer* ranking = GKRankingLayer::create(30)) addChild(ranking, kWindowZ, "RankingLayer");
    return;
  }
  addWindow(this, WINDOWS_RANK_LOCK, kWindowZ);
}

// Mail needs a logged-in account; without one the login window takes its place at the same height.
// The dot is hidden in both cases.
void GKMainScene::showMailLayer() {
  hideDot(_mailItem);
  if (GKIosAndroid::GetInstance()->QBIsAccountLoggin()) {
    if (GKMailLayer* mail = GKMailLayer::create()) addChild(mail, kMailZ, "ChallengeBoxLayer");
    return;
  }
  addWindow(this, WINDOWS_LOGIN_TO_QB, kMailZ);
}

// Asks the platform for the user's brief and brings the dots and the coin number up to date. The
// wait layer and _briefRefreshing last until the answer arrives, and a failed answer leaves dots
// and coins as they were.
void GKMainScene::newMessage() {
  _briefRefreshing = true;
  GKGameHelper::GetInstance()->addWaitLayerNode(this, kWaitZ);
  const auto alive = floe::weakRef(this);
  GKIosAndroid::GetInstance()->QBAsyncRefreshUserBrief([this, alive](bool ok, const FreshUserBrief& brief) {
    if (alive.expired()) {
      floe::log("GKMainScene: the news brief came after the main menu had closed");
      return;
    }
    if (ok) {
      // The dot follows the flag in both directions, so old news disappears too; the shake is only
      // for a button that has news. Either button may be null if its frame was missing.
      const std::pair<floe::MenuItem*, bool> news[] = {{_rankItem, brief.hasRankReward},
                                                       {_mailItem, brief.hasChallengeMSG}};
      for (const auto& [item, flag] : news) {
        if (!item) continue;
        if (floe::Node* dot = item->getChildByName("Dot")) dot->setVisible(flag);
        if (!flag) continue;
        if (floe::FiniteTimeAction* shake = GKNodeAction::BtnAction(SHAKE_ROTATE)) item->runAction(shake);
      }
      if (_coinLabel) _coinLabel->setString(std::to_string(brief.credit));
    } else {
      // The text says that refreshing the reward information failed.
      floe::log("刷新奖励信息失败");
    }
    // Reached on failure too; otherwise the wait layer would stay up and onChallengeRecord would
    // take the request for one still running.
    _briefRefreshing = false;
    GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
  });
}

// Handles a push message that was handed to this menu through GKGlobal. The platform's user center
// is hidden first so that it does not cover what opens here. A challenge ID other than 0 fetches
// that challenge's record; 0 opens the ranking.
void GKMainScene::onReceivesPush() {
  GKGlobal* global = GKGlobal::GetInstance();
  if (!global->getPushToMain()) return;
  GKIosAndroid* bridge = GKIosAndroid::GetInstance();
  bridge->QBHideUserCenter();
  const int challengeId = global->getChallengeID();
  if (challengeId != 0) {
    GKGameHelper::GetInstance()->addWaitLayerNode(this, kWaitZ);
    const auto alive = floe::weakRef(this);
    bridge->QBAsyncGetChallengeRecord(challengeId, [this, alive](bool ok, const ChallengeRecordInfo& record) {
      if (alive.expired()) {
        floe::log("GKMainScene: the challenge record came after the main menu had closed");
        return;
      }
      onChallengeRecord(ok, record);
    });
  } else {
    showRankingLayer();
  }
  // Cleared once the request is under way, without waiting for the answer, so the next menu does
  // not open the same message again. A record that cannot be read is therefore not asked for a
  // second time.
  global->setPushToMain(false);
}

void GKMainScene::onChallengeRecord(bool ok, const ChallengeRecordInfo& record) {
  // Comes before the check of ok, so a failed read also takes down the wait layer that
  // onReceivesPush put up.
  GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
  if (!ok) {
    floe::log("GKMainScene: the challenge record of the push message could not be read");
    return;
  }
  if (!_briefRefreshing) newMessage();
  floe::Node* screen = nullptr;
  // Status 1 and 2 open the result screen; every other value, such as 0 or 3, opens the one
  // without a result.
  if (record.status == 1 || record.status == 2)
    screen = GKChallengeResult::create(record);
  else
    screen = GKChallengeNoResult::create(record);
  if (!screen) {
    floe::log("GKMainScene: the screen of challenge %d cannot be made", record.challengeId);
    return;
  }
  // Has to lie above the wait layer, which the newMessage call a few steps earlier may just have
  // put up again.
  addChild(screen, kChallengeResultZ);
}

void GKMainScene::onCloseLBSByChallenge(floe::EventCustom* event) {
  int userId = 0;
  // The number is the ID of the player to challenge; without it nothing opens.
  if (!intPayload(event, userId)) return;
  openChallengeForFoundPlayer(this, userId, kPanelZ, kWaitZ);
}

void GKMainScene::publishAChallenge(int userId, const std::string& nickname, const std::string& avatarUrl) {
  openChallengeScreenOverScene(this, userId, nickname, avatarUrl, kPanelZ, kWaitZ);
}

// The message is not shown in this menu: a fresh one is created, finds the flag set here and opens
// the right screen in onReceivesPush. A message that takePushMessage turns down changes nothing
// here.
void GKMainScene::onPushReceive(floe::EventCustom* event) {
  if (!takePushMessage(event)) return;
  GKGlobal::GetInstance()->setPushToMain(true);
  if (floe::Node* ranking = getChildByName("RankingLayer")) ranking->removeFromParent();
  floe::Scene* next = createScene();
  // Only a menu that really gets a successor is shut down; if none could be created, this one
  // keeps its buttons.
  if (next) {
    // This menu is on its way out: the new one handles the message.
    _leaving = true;
    if (_menu) _menu->setEnabled(false);
  }
  GKGameHelper::GetInstance()->goToNextScene(next);
}
