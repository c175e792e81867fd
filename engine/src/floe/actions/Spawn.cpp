/*
 * Runs actions side by side as a single interval action that lasts as long as its longest part.
 * The parts are started together and each gets progress measured against its own duration; one
 * that ends early is completed and stopped while the others go on. finished_ matches actions_
 * index by index and keeps an ended part from being updated or stopped again. As start and stop
 * change the generation counter, a loop over the parts can see that its run is over.
 */
#include "floe/actions/Spawn.h"

#include <algorithm>

#include "floe/actions/Repeat.h"
#include "floe/base/Log.h"

namespace floe {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return createAutoreleased<Spawn>(actions.begin(), actions.size());
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  return createAutoreleased<Spawn>(actions);
}

Spawn* Spawn::create(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create({first, second});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  return init(actions.data(), actions.size());
}

bool Spawn::init(FiniteTimeAction* const* parts, size_t count) {
  actions_.reserve(count);
  float longest = 0.f;
  for (size_t i = 0; i < count; ++i) {
    FiniteTimeAction* a = parts[i];
    if (!a) {
      log("Spawn: a null part is skipped");
      continue;
    }
    if (dynamic_cast<RepeatForever*>(a)) {
      log("Spawn: a RepeatForever never ends and cannot be a part");
      for (FiniteTimeAction* kept : actions_) kept->release();
      // Without this the destructor would release the same parts a second time.
      actions_.clear();
      return false;
    }
    a->retain();
    actions_.push_back(a);
    longest = std::max(longest, a->getDuration());
  }
  // Sized by the parts kept, not by count, since null parts are skipped.
  finished_.assign(actions_.size(), 0);
  return initWithDuration(longest);
}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : actions_) a->release();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  copies.reserve(actions_.size());
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return Spawn::create(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  reversed.reserve(actions_.size());
  for (FiniteTimeAction* a : actions_) {
    FiniteTimeAction* r = a->reverse();
    if (!r) return nullptr;
    reversed.push_back(r);
  }
  return Spawn::create(reversed);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  const unsigned gen = ++generation_;
  std::fill(finished_.begin(), finished_.end(), 0);
  for (FiniteTimeAction* a : actions_) {
    a->startWithTarget(target);
    // Starting a part may stop or restart this action; the remaining parts are then no longer this
    // loop's to start.
    if (gen != generation_) return;
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    finished_[i] = 1;
  }
  ++generation_;
  ActionInterval::stop();
}

// With parts of 1 and 3 s, t = 0.5 is 1.5 s: the first part gets update(1) and is stopped, the
// second gets 1.5 / 3 = 0.5.
void Spawn::update(float t) {
  if (!target_) return;
  const unsigned gen = generation_;
  const double now = static_cast<double>(t) * duration_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i];
    double d = a->getDuration();
    // An overshooting ease (t > 1) completes nothing before the real end.
    bool complete = t == 1.f || (t < 1.f && now + timeTolerance() >= d);
    if (complete) {
      a->update(1.f);
      if (gen != generation_) return;
      // Marked before the stop, so that a Spawn::stop reached from within it passes over this
      // part.
      finished_[i] = 1;
      a->stop();
    } else if (d > 0.0) {
      a->update(static_cast<float>(now / d));
      if (gen != generation_) return;
    }
  }
}

}  // namespace floe
