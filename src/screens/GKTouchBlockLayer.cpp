/*
 * Puts one swallowing listener on the layer and switches it on and off to block or release the
 * screen. addTouchListener has to run first: until then enableTouch and disEnableTouch find no
 * listener and do nothing.
 */
#include "screens/GKTouchBlockLayer.h"

#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"

GKTouchBlockLayer::~GKTouchBlockLayer() {
  floe::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

void GKTouchBlockLayer::addTouchListener() {
  // A repeated call must not register a second listener, which _touchListener could not then
  // control.
  if (_touchListener) return;
  _touchListener = floe::EventListenerTouchOneByOne::create();
  _touchListener->setSwallowTouches(true);
  _touchListener->onTouchBegan = [this](floe::Touch* touch, floe::Event* event) {
    return onTouchBegan(touch, event);
  };
  floe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      _touchListener, this);
  disEnableTouch();
}

void GKTouchBlockLayer::enableTouch() {
  if (_touchListener) _touchListener->setEnabled(true);
}

void GKTouchBlockLayer::disEnableTouch() {
  if (_touchListener) _touchListener->setEnabled(false);
}

// Claiming the touch is what makes the listener swallow it; an override returning false lets it
// through.
bool GKTouchBlockLayer::onTouchBegan(floe::Touch*, floe::Event*) { return true; }
