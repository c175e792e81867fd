#pragma once
// The custom-event listeners a social screen holds while it lives: each is added at fixed priority 1 and
// retained; clear() (or the holder's end) removes and releases them all.
#include <functional>
#include <vector>
#include "floe/base/RefPtr.h"
#include "floe/events/EventListenerCustom.h"

namespace floe {
class EventCustom;
class EventListenerCustom;
}  // namespace floe

class GKListeners {
 public:
  GKListeners() = default;
  GKListeners(const GKListeners&) = delete;
  GKListeners& operator=(const GKListeners&) = delete;
  ~GKListeners() { clear(); }

  void listen(const char* name, std::function<void(floe::EventCustom*)> reaction);
  void clear();

 private:
  std::vector<floe::RefPtr<floe::EventListenerCustom>> _listeners;
};
