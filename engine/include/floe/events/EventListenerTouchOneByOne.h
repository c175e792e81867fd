#pragma once
// Receives touches one at a time. onTouchBegan returning true claims the touch: the listener
// then receives that touch's moved, ended and cancelled phases. A swallowing listener that
// claims a touch keeps it from every listener below it.
#include <functional>
#include <string>

#include "floe/events/Event.h"
#include "floe/events/EventListener.h"
#include "floe/events/Touch.h"

namespace floe {

class EventListenerTouchOneByOne : public EventListener {
 public:
  static constexpr const char* LISTENER_ID = "__floe_touch_one_by_one";

  static EventListenerTouchOneByOne* create();

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
  bool isSwallowTouches() const { return swallowTouches_; }

  // Only onTouchBegan is required: without it no touch can be claimed.
  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
  EventListenerTouchOneByOne* clone() const override;

 private:
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}
  bool init() { return true; }
  template <typename T, typename... Args>
  friend T* createAutoreleased(Args&&... args);

  bool swallowTouches_ = false;
};

}  // namespace floe
