/*
 * Hides and shows a node in turn, and restores the visibility it had at the start when the blink
 * ends or is stopped.
 */
#include "floe/actions/Blink.h"

#include <cmath>

#include "floe/core/Node.h"

namespace floe {

Blink* Blink::create(float duration, unsigned times) {
  return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, unsigned times) {
  times_ = times;
  return initWithDuration(duration);
}

Blink* Blink::clone() const { return Blink::create(duration_, times_); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (!target_) return;
  if (t >= 1.f || t <= 0.f || times_ == 0) {
    target_->setVisible(originalVisible_);
    return;
  }
  // Each slice is hidden first, then shown: with 2 times a slice is 0.5, hidden up to 0.25.
  float slice = 1.f / static_cast<float>(times_);
  float m = std::fmod(t, slice);
  target_->setVisible(m > slice / 2.f);
}

void Blink::stop() {
  // Needs target_, which the base stop clears.
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

}  // namespace floe
