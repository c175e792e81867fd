/*
 * Turns a tap on the pause button or a press of the back key into a pause layer. Both ways end in
 * pauseGame and both are held off while _covered is set. The menu's enabled state also tells
 * whether the button has finished sliding in, and the back key obeys it.
 */
#include "game/GKGameUILayer.h"

#include "audio/GKSoundHelper.h"
#include "floe/actions/CallFunc.h"
#include "floe/actions/MoveActions.h"
#include "floe/actions/Sequence.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerKeyboard.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "screens/GKPauseLayer.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace {
constexpr float kPauseY = 965.f;
constexpr float kSlideSeconds = 0.2f;
}  // namespace

GKGameUILayer* GKGameUILayer::create() { return floe::createAutoreleased<GKGameUILayer>(); }

bool GKGameUILayer::init() {
  if (!floe::Layer::init()) return false;
  if (!GKGlobal::GetInstance()->getIsGuideTime()) addUI();
  // The back key pauses, as the pause button does (also in the tutorial, which has no button);
  // an open pause layer answers it first.
  auto* back = floe::EventListenerKeyboard::create();
  back->onKeyReleased = [this](floe::EventKeyboard::KeyCode key, floe::Event* event) {
    if (key != floe::EventKeyboard::KeyCode::BACK || _covered) return;
    // Stopped before the menu is checked, so a press while the button still slides in is used up
    // and does not reach a later listener.
    event->stopPropagation();
    // Without a menu there is nothing to wait for, and the key pauses at once.
    if (_menu && !_menu->isEnabled()) return;
    GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Btn.mp3", false);
    pauseGame();
  };
  floe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(back,
                                                                                              this);
  return true;
}

void GKGameUILayer::addUI() {
  const float right = GKGameHelper::GetInstance()->getScreenRight();
  auto* pause = floe::MenuItemImage::createWithSpriteFrameName(
      "GameScene_BtnPause.png", "GameScene_BtnPause_click.png",
      [this](floe::Ref* sender) { menuCallback(sender); });
  if (!pause) {
    floe::log("GKGameUILayer: the pause button cannot be made");
    return;
  }
  pause->setName("Pause");
  // Starts beyond the right edge: with the edge at 640 the button slides from 704 to about 555.
  pause->setPosition(right * 1.1f, kPauseY);
  _menu = floe::Menu::create(pause, nullptr);
  _menu->setPosition(0, 0);
  _menu->setEnabled(false);
  addChild(_menu);
  // An offer may come up during the slide, so the callback asks _covered at its end; enabling the
  // menu outright would undo setCovered.
  floe::Menu* menu = _menu;
  pause->runAction(floe::Sequence::create(
      floe::MoveTo::create(kSlideSeconds, floe::Vec2(right * 0.8672f, kPauseY)),
      floe::CallFunc::create([this, menu] { menu->setEnabled(!_covered); })));
}

void GKGameUILayer::setCovered(bool covered) {
  // Stored even without a menu, because the back key depends on it too.
  _covered = covered;
  if (!_menu) return;
  _menu->setVisible(!covered);
  _menu->setEnabled(!covered);
}

void GKGameUILayer::menuCallback(floe::Ref* sender) {
  GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Btn.mp3", false);
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (node && node->getName() == "Pause" && !_covered) pauseGame();
}

void GKGameUILayer::pauseGame() {
  if (GKPauseLayer* pause = GKPauseLayer::create()) {
    addChild(pause, 10);
  } else {
    floe::log("GKGameUILayer: the pause layer cannot be made; the game goes on");
  }
}
