/*
 * Wraps one callback as a listener whose event name is stored as the base class's listener id, the
 * key by which the dispatcher looks listeners up.
 */
#pragma once
// Listens to the custom events of one name.
#include <functional>
#include <string>

#include "floe/events/EventCustom.h"
#include "floe/events/EventListener.h"

namespace floe {

class EventListenerCustom : public EventListener {
 public:
  using Callback = std::function<void(EventCustom*)>;

  static EventListenerCustom* create(const std::string& eventName, Callback callback);

  const std::string& getEventName() const { return getListenerID(); }
  bool checkAvailable() const override { return static_cast<bool>(callback_); }
  EventListenerCustom* clone() const override;

 private:
  friend class EventDispatcher;
  // The id is empty after construction, so the event name must be set before the listener is
  // registered.
  EventListenerCustom() : EventListener(Type::CUSTOM, std::string()) {}
  bool init(const std::string& eventName, Callback callback);
  template <typename T, typename... Args>
  friend T* createAutoreleased(Args&&... args);

  Callback callback_;
};

}  // namespace floe
