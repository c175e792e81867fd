#pragma once
// One background thread running jobs in the order they were posted. Jobs must not touch
// engine state; they hand results to the main thread through
// Scheduler::performFunctionInMainThread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace floe {

class WorkerQueue {
 public:
  explicit WorkerQueue(std::string name);
  // Drops jobs not started yet, waits for the running one.
  ~WorkerQueue();
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;

  void post(std::function<void()> job);
  // Process-wide: jobs run at once on the posting thread instead of a worker, so results
  // reach the main thread in the same frame every run (headless runs are repeatable).
  static void setRunInline(bool inlineJobs);
  static bool isRunInline();
  // Blocks until every job posted so far has finished.
  void waitIdle();

 private:
  void run();

  std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;  // started lazily by the first post
};

}  // namespace floe
