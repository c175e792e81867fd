/*
 * Creates and copies listeners that follow single touches through began, moved, ended and
 * cancelled.
 */
#include "floe/events/EventListenerTouchOneByOne.h"

namespace floe {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  return createAutoreleased<EventListenerTouchOneByOne>();
}

// Registration, node and paused state are not carried over, so the copy must be added itself.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
  EventListenerTouchOneByOne* copy = create();
  if (!copy) return nullptr;
  copy->onTouchBegan = onTouchBegan;
  copy->onTouchMoved = onTouchMoved;
  copy->onTouchEnded = onTouchEnded;
  copy->onTouchCancelled = onTouchCancelled;
  copy->swallowTouches_ = swallowTouches_;
  copy->setEnabled(isEnabled());
  return copy;
}

}  // namespace floe
