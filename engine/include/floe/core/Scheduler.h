#pragma once
// Per-target timed callbacks, the per-frame update of targets, and the one cross-thread door:
// performFunctionInMainThread (thread-safe queue drained once per frame, in order).
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "floe/base/Ref.h"

namespace floe {

// Repeat count meaning "forever" (repeat counts the runs after the first one).
constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;

class Scheduler : public Ref {
 public:
  using Callback = std::function<void(float dt)>;

  Scheduler();
  ~Scheduler() override;

  // Runs `callback` for `target` under `key`: first after `delay` (or after `interval` when
  // delay is 0), then every `interval` seconds (every frame when interval is 0), `repeat` more
  // times (kRepeatForever: until unscheduled). Scheduling an existing key again only updates
  // its interval, as a node re-scheduling itself expects.
  void schedule(Callback callback, void* target, const std::string& key, float interval,
                unsigned repeat, float delay, bool paused);
  void schedule(Callback callback, void* target, const std::string& key, float interval,
                bool paused) {
    schedule(std::move(callback), target, key, interval, kRepeatForever, 0.f, paused);
  }
  void unschedule(const std::string& key, void* target);
  bool isScheduled(const std::string& key, const void* target) const;

  // Every-frame update; lower priority runs first.
  void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
  void unscheduleUpdate(void* target);

  void unscheduleAllForTarget(void* target);
  void unscheduleAll();

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  // Any thread. Runs `fn` on the main thread at the start of the next frame.
  void performFunctionInMainThread(std::function<void()> fn);
  // Main thread: runs what is queued now (the frame loop calls it; tests may too).
  void runFunctionsQueuedForMainThread();
  size_t pendingMainThreadFunctions() const;

  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  // One frame: queued main-thread functions, updates by priority, then timers.
  void update(float dt);

 private:
  struct Timer {
    std::string key;
    Callback callback;
    float interval = 0.f;
    float delay = 0.f;
    float elapsed = 0.f;
    unsigned repeat = kRepeatForever;
    unsigned timesRun = 0;
    bool useDelay = false;
    bool cancelled = false;
  };
  struct TargetTimers {
    std::vector<std::shared_ptr<Timer>> timers;
    bool paused = false;
    uint64_t order = 0;  // insertion order keeps the run order stable
  };
  struct UpdateEntry {
    void* target;
    int priority;
    Callback callback;
    bool paused;
    bool removed;
    uint64_t order;
  };

  void purgeCancelled(void* target);
  bool isPausedTarget(const void* target) const;
  void setPausedTarget(void* target, bool paused);

  std::unordered_map<void*, TargetTimers> timers_;
  std::vector<std::shared_ptr<UpdateEntry>> updates_;
  // Paused targets, sorted (kept for targets without timers yet). A list, not a map: pausing
  // the many nodes that leave a scene allocates nothing once it has grown.
  std::vector<void*> pausedTargets_;
  // The lists update() walks, kept from frame to frame so a frame allocates nothing (an update
  // run from inside a callback takes fresh ones).
  std::vector<std::shared_ptr<UpdateEntry>> updateScratch_;
  std::vector<std::pair<uint64_t, void*>> targetScratch_;
  std::vector<std::shared_ptr<Timer>> timerScratch_;
  uint64_t nextOrder_ = 0;
  float timeScale_ = 1.f;
  bool updatesDirty_ = false;

  mutable std::mutex queueMutex_;
  std::vector<std::function<void()>> mainThreadQueue_;
  std::vector<std::function<void()>> runningQueue_;
};

}  // namespace floe
