/*
 * Binds a callback to an event name by using the name as the listener ID, under which the
 * dispatcher looks custom events up.
 */
#include "floe/events/EventListenerCustom.h"

namespace floe {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
  return createAutoreleased<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, Callback callback) {
  setListenerID(eventName);
  callback_ = std::move(callback);
  return true;
}

// The copy is not registered, so it can be added beside the original.
EventListenerCustom* EventListenerCustom::clone() const {
  EventListenerCustom* copy = create(getEventName(), callback_);
  if (copy) copy->setEnabled(isEnabled());
  return copy;
}

}  // namespace floe
