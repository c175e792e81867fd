#pragma once
// The arc an erased block flies away on: each frame the target moves by the elapsed fraction
// times the current velocity, then the vertical velocity changes by the elapsed fraction times
// the gravity. The path therefore depends on the frame rate (about 36 frames for 0.6 s at 60
// frames per second) and speeds up as the action proceeds. There is no reverse.
#include "floe/actions/Action.h"
#include "floe/base/Geometry.h"

class GKUpDownAction : public floe::ActionInterval {
 public:
  static GKUpDownAction* create(float duration, const floe::Vec2& velocity, float gravity);
  bool initWithDuration(float duration, const floe::Vec2& velocity, float gravity);
  // For createAutoreleased.
  bool init(float duration, const floe::Vec2& velocity, float gravity) {
    return initWithDuration(duration, velocity, gravity);
  }

  // Starts from the velocity reached so far.
  GKUpDownAction* clone() const override;
  void startWithTarget(floe::Node* target) override;
  void update(float t) override;

  floe::Vec2 getVelocity() const { return _velocity; }
  float getGravity() const { return _gravity; }

 private:
  floe::Vec2 _velocity;
  float _gravity = 0.f;
  float _duration = 0.f;
  floe::Vec2 _position;
};
