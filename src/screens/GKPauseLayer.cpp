/*
 * Builds the pause overlay and turns its button presses into events or scene changes. addUI
 * registers the listeners, builds the backdrop and buttons, and then asks the platform for the
 * player's brief; the reply passes through onBrief, which sets the news dots. The same request
 * runs again when the fresh-message event is posted. Buttons are told apart only by their node
 * names: the name given to addButton is the one btnActionFinish compares, so the two must change
 * together.
 */
#include "screens/GKPauseLayer.h"

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKUserRecords.h"
#include "floe/base/Log.h"
#include "floe/base/RefPtr.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "game/GKDashStart.h"
#include "game/GKGameScene.h"
#include "game/GKNodeAction.h"
#include "screens/GKModal.h"
#include "screens/GKNewsDots.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "shell/GKMainScene.h"

namespace {
constexpr char kBackground[] = "GameScene_PauseBase.png";
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpenSound[] = "SoundFiles/Eff_Uiopen.mp3";
// Above this best score a replay offers the dash start even while the dash is locked.
constexpr int kDashOfferScore = 1000;
// Share of a round button's width that its caption may take.
constexpr float kCaptionRoom = 0.78f;

floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }
}  // namespace

GKPauseLayer* GKPauseLayer::create() { return floe::createAutoreleased<GKPauseLayer>(); }

bool GKPauseLayer::init() {
  if (!floe::LayerColor::initWithColor(kModalDimColor)) return false;
  addUI();
  return true;
}

GKPauseLayer::~GKPauseLayer() {
  // Only this layer's own listener: the result layer listens to the same event.
  if (_freshListener) dispatcher()->removeEventListener(_freshListener);
}

void GKPauseLayer::addUI() {
  addEventLis();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  // Button x positions are shares of this edge, so they spread with the screen's width: at 640 the
  // lower row stands at about 147, 320 and 485. The heights are fixed.
  const float right = helper->getScreenRight();

  if (floe::Sprite* base = floe::Sprite::create(kBackground)) {
    const floe::Size s = base->getContentSize();
    // Each axis is scaled by itself, so the picture fills the screen at the cost of its
    // proportions. An empty picture would mean dividing by zero and is left unscaled.
    if (s.width > 0 && s.height > 0)
      base->setScale(right / s.width, helper->getVisibleSize().height / s.height);
    base->setPosition(helper->getScreenCenter());
    addChild(base, -1, "BG");
  } else {
    floe::log("GKPauseLayer: the backdrop %s cannot be loaded; the game shows dimmed only",
              kBackground);
  }

  // Must exist before the first addButton call, which adds its item to this menu.
  _menu = floe::Menu::create();
  _menu->setPosition(0, 0);
  addChild(_menu);

  if (floe::MenuItem* go = addButton("GameScene_BtnBase.png", "GameScene_BtnBase_click.png",
                                     "Continue", floe::Vec2(right * 0.5f, 799)))
    addCaption(go, "GameContinue", floe::Color3B(250, 249, 231));
  if (floe::MenuItem* again = addButton("GameScene_BtnBase.png", "GameScene_BtnBase_click.png",
                                        "Replay", floe::Vec2(right * 0.5f, 447)))
    addCaption(again, "Result_Replay", floe::Color3B(250, 249, 255));
  addButton("GameScene_BtnHome.png", "GameScene_BtnHome_click.png", "Main",
            floe::Vec2(right * 0.2297f, 192));
  _rankBtn = addButton("GameScene_BtnRank.png", "GameScene_BtnRank_click.png", "Rank",
                       floe::Vec2(right * 0.5f, 192));
  _mailBtn = addButton("MainScene_BtnMail.png", "MainScene_BtnMail_click.png", "Mail",
                       floe::Vec2(right * 0.7578f, 192));
  addNewsDot(_rankBtn, "Result_NewRank.png", "GKPauseLayer");
  addNewsDot(_mailBtn, "Result_NewMail.png", "GKPauseLayer");

  // Comes after the buttons and dots have been built, since onBrief works on them.
  newMessage();
}

floe::MenuItem* GKPauseLayer::addButton(const std::string& normal, const std::string& pressed,
                                        const std::string& name, const floe::Vec2& position) {
  // The raw `this` relies on the item being a descendant of this layer, held by its menu.
  floe::MenuItemImage* item = floe::MenuItemImage::createWithSpriteFrameName(
      normal, pressed, [this](floe::Ref* sender) { menuCallback(sender); });
  if (!item) {
    floe::log("GKPauseLayer: the button \"%s\" cannot be made (frame %s missing)", name.c_str(),
              normal.c_str());
    return nullptr;
  }
  item->setName(name);
  item->setPosition(position);
  _menu->addChild(item);
  return item;
}

