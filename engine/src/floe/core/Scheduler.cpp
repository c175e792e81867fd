/*
 * Calls back per-frame updates and keyed timers, both registered under a target address. Each
 * update step first runs functions posted through the locked queue, then the update entries by
 * priority, then the timers target by target. Callbacks may add or remove work, since the step
 * walks copies of shared pointers and checks flags on the entries. Pauses are also kept in a
 * sorted address list, so they hold for work added later. Only the function queue is locked.
 */
#include "floe/core/Scheduler.h"

#include <algorithm>

#include "floe/core/SceneChanges.h"

namespace floe {
namespace {
// Frames of a fixed step must fire an interval that equals a whole number of frames exactly,
// although the accumulated float time carries rounding noise.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
  auto it = timers_.find(target);
  if (it == timers_.end()) {
    TargetTimers tt;
    // Applies to a target's first timer; later ones join the group and take on its paused state,
    // whatever the argument says.
    tt.paused = isPausedTarget(target) || paused;
    tt.order = nextOrder_++;
    it = timers_.emplace(target, std::move(tt)).first;
  }
  for (auto& t : it->second.timers) {
    if (t->key == key && !t->cancelled) {
      // A live timer with this key keeps its callback, repeat count and elapsed time; only the
      // interval changes.
      t->interval = interval;
      return;
    }
  }
  auto t = std::make_shared<Timer>();
  t->key = key;
  t->callback = std::move(callback);
  t->interval = interval < 0.f ? 0.f : interval;
  t->repeat = repeat;
  t->delay = delay;
  // With no delay, the first run comes after one full interval.
  t->useDelay = delay > 0.f;
  it->second.timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, void* target) {
  auto it = timers_.find(target);
  if (it == timers_.end()) return;
  auto& v = it->second.timers;
  for (auto& t : v) {
    // The flag reaches a step that is running and still holds this timer in its copy; erasing
    // alone would not stop it.
    if (t->key == key) t->cancelled = true;
  }
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& t) { return t->cancelled; }), v.end());
}

void Scheduler::purgeCancelled(void* target) {
  // Looked up afresh, because the callback that just ran may have erased the target's group.
  auto it = timers_.find(target);
  if (it == timers_.end()) return;
  auto& v = it->second.timers;
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& t) { return t->cancelled; }), v.end());
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  auto it = timers_.find(const_cast<void*>(target));
  if (it == timers_.end()) return false;
  for (auto& t : it->second.timers)
    if (t->key == key && !t->cancelled) return true;
  return false;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
  for (auto& u : updates_) {
    if (u->target == target && !u->removed) {
      u->priority = priority;
      u->callback = std::move(callback);
      // Entries are sorted at the next step, so a new priority takes effect then.
      updatesDirty_ = true;
      return;
    }
  }
  bool isPaused = isPausedTarget(target) || paused;
  updates_.push_back(std::make_shared<UpdateEntry>(
      UpdateEntry{target, priority, std::move(callback), isPaused, false, nextOrder_++}));
  updatesDirty_ = true;
}

void Scheduler::unscheduleUpdate(void* target) {
  for (auto& u : updates_)
    if (u->target == target) u->removed = true;
}

void Scheduler::unscheduleAllForTarget(void* target) {
  auto it = timers_.find(target);
  if (it != timers_.end()) {
    for (auto& t : it->second.timers) t->cancelled = true;
    timers_.erase(it);
  }
  unscheduleUpdate(target);
  // Otherwise a later object at the same address would start out paused.
  setPausedTarget(target, false);
}

void Scheduler::unscheduleAll() {
  for (auto& kv : timers_)
    for (auto& t : kv.second.timers) t->cancelled = true;
  timers_.clear();
  for (auto& u : updates_) u->removed = true;
  pausedTargets_.clear();
}

bool Scheduler::isPausedTarget(const void* target) const {
  return std::binary_search(pausedTargets_.begin(), pausedTargets_.end(), target);
}

// Keeps the list sorted and free of duplicates, as the binary search needs; one resume therefore
// undoes several pauses.
void Scheduler::setPausedTarget(void* target, bool paused) {
  auto pos = std::lower_bound(pausedTargets_.begin(), pausedTargets_.end(), target);
  const bool present = pos != pausedTargets_.end() && *pos == target;
  if (paused && !present) {
    pausedTargets_.insert(pos, target);
  } else if (!paused && present) {
    pausedTargets_.erase(pos);
  }
}

void Scheduler::pauseTarget(void* target) {
  setPausedTarget(target, true);
  auto it = timers_.find(target);
  if (it != timers_.end()) it->second.paused = true;
  for (auto& u : updates_)
    if (u->target == target) u->paused = true;
}

