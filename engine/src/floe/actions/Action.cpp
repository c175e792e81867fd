/*
 * Turns frame time into action progress: an interval's step adds up dt and hands update a fraction
 * from 0 to 1, while an instant hands it 1 and is done. startWithTarget resets that progress, so
 * an action can run again.
 */
#include "floe/actions/Action.h"

#include <algorithm>

namespace floe {

void Action::startWithTarget(Node* target) {
  originalTarget_ = target;
  target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
  duration_ = duration < 0.f ? 0.f : duration;
  elapsed_ = 0.0;
  firstTick_ = true;
  return true;
}

double ActionInterval::timeTolerance() const {
  // Grows with the length: 10 s tolerates ten times kTimeEpsilon, 0.5 s just kTimeEpsilon.
  return kTimeEpsilon * std::max(1.0, static_cast<double>(duration_));
}

bool ActionInterval::isDone() const { return elapsed_ + timeTolerance() >= duration_; }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0.0;
  firstTick_ = true;
}

void ActionInterval::step(float dt) {
  if (firstTick_) {
    firstTick_ = false;
    elapsed_ = dt;
  } else {
    elapsed_ += dt;
  }
  float t;
  // A zero duration finishes here, before the division below.
  if (duration_ <= 0.f || elapsed_ + timeTolerance() >= duration_) {
    t = 1.f;
  } else {
    t = static_cast<float>(std::max(0.0, elapsed_ / duration_));
  }
  update(t);
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  done_ = true;
  update(1.f);
}

}  // namespace floe