void GKPauseLayer::addCaption(floe::MenuItem* button, const std::string& key,
                              const floe::Color3B& color) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  floe::Label* caption = floe::Label::createWithTTF(
      helper->getPlistString(key), helper->getLanguageFont(),
      helper->isChineseLanguage() ? 52.f : 58.f);
  caption->setTextColor(floe::Color4B(color.r, color.g, color.b, 255));
  const floe::Size s = button->getContentSize();
  caption->setPosition(s.width * 0.5f, s.height * 0.5f);
  // Our stand-in for the number font is wider than the one the sizes were chosen for; a
  // caption that would run over the button's ring is drawn smaller instead.
  const float width = caption->getContentSize().width;
  const float room = s.width * kCaptionRoom;
  // For example, a button 200 wide leaves room for 156, so a caption 195 wide is drawn at scale
  // 0.8. Captions that fit keep their size; none is enlarged.
  if (width > room) caption->setScale(room / width);
  button->addChild(caption, 1, "Caption");
}

void GKPauseLayer::addEventLis() {
  swallowAllTouches(this);
  // The back key resumes the game exactly as a tap on Continue does, with its sound and event.
  answerBackKeyWithButton(this, {"Continue"});

  // Held so the destructor can tell whether someone removed it by name meanwhile.
  _freshListener = dispatcher()->addCustomEventListener(
      Event_FreshIsNewMessage, [this](floe::EventCustom*) { newMessage(); });
}

void GKPauseLayer::newMessage() {
  GKGameHelper::GetInstance()->addWaitLayerNode(this, 100);
  const auto alive = floe::weakRef(this);
  // The reply may come when the layer is already gone. The weak reference is therefore tested
  // before anything is reached through `this`.
  GKIosAndroid::GetInstance()->QBAsyncRefreshUserBrief(
      [this, alive](bool ok, const FreshUserBrief& brief) {
        if (alive.expired()) {
          floe::log("GKPauseLayer: the news brief came after the pause layer had closed");
          return;
        }
        onBrief(ok, brief);
      });
}

void GKPauseLayer::onBrief(bool ok, const FreshUserBrief& brief) {
  if (ok) {
    showNewsDots(_rankBtn, _mailBtn, brief);
  } else {
    floe::log("刷新奖励信息失败");
  }
  // Done after a failed refresh too; otherwise the wait overlay put up by newMessage would stay
  // over the layer.
  GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
}

void GKPauseLayer::menuCallback(floe::Ref* sender) {
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (node) btnActionFinish(node->getName());
}

// Accepts null, because the ranking or mail button is missing when its picture could not be
// loaded.
void GKPauseLayer::quiet(floe::MenuItem* button) {
  if (!button) return;
  if (floe::Node* dot = button->getChildByName("Dot")) dot->setVisible(false);
  button->stopAllActions();
  // A wobble cut short would leave the button tilted.
  button->setRotation(0);
}

void GKPauseLayer::btnActionFinish(const std::string& name) {
  if (_leaving) return;
  GKGlobal* global = GKGlobal::GetInstance();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  if (name == "Continue") {
    play(kBtnSound);
    // A listener may rebuild the screen; stay alive through it.
    const floe::RefPtr<GKPauseLayer> hold(this);
    helper->pushEvent(Event_ResumeGame, nullptr);
    removeFromParent();
  } else if (name == "Replay") {
    global->setIsReplayGame(true);
    global->setIsRecovery(false);
    // With the dash locked, a best score of exactly 1000 starts a new game at once, while 1001
    // opens the dash panel. The replay and recovery flags are already set by then and hold for
    // both paths.
    if (global->getDashOpen() || global->getUserBestScore() > kDashOfferScore) {
      play(kOpenSound);
      // The panel lies on top of this layer and `_leaving` stays false, so the buttons below still
      // answer once the panel has gone.
      if (GKDashStart* panel = GKDashStart::create()) addChild(panel, 10);
    } else {
      play(kBtnSound);
      global->setIsInDash(false);
      if (floe::Scene* game = GKGameScene::createScene()) {
        // Set only when a scene was made; after a failed creation the buttons go on working.
        _leaving = true;
        helper->goToNextScene(game);
      }
    }
  } else if (name == "Main") {
    play(kBtnSound);
    // Outside the guide, the save is requested and the recovery flag set before the main scene is
    // created. During the guide neither is done, and the flag keeps its earlier value.
    if (!global->getIsGuideTime()) {
      helper->pushEvent(Event_SaveGameData, nullptr);
      global->setIsRecovery(true);
    }
    global->setIsReplayGame(false);
    if (floe::Scene* menu = GKMainScene::createScene()) {
      _leaving = true;
      helper->goToNextScene(menu);
    }
  } else if (name == "Rank") {
    // Opening the ranking counts as having seen its news. The dot stays hidden until a later brief
    // brings it back.
    quiet(_rankBtn);
    play(kOpenSound);
    helper->pushEvent(Event_ShowRankLayer, nullptr);
  } else if (name == "Mail") {
    quiet(_mailBtn);
    play(kOpenSound);
    helper->pushEvent(Event_ShowMailLayer, nullptr);
  }
}
