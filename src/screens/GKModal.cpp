#include "screens/GKModal.h"

#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/base/Log.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "shell/GKGameHelper.h"

floe::EventListenerTouchOneByOne* swallowAllTouches(floe::Node* screen) {
  auto* swallow = floe::EventListenerTouchOneByOne::create();
  swallow->setSwallowTouches(true);
  swallow->onTouchBegan = [](floe::Touch*, floe::Event*) { return true; };
  floe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      swallow, screen);
  return swallow;
}

floe::LayerColor* addModalDimmer(floe::Node* screen, int z, const char* name) {
  // Fills the whole screen from the screen's origin, also below the design on a tall screen.
  floe::LayerColor* dimmer = floe::LayerColor::create(kModalDimColor);
  screen->addChild(dimmer, z, name);
  return dimmer;
}

floe::Scale9Sprite* addWindowBase(floe::Node* screen, const floe::Size& size,
                                  const floe::Vec2& position, const char* owner) {
  floe::Scale9Sprite* window =
      floe::Scale9Sprite::createWithSpriteFrameName("GameScene_WindowsBase.png");
  if (!window) {
    floe::log("%s: no window picture; drawn without its frame", owner);
    window = floe::Scale9Sprite::create();
  }
  window->setContentSize(size);
  window->setPosition(position);
  screen->addChild(window, 0, "BG");
  return window;
}
