/*
 * Puts a touch listener and a back-key listener on a layer and switches the two on and off as a
 * pair. addTouchListener() has to run first: until then both pointers are null and enableTouch()
 * changes nothing.
 */
#include "screens/GKTouchBlockLayer.h"

#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerKeyboard.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "screens/GKModal.h"

GKTouchBlockLayer::~GKTouchBlockLayer() {
  floe::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

void GKTouchBlockLayer::addTouchListener() {
  // A second call would register another pair and overwrite the pointers, leaving the first pair
  // out of disEnableTouch()'s reach.
  if (_touchListener) return;
  _touchListener = floe::EventListenerTouchOneByOne::create();
  _touchListener->setSwallowTouches(true);
  _touchListener->onTouchBegan = [this](floe::Touch* touch, floe::Event* event) {
    return onTouchBegan(touch, event);
  };
  floe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      _touchListener, this);
  // Waiting for an answer: the key does nothing, and nothing below hears it.
  _backListener = answerBackKey(this, nullptr);
  disEnableTouch();
}

void GKTouchBlockLayer::enableTouch() {
  if (_touchListener) _touchListener->setEnabled(true);
  if (_backListener) _backListener->setEnabled(true);
}

void GKTouchBlockLayer::disEnableTouch() {
  if (_touchListener) _touchListener->setEnabled(false);
  if (_backListener) _backListener->setEnabled(false);
}

// True claims the touch, which is what lets the listener swallow it.
bool GKTouchBlockLayer::onTouchBegan(floe::Touch*, floe::Event*) { return true; }
