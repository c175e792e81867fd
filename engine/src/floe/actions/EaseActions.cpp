/*
 * Wraps an interval action and bends its time: the ease keeps the clock, and its update passes the
 * progress through the subclass's ease curve before giving it to the inner action. ActionEase
 * handles starting, stopping and the end points; the subclasses add a curve, a clone and a
 * reverse. Reversing reverses the inner action and swaps an In curve for its Out partner, while
 * InOut curves keep their own type.
 */
#include "floe/actions/EaseActions.h"

#include <cmath>

#include "floe/actions/Repeat.h"
#include "floe/base/Log.h"

namespace floe {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.f;
constexpr float kTwoPi = kPi * 2.f;
constexpr float kBack = 1.70158f;  // the customary 10 % overshoot

// Four parabolas with the same steepness, each moved sideways and up so that neighbours meet at 1,
// the moment of impact. The first reaches 1 at t = 1 / 2.75, about 0.364; the next dips to 0.75,
// then 0.9375, then 0.984375, and the last ends at 1 when t is 1.
float bounceOut(float t) {
  if (t < 1.f / 2.75f) return 7.5625f * t * t;
  if (t < 2.f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// The reversed action under a new ease, or null when the action has no reverse.
template <typename E, typename... Args>
ActionEase* easeReversed(const ActionInterval* inner, Args... args) {
  ActionInterval* r = inner->reverse();
  return r ? E::create(r, args...) : nullptr;
}
}  // namespace

bool ActionEase::init(ActionInterval* action) {
  if (!action) {
    log("Ease: no action to ease");
    return false;
  }
  if (dynamic_cast<RepeatForever*>(action)) {
    log("Ease: a RepeatForever has no end to ease towards");
    return false;
  }
  inner_ = action;
  // The ease takes over the inner action's length as it is now; a later change to the inner
  // duration is not followed.
  return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() = default;

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The inner action is started but never stepped from here: it only gets update calls, so its own
  // elapsed time plays no part.
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  // The inner action may have been stopped already, which its null target shows.
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  // The ends bypass the curve because some curves miss them: EaseExponentialIn gives about 0.001
  // at 0, and EaseExponentialOut about 0.999 at 1. Without this the inner action would stop just
  // short of its final state. Between the ends the back and elastic curves can leave the range 0
  // to 1, so the inner update must cope with that.
  inner_->update(t == 0.f || t == 1.f ? t : ease(t));
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
  rate_ = rate;
  return ActionEase::init(action);
}

bool EaseElastic::init(ActionInterval* action, float period) {
  // The curves divide by the period, so zero or less falls back to 0.3.
  period_ = period > 0.f ? period : 0.3f;
  return ActionEase::init(action);
}

// --- EaseIn
EaseIn* EaseIn::create(ActionInterval* action, float rate) {
  return createAutoreleased<EaseIn>(action, rate);
}
// The inner action is cloned as well, since one action object can hold only one target and its
// state.
EaseIn* EaseIn::clone() const { return EaseIn::create(inner_->clone(), rate_); }
// What started slowly must end slowly when played backwards, hence the Out partner with the same
// rate.
ActionEase* EaseIn::reverse() const { return easeReversed<EaseOut>(inner_, rate_); }
// With rate 2, halfway through the time gives 0.25 of the way; rate 1 is linear.
float EaseIn::ease(float t) const {
  return std::pow(t, rate_);
}

// --- EaseOut
EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  return createAutoreleased<EaseOut>(action, rate);
}
EaseOut* EaseOut::clone() const { return EaseOut::create(inner_->clone(), rate_); }
ActionEase* EaseOut::reverse() const { return easeReversed<EaseIn>(inner_, rate_); }
// The inverse function of EaseIn's power: with rate 2, t = 0.25 gives 0.5.
float EaseOut::ease(float t) const {
  return std::pow(t, 1.f / rate_);
}

// --- EaseInOut
EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
  return createAutoreleased<EaseInOut>(action, rate);
}
EaseInOut* EaseInOut::clone() const { return EaseInOut::create(inner_->clone(), rate_); }
ActionEase* EaseInOut::reverse() const { return easeReversed<EaseInOut>(inner_, rate_); }
// Each half is a power curve squeezed into half the time and half the way. With rate 2, 0.25 gives
// 0.125 and 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
  t *= 2.f;
  if (t < 1.f) return 0.5f * std::pow(t, rate_);
  return 1.f - 0.5f * std::pow(2.f - t, rate_);
}

