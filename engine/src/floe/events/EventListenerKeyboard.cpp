/*
 * Creates and copies listeners for released keys; a copy takes over the callback and enabled state
 * but not the registration.
 */
#include "floe/events/EventListenerKeyboard.h"

namespace floe {

EventListenerKeyboard* EventListenerKeyboard::create() {
  return createAutoreleased<EventListenerKeyboard>();
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
  EventListenerKeyboard* copy = create();
  if (copy) {
    copy->onKeyReleased = onKeyReleased;
    copy->setEnabled(isEnabled());
  }
  return copy;
}

}  // namespace floe
