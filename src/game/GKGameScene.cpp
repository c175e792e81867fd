/*
 * Puts the HUD and the game layer into one scene, opens the result when the game layer reports the
 * end, and answers named events with layers, windows or account updates. The HUD is built first
 * because the game layer is handed it, and the listeners are registered once both exist. Who
 * clears the old game's listeners hangs on the replay flag in GKGlobal, which the constructor and
 * destructor both read, so the flag must be set before the scenes are swapped and hold until the
 * old one is gone.
 */
#include "game/GKGameScene.h"

#include <utility>

#include "ads/GKADSHelper.h"
#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Log.h"
#include "floe/base/Value.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerCustom.h"
#include "game/GKGameLayer.h"
#include "game/GKGameUILayer.h"
#include "screens/GKPopWindows.h"
#include "screens/GKResultLayer.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "shell/GKMainScene.h"
#include "shell/GKPushMessage.h"
#include "social/GKChallengeGate.h"
#include "social/GKMailLayer.h"
#include "social/GKRankAward.h"
#include "social/GKRankingLayer.h"

namespace {

// Drawing order from the bottom: game 1, HUD 10, result 15, ranking and mail 20, waiting 100. A
// new layer has to fit between these, or it hides under the result or covers the wait.
constexpr int kUILayerZ = 10;
constexpr int kGameLayerZ = 1;
constexpr int kResultZ = 15;
constexpr int kSocialZ = 20;
constexpr int kWaitZ = 100;

floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }

// Takes away every custom listener under these names, whoever registered it, so the moment of the
// call matters.
void removeAllNamed(const std::vector<std::string>& names) {
  for (const std::string& name : names) dispatcher()->removeCustomEventListeners(name);
}

// The int a platform notification carries; false (logged) when it carries none.
bool intPayload(floe::EventCustom* event, int& out) {
  // dynamic_cast cannot start from a void pointer, so the user data is first taken as a Ref.
  // Senders of these events must therefore pass a Ref or null; a Ref of another type ends in the
  // log line, with out untouched.
  auto* holder = event ? dynamic_cast<GKRefValue<int>*>(static_cast<floe::Ref*>(event->getUserData())) : nullptr;
  if (!holder) {
    floe::log("GKGameScene: \"%s\" arrived without its number; ignored",
              event ? event->getEventName().c_str() : "?");
    return false;
  }
  out = holder->getRefValue();
  return true;
}

}  // namespace

const std::vector<std::string>& GKGameScene::platformEventNames() {
  static const std::vector<std::string> names = {Event_CloseLBSByChallenge, Event_PushReceive,
                                                 Event_CloseQBUserCenter,   Event_QBCreditChange,
                                                 Event_QBShakeFindUser,     Event_LoginStateChanged};
  return names;
}

const std::vector<std::string>& GKGameScene::gameEventNames() {
  static const std::vector<std::string> names = {Event_ShowRankLayer,   Event_ShowMailLayer,
                                                 Event_SaveGameData,    Event_UseRelive,
                                                 Event_FreshGameTarget, Event_UserTryExitGame};
  return names;
}

floe::Scene* GKGameScene::createScene() {
  return GKGameHelper::sceneWithLayer(create(), "GKGameScene: the game scene");
}

GKGameScene* GKGameScene::create() { return floe::createAutoreleased<GKGameScene>(); }

// Removal by name would hit the new scene's listeners as well, so it has to happen here, before
// init registers them.
GKGameScene::GKGameScene() {
  // Built while the previous scene still exists: its platform listeners go now, and when a game
  // replaces a game, the old game's listeners too (they capture the old layers).
  removeAllNamed(platformEventNames());
  if (GKGlobal::GetInstance()->getIsReplayGame()) removeAllNamed(gameEventNames());
}

GKGameScene::~GKGameScene() {
  // Left for the main menu: nothing else would take the game listeners away. Replaced by a new
  // game: they already belong to the new game's layers.
  if (!GKGlobal::GetInstance()->getIsReplayGame()) removeAllNamed(gameEventNames());
  // Reactions capture this scene, so none of its listeners may stay registered once it is gone.
  for (floe::EventListenerCustom* listener : _ownListeners)
    dispatcher()->removeEventListener(listener);
}

bool GKGameScene::init() {
  if (!floe::Layer::init()) return false;
  // Cleared before the game layer is built, so the new game does not start under the last game's
  // flag.
  GKGlobal::GetInstance()->setIsGameOver(false);
  GKADSHelper::GetInstance()->BannerShowOnTop();
  addGKLayer();
  addEventLis();
  return true;
}

// A layer that cannot be built is only logged and init still succeeds. If the HUD fails, the game
// layer is created with a null HUD.
void GKGameScene::addGKLayer() {
  _uiLayer = GKGameUILayer::create();
  if (_uiLayer) {
    _uiLayer->setName("_UILayer");
    addChild(_uiLayer, kUILayerZ);
  } else {
    floe::log("GKGameScene: the HUD layer cannot be built");
  }
  _gameLayer = GKGameLayer::create(this, _uiLayer);
  if (_gameLayer) {
    _gameLayer->setName("_GameLayer");
    addChild(_gameLayer, kGameLayerZ);
  } else {
    floe::log("GKGameScene: the game layer cannot be built");
  }
}

