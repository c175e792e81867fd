/*
 * Fades a node's opacity over time. The start value is read from the target when the action
 * starts, and update blends from it towards the stored goal. FadeIn and FadeOut reverse into one
 * another and keep the duration.
 */
#include "floe/actions/FadeActions.h"

#include <algorithm>
#include <cmath>

#include "floe/core/Node.h"

namespace floe {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
  to_ = opacity;
  return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return FadeTo::create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  // Eases may overshoot the range.
  float v = from_ + (static_cast<float>(to_) - from_) * t;
  // Rounded and held in range before the narrowing cast: 155 to 255 at t = 1.1 gives 265, which is
  // stored as 255 and does not wrap to 9.
  target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration); }
FadeIn* FadeIn::clone() const { return FadeIn::create(duration_); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration); }
FadeOut* FadeOut::clone() const { return FadeOut::create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

}  // namespace floe
