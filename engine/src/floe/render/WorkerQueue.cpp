#include "floe/render/WorkerQueue.h"

#include <pthread.h>

#include <atomic>

namespace floe {
namespace {
std::atomic<bool> g_runInline{false};
}  // namespace

void WorkerQueue::setRunInline(bool inlineJobs) { g_runInline = inlineJobs; }
bool WorkerQueue::isRunInline() { return g_runInline.load(); }

WorkerQueue::WorkerQueue(std::string name) : name_(std::move(name)) {}

WorkerQueue::~WorkerQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WorkerQueue::post(std::function<void()> job) {
  if (g_runInline.load()) {
    // Earlier jobs first, so the order stays that of posting.
    waitIdle();
    job();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (quit_) return;
    jobs_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void WorkerQueue::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void WorkerQueue::run() {
  // Thread names are limited to 15 characters.
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
    if (quit_) break;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace floe
