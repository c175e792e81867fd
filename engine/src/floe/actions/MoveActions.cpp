/*
 * Moves a node along a straight line, held as a start point plus a fraction of a delta. MoveBy is
 * given the delta, while MoveTo derives it from its end point at every start and then relies on
 * MoveBy. The last position written is kept, which tells outside moves from the action's own.
 */
#include "floe/actions/MoveActions.h"

#include "floe/core/Node.h"

namespace floe {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
  delta_ = delta;
  return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }

MoveBy* MoveBy::reverse() const { return MoveBy::create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = previous_ = target->getPosition();
}

// With start 0 and delta 100, t = 0.5 writes 50. If something then pushes the node to 60, start
// becomes 10 and t = 0.6 gives 70, so two moves on one node add up.
void MoveBy::update(float t) {
  if (!target_) return;
  // Whatever moved the node since our last frame shifts our path along with it.
  start_ += target_->getPosition() - previous_;
  Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  previous_ = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
  end_ = position;
  return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return MoveTo::create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  initialStart_ = start_;
  delta_ = end_ - start_;
}

void MoveTo::update(float t) {
  MoveBy::update(t);
  // start + (end - start) can miss end by a rounding step.
  if (target_ && t == 1.f && start_ == initialStart_) {
    // Reached only when nothing else moved the node; after an outside shift the node ends beside
    // end_ by that shift.
    target_->setPosition(end_);
    previous_ = end_;
  }
}

}  // namespace floe
