/*
 * Blends a node's colour from the one it has when the action starts. TintTo heads for a fixed
 * colour, while TintBy adds a signed amount to each channel. Both work from the stored start
 * colour on every update, so rounding does not build up from frame to frame.
 */
#include "floe/actions/TintActions.h"

#include <algorithm>
#include <cmath>

#include "floe/core/Node.h"

namespace floe {
namespace {
// Limits the result, not the delta: from 200 with a delta of 100, t = 0.5 gives 250 and t = 1
// gives 300, stored as 255.
uint8_t channel(float from, float delta, float t) {
  return static_cast<uint8_t>(std::clamp(std::lround(from + delta * t), 0L, 255L));
}
}  // namespace

TintTo* TintTo::create(float duration, const Color3B& color) {
  return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
  to_ = color;
  return initWithDuration(duration);
}

TintTo* TintTo::clone() const { return TintTo::create(duration_, to_); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  // A falling channel has a negative delta: 200 to 50 is -150, which gives 125 at t = 0.5.
  target_->setColor(Color3B(channel(from_.r, float(to_.r) - from_.r, t),
                            channel(from_.g, float(to_.g) - from_.g, t),
                            channel(from_.b, float(to_.b) - from_.b, t)));
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
  return createAutoreleased<TintBy>(duration, dr, dg, db);
}

bool TintBy::init(float duration, int16_t dr, int16_t dg, int16_t db) {
  dr_ = dr;
  dg_ = dg;
  db_ = db;
  return initWithDuration(duration);
}

TintBy* TintBy::clone() const { return TintBy::create(duration_, dr_, dg_, db_); }

TintBy* TintBy::reverse() const {
  // Negating an int16_t yields an int, hence the casts back.
  return TintBy::create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                        static_cast<int16_t>(-db_));
}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) from_ = target->getColor();
}

void TintBy::update(float t) {
  if (!target_) return;
  target_->setColor(
      Color3B(channel(from_.r, dr_, t), channel(from_.g, dg_, t), channel(from_.b, db_, t)));
}

}  // namespace floe
