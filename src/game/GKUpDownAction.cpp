/*
 * Moves a node along an arc by adding up small steps each frame, keeping its own running position
 * and velocity.
 */
#include "game/GKUpDownAction.h"

#include "floe/core/Node.h"

GKUpDownAction* GKUpDownAction::create(float duration, const floe::Vec2& velocity,
                                       float gravity) {
  return floe::createAutoreleased<GKUpDownAction>(duration, velocity, gravity);
}

bool GKUpDownAction::initWithDuration(float duration, const floe::Vec2& velocity, float gravity) {
  if (!floe::ActionInterval::initWithDuration(duration)) return false;
  _velocity = velocity;
  _gravity = gravity;
  _duration = duration;
  return true;
}

GKUpDownAction* GKUpDownAction::clone() const {
  return GKUpDownAction::create(_duration, _velocity, _gravity);
}

// Only the position is taken from the target; the velocity stays as it is.
void GKUpDownAction::startWithTarget(floe::Node* target) {
  floe::ActionInterval::startWithTarget(target);
  if (target) _position = target->getPosition();
}

// With velocity (2, 10), gravity -4 and t = 0.5, the node moves by (1, 5) and the vertical
// velocity becomes 8 for the next frame.
void GKUpDownAction::update(float t) {
  if (!target_) return;
  _position += _velocity * t;
  target_->setPosition(_position);
  _velocity.y += t * _gravity;
}