void Scheduler::resumeTarget(void* target) {
  setPausedTarget(target, false);
  auto it = timers_.find(target);
  if (it != timers_.end()) it->second.paused = false;
  for (auto& u : updates_)
    if (u->target == target) u->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
  auto it = timers_.find(target);
  if (it != timers_.end()) return it->second.paused;
  return isPausedTarget(target);
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  mainThreadQueue_.push_back(std::move(fn));
}

size_t Scheduler::pendingMainThreadFunctions() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return mainThreadQueue_.size();
}

void Scheduler::runFunctionsQueuedForMainThread() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (mainThreadQueue_.empty()) return;
    // The functions run after the lock is released, so they can post more without deadlock. Those
    // wait for the next call.
    runningQueue_.swap(mainThreadQueue_);
  }
  // Platform answers and worker results arrive here and usually change what is shown.
  SceneChanges::mark();
  for (auto& fn : runningQueue_) fn();
  runningQueue_.clear();
}

void Scheduler::update(float dt) {
  // Scales everything timed here, including the action manager: at 0.5, a frame of 0.02 s counts
  // as 0.01 s.
  dt *= timeScale_;
  runFunctionsQueuedForMainThread();

  if (updatesDirty_) {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const auto& u) { return u->removed; }),
                   updates_.end());
    std::stable_sort(updates_.begin(), updates_.end(), [](const auto& a, const auto& b) {
      return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    });
    updatesDirty_ = false;
  }
  // Copy of the list: callbacks may schedule or unschedule anything.
  std::vector<std::shared_ptr<UpdateEntry>> updates;
  // Borrows last frame's storage to avoid allocating. Swapping it out of the member gives an
  // update called from a callback a list of its own.
  updates.swap(updateScratch_);
  updates.assign(updates_.begin(), updates_.end());
  for (auto& u : updates) {
    // Tested at the moment of the call, so a removal or pause by an earlier callback counts in
    // this same pass.
    if (!u->removed && !u->paused) u->callback(dt);
  }
  // Removal does not set updatesDirty_, so entries flagged during the pass are swept here.
  if (std::any_of(updates_.begin(), updates_.end(), [](const auto& u) { return u->removed; })) {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const auto& u) { return u->removed; }),
                   updates_.end());
  }

  // Timers, target by target in the order targets were first scheduled.
  std::vector<std::pair<uint64_t, void*>> targets;
  targets.swap(targetScratch_);
  targets.clear();
  targets.reserve(timers_.size());
  for (auto& kv : timers_) targets.emplace_back(kv.second.order, kv.first);
  std::sort(targets.begin(), targets.end());
  for (auto& [order, target] : targets) {
    auto it = timers_.find(target);
    // An earlier callback may have dropped this target, or dropped and scheduled it again. The new
    // group then has another order and waits for the next step.
    if (it == timers_.end() || it->second.paused || it->second.order != order) continue;
    std::vector<std::shared_ptr<Timer>> list;
    list.swap(timerScratch_);
    list.assign(it->second.timers.begin(), it->second.timers.end());
    for (auto& t : list) {
      if (t->cancelled) continue;
      t->elapsed += dt;
      if (t->useDelay) {
        if (t->elapsed + kTimeEpsilon < t->delay) continue;
        float fired = t->elapsed;
        // Time past the delay counts towards the first interval: with delay 0.25 and steps of 0.1,
        // it fires at 0.3 and carries 0.05 over.
        t->elapsed -= t->delay;
        t->useDelay = false;
        if (t->elapsed < kTimeEpsilon) t->elapsed = 0.f;
        ++t->timesRun;
        // Repeat counts the runs after the first, so repeat 2 ends at the third run, when 3 > 2.
        bool last = t->repeat != kRepeatForever && t->timesRun > t->repeat;
        // Cancelled before the call, so the callback can schedule the same key again: schedule
        // ignores cancelled timers.
        if (last) t->cancelled = true;
        t->callback(fired);
        if (last) purgeCancelled(target);
        continue;
      }
      if (t->elapsed + kTimeEpsilon < t->interval) continue;
      float fired = t->elapsed;
      // Starts again from zero, so a timer fires at most once per step, however long dt is. The
      // callback gets the full time since its last run.
      t->elapsed = 0.f;
      ++t->timesRun;
      bool last = t->repeat != kRepeatForever && t->timesRun > t->repeat;
      if (last) t->cancelled = true;
      t->callback(fired);
      if (last) purgeCancelled(target);
    }
    // Drops the references now, so that finished timers and their captures do not live on in the
    // scratch list.
    list.clear();
    timerScratch_.swap(list);
  }
  targets.clear();
  targetScratch_.swap(targets);
  updates.clear();
  updateScratch_.swap(updates);
}

}  // namespace floe
