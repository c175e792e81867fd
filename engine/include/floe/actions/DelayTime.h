/*
 * An interval action whose update changes nothing, leaving only its duration to matter; clone and
 * reverse both create an equally long wait.
 */
#pragma once
// Waits; the gap inside a Sequence.
#include "floe/actions/Action.h"

namespace floe {

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  bool init(float duration) { return initWithDuration(duration); }

  DelayTime* clone() const override { return DelayTime::create(duration_); }
  DelayTime* reverse() const override { return DelayTime::create(duration_); }
  void update(float) override {}
};

}  // namespace floe