// --- EaseSineIn
EaseSineIn* EaseSineIn::create(ActionInterval* action) {
  return createAutoreleased<EaseSineIn>(action);
}
EaseSineIn* EaseSineIn::clone() const { return EaseSineIn::create(inner_->clone()); }
ActionEase* EaseSineIn::reverse() const { return easeReversed<EaseSineOut>(inner_); }
// The first quarter of a cosine wave, turned over: 0.5 gives about 0.293.
float EaseSineIn::ease(float t) const {
  return 1.f - std::cos(t * kHalfPi);
}

// --- EaseSineOut
EaseSineOut* EaseSineOut::create(ActionInterval* action) {
  return createAutoreleased<EaseSineOut>(action);
}
EaseSineOut* EaseSineOut::clone() const { return EaseSineOut::create(inner_->clone()); }
ActionEase* EaseSineOut::reverse() const { return easeReversed<EaseSineIn>(inner_); }
// A quarter sine wave: 0.5 gives about 0.707.
float EaseSineOut::ease(float t) const {
  return std::sin(t * kHalfPi);
}

// --- EaseSineInOut
EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
  return createAutoreleased<EaseSineInOut>(action);
}
EaseSineInOut* EaseSineInOut::clone() const { return EaseSineInOut::create(inner_->clone()); }
ActionEase* EaseSineInOut::reverse() const { return easeReversed<EaseSineInOut>(inner_); }
// Half a cosine wave, scaled from the range 1 to -1 into 0 to 1; 0.25 gives about 0.146.
float EaseSineInOut::ease(float t) const {
  return -0.5f * (std::cos(kPi * t) - 1.f);
}

// --- EaseExponentialIn
EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
  return createAutoreleased<EaseExponentialIn>(action);
}
EaseExponentialIn* EaseExponentialIn::clone() const { return EaseExponentialIn::create(inner_->clone()); }
ActionEase* EaseExponentialIn::reverse() const { return easeReversed<EaseExponentialOut>(inner_); }
// Doubles every tenth of the time: 0.5 gives 2^-5, about 0.031.
float EaseExponentialIn::ease(float t) const {
  return std::pow(2.f, 10.f * (t - 1.f));
}

// --- EaseExponentialOut
EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
  return createAutoreleased<EaseExponentialOut>(action);
}
EaseExponentialOut* EaseExponentialOut::clone() const { return EaseExponentialOut::create(inner_->clone()); }
ActionEase* EaseExponentialOut::reverse() const { return easeReversed<EaseExponentialIn>(inner_); }
// The remaining way halves every tenth of the time, so 0.5 gives about 0.969.
float EaseExponentialOut::ease(float t) const {
  return 1.f - std::pow(2.f, -10.f * t);
}

// --- EaseExponentialInOut
EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* action) {
  return createAutoreleased<EaseExponentialInOut>(action);
}
EaseExponentialInOut* EaseExponentialInOut::clone() const { return EaseExponentialInOut::create(inner_->clone()); }
ActionEase* EaseExponentialInOut::reverse() const { return easeReversed<EaseExponentialInOut>(inner_); }
// Both branches give 0.5 at the middle, so the halves join without a jump.
float EaseExponentialInOut::ease(float t) const {
  if (t < 0.5f) return 0.5f * std::pow(2.f, 10.f * (2.f * t - 1.f));
  return 0.5f * (2.f - std::pow(2.f, -10.f * (2.f * t - 1.f)));
}

// --- EaseBackIn
EaseBackIn* EaseBackIn::create(ActionInterval* action) {
  return createAutoreleased<EaseBackIn>(action);
}
EaseBackIn* EaseBackIn::clone() const { return EaseBackIn::create(inner_->clone()); }
ActionEase* EaseBackIn::reverse() const { return easeReversed<EaseBackOut>(inner_); }
// Negative until t is about 0.63, so the motion first backs away from the start, by at most about
// 0.1 near t = 0.42.
float EaseBackIn::ease(float t) const {
  return t * t * ((kBack + 1.f) * t - kBack);
}

