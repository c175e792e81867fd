/*
 * Runs actions one after another as a single interval action. init records the time at which each
 * part ends; update turns progress into a time, completes the parts that end by then and hands the
 * part now due its own fraction. current_ and currentStarted_ say where the run stands, and a part
 * is started only when its turn comes. The generation counter changes on start and stop, which
 * tells update that a call into a part ended or restarted the run.
 */
#include "floe/actions/Sequence.h"

#include <algorithm>

#include "floe/actions/Repeat.h"
#include "floe/base/Log.h"

namespace floe {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return createAutoreleased<Sequence>(actions.begin(), actions.size());
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::create(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create({first, second});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
  return init(actions.data(), actions.size());
}

bool Sequence::init(FiniteTimeAction* const* parts, size_t count) {
  actions_.reserve(count);
  ends_.reserve(count);
  double total = 0.0;
  for (size_t i = 0; i < count; ++i) {
    FiniteTimeAction* a = parts[i];
    if (!a) {
      log("Sequence: a null part is skipped");
      continue;
    }
    if (dynamic_cast<RepeatForever*>(a)) {
      log("Sequence: a RepeatForever never ends and cannot be a part");
      for (FiniteTimeAction* kept : actions_) kept->release();
      // Emptied after the releases, because the destructor releases whatever is still listed.
      actions_.clear();
      return false;
    }
    a->retain();
    actions_.push_back(a);
    total += a->getDuration();
    ends_.push_back(total);
    if (a->getDuration() > 0.f) lastTimed_ = actions_.size() - 1;
  }
  return initWithDuration(static_cast<float>(total));
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : actions_) a->release();
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(actions_.size());
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return Sequence::create(copies);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  reversed.reserve(actions_.size());
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
    FiniteTimeAction* r = (*it)->reverse();
    // One part without a reverse leaves the whole sequence without one.
    if (!r) return nullptr;
    reversed.push_back(r);
  }
  return Sequence::create(reversed);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
  ++generation_;
}

void Sequence::stop() {
  // Parts before current_ have already been stopped and later ones have not been started, so at
  // most one needs a stop.
  if (current_ < actions_.size() && currentStarted_ && actions_[current_]->getTarget())
    actions_[current_]->stop();
  currentStarted_ = false;
  ++generation_;
  ActionInterval::stop();
}

// With parts of 1, 0 and 2 s, ends_ holds 1, 1 and 3. t = 0.5 is 1.5 s: the first two parts are
// completed in order, and the third gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float t) {
  const size_t n = actions_.size();
  if (!target_ || current_ >= n) return;
  const unsigned gen = generation_;
  const double now = static_cast<double>(t) * duration_;
  const double eps = timeTolerance();

  // The part that takes the time now; n when every part has completed. Finished parts are
  // never entered again: an ease swinging back hands the current part a fraction below 0.
  size_t k;
  if (t == 1.f) {
    k = n;
  } else if (t > 1.f) {
    k = lastTimed_;  // an overshooting ease: the parts after the last timed one wait for the end
  } else {
    k = 0;
    while (k < n && now + eps >= ends_[k]) ++k;
  }
  k = std::max(k, current_);

  // A part that one long frame jumps over still gets its start, its final update and its stop, so
  // instant actions take effect and the next part starts from the right state.
  while (current_ < k) {
    FiniteTimeAction* a = actions_[current_];
    if (!currentStarted_) {
      currentStarted_ = true;
      a->startWithTarget(target_);
      if (gen != generation_) return;
    }
    a->update(1.f);
    if (gen != generation_) return;
    a->stop();
    ++current_;
    currentStarted_ = false;
  }
  if (k >= n) return;

  FiniteTimeAction* a = actions_[k];
  if (!currentStarted_) {
    currentStarted_ = true;
    a->startWithTarget(target_);
    if (gen != generation_) return;
  }
  double d = a->getDuration();
  if (d > 0.0) a->update(static_cast<float>((now - (ends_[k] - d)) / d));
}

}  // namespace floe
