#pragma once
// Turning a node, in degrees, clockwise.
#include "floe/actions/Action.h"

namespace floe {

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaAngle);
  bool init(float duration, float deltaAngle);

  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float delta_ = 0.f;
  float start_ = 0.f;
};

// Turns the shortest way (at most 180°) and ends with the rotation set to exactly the given
// angle (which may differ from the start by whole turns, the same on screen).
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float angle);
  bool init(float duration, float angle);

  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float end_ = 0.f;
  float start_ = 0.f;
  float diff_ = 0.f;
};

}  // namespace floe
