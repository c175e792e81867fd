/*
 * Turns a node from the angle it has when the action starts, either by a fixed amount or, for
 * RotateTo, to a given angle by the shorter way round.
 */
#include "floe/actions/RotateActions.h"

#include <cmath>

#include "floe/core/Node.h"

namespace floe {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
  return createAutoreleased<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle) {
  delta_ = deltaAngle;
  return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(duration_, delta_); }

RotateBy* RotateBy::reverse() const { return RotateBy::create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float angle) {
  return createAutoreleased<RotateTo>(duration, angle);
}

bool RotateTo::init(float duration, float angle) {
  end_ = angle;
  return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  start_ = target->getRotation();
  // From 350 to 10 the remainder is -340, which becomes 20, so the node turns on through 360. fmod
  // keeps the sign of its first argument, hence a correction for each direction; a half turn stays
  // as it is.
  float d = std::fmod(end_ - start_, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  diff_ = d;
}

void RotateTo::update(float t) {
  if (!target_) return;
  // start_ + diff_ may lie whole turns away from end_, such as 370 for 10, so the last update
  // writes end_ itself.
  target_->setRotation(t == 1.f ? end_ : start_ + diff_ * t);
}

}  // namespace floe
