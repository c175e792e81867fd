#include "screens/GKModal.h"

#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"

floe::EventListenerTouchOneByOne* swallowAllTouches(floe::Node* screen) {
  auto* swallow = floe::EventListenerTouchOneByOne::create();
  swallow->setSwallowTouches(true);
  swallow->onTouchBegan = [](floe::Touch*, floe::Event*) { return true; };
  floe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      swallow, screen);
  return swallow;
}