// --- EaseBackOut
EaseBackOut* EaseBackOut::create(ActionInterval* action) {
  return createAutoreleased<EaseBackOut>(action);
}
EaseBackOut* EaseBackOut::clone() const { return EaseBackOut::create(inner_->clone()); }
ActionEase* EaseBackOut::reverse() const { return easeReversed<EaseBackIn>(inner_); }
// The In curve turned around: it passes the goal and comes back, with 0.5 giving about 1.088.
float EaseBackOut::ease(float t) const {
  t -= 1.f;
  return t * t * ((kBack + 1.f) * t + kBack) + 1.f;
}

// --- EaseBackInOut
EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
  return createAutoreleased<EaseBackInOut>(action);
}
EaseBackInOut* EaseBackInOut::clone() const { return EaseBackInOut::create(inner_->clone()); }
ActionEase* EaseBackInOut::reverse() const { return easeReversed<EaseBackInOut>(inner_); }
float EaseBackInOut::ease(float t) const {
  // Each half is scaled by 0.5, which would halve the overshoot too; the larger factor brings it
  // back to about 10 % of the whole way.
  const float s = kBack * 1.525f;
  t *= 2.f;
  if (t < 1.f) return 0.5f * (t * t * ((s + 1.f) * t - s));
  t -= 2.f;
  return 0.5f * (t * t * ((s + 1.f) * t + s) + 2.f);
}

// --- EaseBounceIn
EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
  return createAutoreleased<EaseBounceIn>(action);
}
EaseBounceIn* EaseBounceIn::clone() const { return EaseBounceIn::create(inner_->clone()); }
ActionEase* EaseBounceIn::reverse() const { return easeReversed<EaseBounceOut>(inner_); }
// The bounce played backwards and upside down: 0.5 gives 1 - 0.765625 = 0.234375.
float EaseBounceIn::ease(float t) const {
  return 1.f - bounceOut(1.f - t);
}

// --- EaseBounceOut
EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
  return createAutoreleased<EaseBounceOut>(action);
}
EaseBounceOut* EaseBounceOut::clone() const { return EaseBounceOut::create(inner_->clone()); }
ActionEase* EaseBounceOut::reverse() const { return easeReversed<EaseBounceIn>(inner_); }
float EaseBounceOut::ease(float t) const {
  return bounceOut(t);
}

// --- EaseBounceInOut
EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
  return createAutoreleased<EaseBounceInOut>(action);
}
EaseBounceInOut* EaseBounceInOut::clone() const { return EaseBounceInOut::create(inner_->clone()); }
ActionEase* EaseBounceInOut::reverse() const { return easeReversed<EaseBounceInOut>(inner_); }
float EaseBounceInOut::ease(float t) const {
  if (t < 0.5f) return 0.5f * (1.f - bounceOut(1.f - 2.f * t));
  return 0.5f * bounceOut(2.f * t - 1.f) + 0.5f;
}

// --- EaseQuadraticIn
EaseQuadraticIn* EaseQuadraticIn::create(ActionInterval* action) {
  return createAutoreleased<EaseQuadraticIn>(action);
}
EaseQuadraticIn* EaseQuadraticIn::clone() const { return EaseQuadraticIn::create(inner_->clone()); }
ActionEase* EaseQuadraticIn::reverse() const { return easeReversed<EaseQuadraticOut>(inner_); }
float EaseQuadraticIn::ease(float t) const {
  return t * t;
}

// --- EaseQuadraticOut
EaseQuadraticOut* EaseQuadraticOut::create(ActionInterval* action) {
  return createAutoreleased<EaseQuadraticOut>(action);
}
EaseQuadraticOut* EaseQuadraticOut::clone() const { return EaseQuadraticOut::create(inner_->clone()); }
ActionEase* EaseQuadraticOut::reverse() const { return easeReversed<EaseQuadraticIn>(inner_); }
// Equal to 1 - (1 - t)^2, so 0.5 gives 0.75.
float EaseQuadraticOut::ease(float t) const {
  return -t * (t - 2.f);
}

// --- EaseQuadraticInOut
EaseQuadraticInOut* EaseQuadraticInOut::create(ActionInterval* action) {
  return createAutoreleased<EaseQuadraticInOut>(action);
}
EaseQuadraticInOut* EaseQuadraticInOut::clone() const { return EaseQuadraticInOut::create(inner_->clone()); }
ActionEase* EaseQuadraticInOut::reverse() const { return easeReversed<EaseQuadraticInOut>(inner_); }
float EaseQuadraticInOut::ease(float t) const {
  t *= 2.f;
  if (t < 1.f) return 0.5f * t * t;
  // Now t runs from 0 to 1 over the second half: an input of 0.75 becomes 0.5 here and gives
  // 0.875.
  t -= 1.f;
  return -0.5f * (t * (t - 2.f) - 1.f);
}

