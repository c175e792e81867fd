#pragma once
// Small one-shot actions: visibility, placing, and removing the node from its parent.
#include "floe/actions/Action.h"
#include "floe/base/Geometry.h"

namespace floe {

class Show : public ActionInstant {
 public:
  static Show* create();
  bool init() { return true; }
  Show* clone() const override { return Show::create(); }
  ActionInstant* reverse() const override;  // a Hide
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  bool init() { return true; }
  Hide* clone() const override { return Hide::create(); }
  ActionInstant* reverse() const override;  // a Show
  void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  bool init() { return true; }
  ToggleVisibility* clone() const override { return ToggleVisibility::create(); }
  ToggleVisibility* reverse() const override { return clone(); }
  void update(float t) override;
};

class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  bool init(const Vec2& position) {
    position_ = position;
    return true;
  }
  Place* clone() const override { return Place::create(position_); }
  void update(float t) override;

 private:
  Vec2 position_;
};

// Removes the node from its parent; with cleanup (the default) its actions and callbacks stop
// too, and the node is released once nothing else holds it. Without cleanup the node's
// actions stay, paused, until it is added to a running tree again.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  bool init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
  }
  RemoveSelf* clone() const override { return RemoveSelf::create(cleanup_); }
  void update(float t) override;

 private:
  bool cleanup_ = true;
};

}  // namespace floe