// Register the scene's reactions through here: a listener added straight to the dispatcher would
// be missing from _ownListeners, and the destructor's loop would not take it back.
void GKGameScene::listen(const char* name, std::function<void(floe::EventCustom*)> reaction) {
  floe::EventListenerCustom* listener = dispatcher()->addCustomEventListener(name, std::move(reaction));
  if (!listener) return;
  _ownListeners.push_back(listener);
}

void GKGameScene::addEventLis() {
  listen(Event_ShowRankLayer, [this](floe::EventCustom*) { showRankingLayer(); });
  listen(Event_ShowMailLayer, [this](floe::EventCustom*) { showMailLayer(); });
  listen(Event_CloseQBUserCenter, [](floe::EventCustom*) {
    // The user id is refreshed before the event goes out, so whoever reacts to it finds the new
    // id.
    GKGlobal::GetInstance()->freshMyUserID();
    GKGameHelper::GetInstance()->pushEvent(Event_FreshIsNewMessage, nullptr);
  });
  listen(Event_CloseLBSByChallenge, [this](floe::EventCustom* event) { onCloseLBSByChallenge(event); });
  listen(Event_PushReceive, [this](floe::EventCustom* event) { onPushReceive(event); });
  listen(Event_LoginStateChanged, [this](floe::EventCustom* event) { onLoginStateChanged(event); });
  listen(Event_QBShakeFindUser, [](floe::EventCustom*) { GKGlobal::GetInstance()->usedShake(); });
  listen(Event_QBCreditChange, [this](floe::EventCustom* event) { onCreditChange(event); });
}

void GKGameScene::GKGLDelegateShowResultLayer() {
  if (_resultShown) {
    floe::log("GKGameScene: the result of this game is already shown");
    return;
  }
  // Raised before the layer is made. If createSelf gives null, the game still counts as over: a
  // second report is ignored and push messages are acted on.
  _resultShown = true;
  GKSoundHelper::GetInstance()->playSound(
      GKGlobal::GetInstance()->getIsHighScore() ? "SoundFiles/Eff_HighScore.mp3" : "SoundFiles/Eff_End.mp3", false);
  _resultLayer = GKResultLayer::createSelf();
  if (_resultLayer) addChild(_resultLayer, kResultZ);
}

void GKGameScene::showRankingLayer() {
  if (GKIosAndroid::GetInstance()->QBIsRankingOpened()) {
    // leaveForMainMenu finds the list by this name, so the two strings must stay the same.
    if (GKRankingLayer* ranking = GKRankingLayer::create(30)) addChild(ranking, kSocialZ, "RankingLayer");
    return;
  }
  if (GKPopWindows* window = GKPopWindows::create(WINDOWS_RANK_LOCK)) addChild(window, kSocialZ);
}

void GKGameScene::showMailLayer() {
  if (GKIosAndroid::GetInstance()->QBIsAccountLoggin()) {
    if (GKMailLayer* mail = GKMailLayer::create()) addChild(mail, kSocialZ, "ChallengeBoxLayer");
    return;
  }
  if (GKPopWindows* window = GKPopWindows::create(WINDOWS_LOGIN_TO_QB)) addChild(window, kSocialZ);
}

void GKGameScene::publishAChallenge(int userId, const std::string& nickname, const std::string& avatarUrl) {
  openChallengeScreenOverScene(this, userId, nickname, avatarUrl, kResultZ, kWaitZ);
}

void GKGameScene::onCloseLBSByChallenge(floe::EventCustom* event) {
  int userId = 0;
  if (!intPayload(event, userId)) return;
  openChallengeForFoundPlayer(this, userId, kResultZ, kWaitZ);
}

void GKGameScene::onLoginStateChanged(floe::EventCustom* event) {
  int state = 0;
  if (!intPayload(event, state)) return;
  // 0 and 1 are treated alike: the ranking data is refreshed, and the dash is unlocked if it is
  // still closed. Other numbers are dropped.
  if (state != 0 && state != 1) return;
  GKGameHelper::GetInstance()->pushEvent(Event_FreshRankData, nullptr);
  if (!GKGlobal::GetInstance()->getDashOpen()) GKGlobal::GetInstance()->unlockDash();
}

void GKGameScene::onCreditChange(floe::EventCustom* event) {
  int coins = 0;
  if (!intPayload(event, coins)) return;
  // Converted once, so the result and the relive offer are given the same number. Either layer may
  // be absent; the game layer is found by the name addGKLayer gave it.
  coins = GKRankAward::shownBalance(coins);
  if (_resultLayer) _resultLayer->freshCoinNum(coins);
  if (auto* game = getChildByName<GKGameLayer*>("_GameLayer")) game->freshReliveCoinNum(coins);
}

// A push must not break off a running game, so it is dropped before takePushMessage sees it. After
// the result, the scene is left only if takePushMessage returns true.
void GKGameScene::onPushReceive(floe::EventCustom* event) {
  if (!_resultShown) {
    floe::log("GKGameScene: push message during play ignored");
    return;
  }
  if (takePushMessage(event)) leaveForMainMenu();
}

void GKGameScene::leaveForMainMenu() {
  GKGlobal* global = GKGlobal::GetInstance();
  global->setPushToMain(true);
  // Must be false before the scenes change: this scene's destructor then clears the game
  // listeners. Left true, they would stay registered in the main menu with their captured layers
  // gone.
  global->setIsReplayGame(false);
  if (floe::Node* ranking = getChildByName("RankingLayer")) ranking->removeFromParent();
  // The main menu opens the ranking or the challenge.
  GKGameHelper::GetInstance()->goToNextScene(GKMainScene::createScene());
}
