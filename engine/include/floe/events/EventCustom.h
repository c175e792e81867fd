#pragma once
// A named application event with an opaque payload owned by the sender.
#include <string>

#include "floe/events/Event.h"

namespace floe {

class EventCustom : public Event {
 public:
  explicit EventCustom(std::string eventName)
      : Event(Type::CUSTOM), eventName_(std::move(eventName)) {}

  const std::string& getEventName() const { return eventName_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

 private:
  std::string eventName_;
  void* userData_ = nullptr;
};

}  // namespace floe
