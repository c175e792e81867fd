/*
 * Scales a node on both axes from the scale it has at the start to an end scale. ScaleTo is given
 * that end, while ScaleBy holds factors and works the end out at each start. Both then share
 * ScaleTo's update.
 */
#include "floe/actions/ScaleActions.h"

#include "floe/base/Log.h"
#include "floe/core/Node.h"

namespace floe {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
  endX_ = scaleX;
  endY_ = scaleY;
  return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1.f) {
    // Written directly, since start + (end - start) can miss the end by a rounding step.
    target_->setScale(endX_, endY_);
  } else {
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
  }
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
  return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
  byX_ = factorX;
  byY_ = factorY;
  return initWithDuration(duration);
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(duration_, byX_, byY_); }

ScaleBy* ScaleBy::reverse() const {
  // A factor of 0 has no inverse. The null result also makes the reverse of a Sequence or Spawn
  // holding this action null.
  if (byX_ == 0.f || byY_ == 0.f) {
    log("ScaleBy: a scale by 0 has no reverse");
    return nullptr;
  }
  return ScaleBy::create(duration_, 1.f / byX_, 1.f / byY_);
}

// The base call comes first because it reads the start scale used below. A node at scale 2 with a
// factor of 1.5 ends at 3, and a second run starts from there.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

}  // namespace floe
