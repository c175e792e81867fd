#pragma once
// Hears released keys (EventKeyboard). Delivered like touches: scene-graph listeners with the
// top-most node first, so the screen on top answers first; a listener that handles the key
// stops the event's propagation, and nothing under it hears the key.
#include <functional>

#include "floe/events/EventKeyboard.h"
#include "floe/events/EventListener.h"

namespace floe {

class EventListenerKeyboard : public EventListener {
 public:
  static constexpr const char* LISTENER_ID = "__floe_keyboard";

  static EventListenerKeyboard* create();

  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

  bool checkAvailable() const override { return static_cast<bool>(onKeyReleased); }
  EventListenerKeyboard* clone() const override;

 private:
  EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}
  bool init() { return true; }
  template <typename T, typename... Args>
  friend T* createAutoreleased(Args&&... args);
};

}  // namespace floe
