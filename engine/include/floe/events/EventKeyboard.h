#pragma once
// A key the platform reports outside text editing. Only the back key exists: Escape in a
// window, the system's back button or gesture on a phone.
#include "floe/events/Event.h"

namespace floe {

class EventKeyboard : public Event {
 public:
  enum class KeyCode { BACK };

  explicit EventKeyboard(KeyCode key) : Event(Type::KEYBOARD), key_(key) {}
  KeyCode getKeyCode() const { return key_; }

 private:
  KeyCode key_;
};

}  // namespace floe
