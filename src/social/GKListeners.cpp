/*
 * Registers custom-event listeners with the director's dispatcher and keeps a reference to each,
 * so that clear() can remove exactly those.
 */
#include "social/GKListeners.h"

#include <utility>

#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerCustom.h"

namespace {
floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }
}  // namespace

void GKListeners::listen(const char* name, std::function<void(floe::EventCustom*)> reaction) {
  auto* listener = floe::EventListenerCustom::create(name, std::move(reaction));
  dispatcher()->addEventListenerWithFixedPriority(listener, 1);
  _listeners.push_back(listener);
}

void GKListeners::clear() {
  // Removal comes first, while the held references still keep the listeners alive. A second
  // clear() finds an empty list.
  for (floe::EventListenerCustom* listener : _listeners)
    dispatcher()->removeEventListener(listener);
  _listeners.clear();  // releases them
}
