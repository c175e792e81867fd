#pragma once
// One finger (or the mouse) on the screen. Locations are in design (GL) coordinates:
// origin bottom-left of the visible area's design space, y up.
#include "floe/base/Geometry.h"
#include "floe/base/Ref.h"

namespace floe {

class Touch : public Ref {
 public:
  Touch() = default;
  void setTouchInfo(int id, const Vec2& location) {
    id_ = id;
    previous_ = started_ ? location_ : location;
    if (!started_) start_ = location;
    location_ = location;
    started_ = true;
  }
  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

 private:
  int id_ = 0;
  bool started_ = false;
  Vec2 location_, previous_, start_;
};

}  // namespace floe
