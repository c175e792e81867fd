/*
 * Runs an inner action again and again, a fixed number of times or without end. Repeat maps its
 * own progress onto rounds and drives the inner action through update, while RepeatForever passes
 * time on through step and restarts the inner action when it is done. Both change a generation
 * counter on start and stop, so code that has just called into the inner action can tell that its
 * own run was ended or restarted meanwhile.
 */
#include "floe/actions/Repeat.h"

#include <algorithm>
#include <cmath>

#include "floe/base/Log.h"

namespace floe {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    log("Repeat: no action to repeat");
    return false;
  }
  if (dynamic_cast<RepeatForever*>(action)) {
    log("Repeat: a RepeatForever never ends and cannot be repeated");
    return false;
  }
  inner_ = action;
  times_ = times;
  return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat::~Repeat() = default;

Repeat* Repeat::clone() const { return Repeat::create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = inner_->reverse();
  return r ? Repeat::create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  round_ = 0;
  roundStarted_ = false;
  ++generation_;
}

void Repeat::stop() {
  // A round is open only between the inner action's start and its stop; outside that span there is
  // nothing to stop.
  if (roundStarted_ && inner_->getTarget()) inner_->stop();
  roundStarted_ = false;
  ++generation_;
  ActionInterval::stop();
}

// With an inner action of 0.5 s and 3 rounds, t = 0.5 is 0.75 s. floor(0.75 / 0.5) = 1, so round 0
// is completed with update(1) and stopped, and round 1 gets (0.75 - 0.5) / 0.5 = 0.5.
void Repeat::update(float t) {
  if (!target_ || round_ >= times_) return;
  const unsigned gen = generation_;
  const double d = inner_->getDuration();

  // The round that takes the time now; times_ when all rounds have completed.
  unsigned k;
  double now = static_cast<double>(t) * duration_;
  if (t == 1.f) {
    k = times_;
  } else if (d <= 0.0) {
    k = round_;  // rounds without duration all run at the end
  } else {
    double rounds = std::floor((now + timeTolerance()) / d);
    // Capped at the last round, because only t == 1 may complete that one. times_ is at least 1
    // here, so times_ - 1 cannot wrap.
    k = rounds < 0.0 ? 0u : static_cast<unsigned>(std::min<double>(rounds, times_ - 1));
    if (t > 1.f) k = times_ - 1;  // an overshooting ease completes nothing before the end
  }
  // Completed rounds are not opened again when an ease swings back.
  k = std::max(k, round_);

  while (round_ < k) {
    if (!roundStarted_) {
      roundStarted_ = true;
      inner_->startWithTarget(target_);
      // The call may have stopped or restarted this action; round_ and roundStarted_ then belong
      // to another state and must not be touched.
      if (gen != generation_) return;
    }
    inner_->update(1.f);
    if (gen != generation_) return;
    inner_->stop();
    ++round_;
    roundStarted_ = false;
  }
  if (k >= times_) return;

  if (!roundStarted_) {
    roundStarted_ = true;
    inner_->startWithTarget(target_);
    if (gen != generation_) return;
  }
  if (d > 0.0) inner_->update(static_cast<float>((now - d * k) / d));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
  return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
  if (!action) {
    log("RepeatForever: no action to repeat");
    return false;
  }
  inner_ = action;
  return initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() = default;

RepeatForever* RepeatForever::clone() const { return RepeatForever::create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? RepeatForever::create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  ++generation_;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->getTarget()) inner_->stop();
  ++generation_;
  ActionInterval::stop();
}

void RepeatForever::step(float dt) {
  if (!target_) return;
  const unsigned gen = generation_;
  inner_->step(dt);
  // A round shorter than the step may end several times in one frame; the bound keeps an
  // action without duration to one round per frame.
  for (int rounds = 0; rounds < 1000 && gen == generation_ && inner_->isDone(); ++rounds) {
    // Taken before the restart so that the overrun is not lost: a 0.5 s round found at 0.6 s hands
    // 0.1 s to the next round.
    double left = static_cast<double>(inner_->getElapsed()) - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    if (gen != generation_ || inner_->getDuration() <= 0.f || left <= kTimeEpsilon) return;
    inner_->step(static_cast<float>(left));
  }
}

}  // namespace floe
