/*
 * Runs an inner action with its time steps scaled by a factor and is done when that action is
 * done, keeping no elapsed time here.
 */
#include "floe/actions/Speed.h"

#include "floe/base/Log.h"

namespace floe {

Speed* Speed::create(ActionInterval* action, float speed) {
  return createAutoreleased<Speed>(action, speed);
}

bool Speed::init(ActionInterval* action, float speed) {
  if (!action) {
    log("Speed: no action to run");
    return false;
  }
  inner_ = action;
  setSpeed(speed);
  return true;
}

Speed::~Speed() = default;

Speed* Speed::clone() const { return Speed::create(inner_->clone(), speed_); }

Speed* Speed::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? Speed::create(r, speed_) : nullptr;
}

bool Speed::isDone() const { return inner_->isDone(); }

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void Speed::step(float dt) {
  // At speed 2 a frame of 0.1 s counts as 0.2 s, so the inner action ends in half its duration.
  if (target_) inner_->step(dt * speed_);
}

void Speed::stop() {
  if (inner_->getTarget()) inner_->stop();
  Action::stop();
}

}  // namespace floe