// --- EaseCubicIn
EaseCubicIn* EaseCubicIn::create(ActionInterval* action) {
  return createAutoreleased<EaseCubicIn>(action);
}
EaseCubicIn* EaseCubicIn::clone() const { return EaseCubicIn::create(inner_->clone()); }
ActionEase* EaseCubicIn::reverse() const { return easeReversed<EaseCubicOut>(inner_); }
float EaseCubicIn::ease(float t) const {
  return t * t * t;
}

// --- EaseCubicOut
EaseCubicOut* EaseCubicOut::create(ActionInterval* action) {
  return createAutoreleased<EaseCubicOut>(action);
}
EaseCubicOut* EaseCubicOut::clone() const { return EaseCubicOut::create(inner_->clone()); }
ActionEase* EaseCubicOut::reverse() const { return easeReversed<EaseCubicIn>(inner_); }
// Shifting t to the range -1 to 0 makes the cube rise towards 0, so 0.5 gives -0.125 + 1 = 0.875.
float EaseCubicOut::ease(float t) const {
  t -= 1.f;
  return t * t * t + 1.f;
}

// --- EaseCubicInOut
EaseCubicInOut* EaseCubicInOut::create(ActionInterval* action) {
  return createAutoreleased<EaseCubicInOut>(action);
}
EaseCubicInOut* EaseCubicInOut::clone() const { return EaseCubicInOut::create(inner_->clone()); }
ActionEase* EaseCubicInOut::reverse() const { return easeReversed<EaseCubicInOut>(inner_); }
float EaseCubicInOut::ease(float t) const {
  t *= 2.f;
  if (t < 1.f) return 0.5f * t * t * t;
  // Now t runs from -1 to 0: an input of 0.75 becomes -0.5 here and gives 0.9375.
  t -= 2.f;
  return 0.5f * (t * t * t + 2.f);
}

// --- EaseElasticIn
EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
  return createAutoreleased<EaseElasticIn>(action, period);
}
EaseElasticIn* EaseElasticIn::clone() const { return EaseElasticIn::create(inner_->clone(), period_); }
ActionEase* EaseElasticIn::reverse() const { return easeReversed<EaseElasticOut>(inner_, period_); }
float EaseElasticIn::ease(float t) const {
  // A quarter period of shift puts the sine at -1 when the shifted t is 0, so the curve ends at 1.
  const float s = period_ / 4.f;
  t -= 1.f;
  // A sine whose swing doubles every tenth of the time. With period 0.3, 0.5 gives about -0.016,
  // slightly behind the start.
  return -std::pow(2.f, 10.f * t) * std::sin((t - s) * kTwoPi / period_);
}

// --- EaseElasticOut
EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
  return createAutoreleased<EaseElasticOut>(action, period);
}
EaseElasticOut* EaseElasticOut::clone() const { return EaseElasticOut::create(inner_->clone(), period_); }
ActionEase* EaseElasticOut::reverse() const { return easeReversed<EaseElasticIn>(inner_, period_); }
// The swing dies away around the goal: it starts at 0, since the shifted sine is -1 there, and
// with period 0.3, 0.5 gives about 1.016.
float EaseElasticOut::ease(float t) const {
  const float s = period_ / 4.f;
  return std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / period_) + 1.f;
}

// --- EaseElasticInOut
EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
  return createAutoreleased<EaseElasticInOut>(action, period);
}
EaseElasticInOut* EaseElasticInOut::clone() const { return EaseElasticInOut::create(inner_->clone(), period_); }
ActionEase* EaseElasticInOut::reverse() const { return easeReversed<EaseElasticInOut>(inner_, period_); }
float EaseElasticInOut::ease(float t) const {
  const float s = period_ / 4.f;
  // Now t runs from -1 to 1 with the middle at 0, where the sine is -1 and both branches give 0.5.
  t = 2.f * t - 1.f;
  if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * std::sin((t - s) * kTwoPi / period_);
  return 0.5f * std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / period_) + 1.f;
}

}  // namespace floe
