/*
 * Implements intrusive reference counting, weak anchors and the autorelease pool. An object
 * deletes itself when its count reaches zero, and its destructor clears the anchor that weak
 * holders look through. The pool takes over one existing reference per add and releases it at the
 * next drain.
 */
#include "floe/base/Ref.h"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "floe/base/AutoreleasePool.h"
#include "floe/base/Log.h"

namespace floe {
namespace {
std::atomic<size_t> g_live{0};
std::atomic<size_t> g_permanent{0};

#ifdef FLOE_DEBUG
struct LeakReport {
  ~LeakReport() {
    size_t live = g_live.load(), permanent = g_permanent.load();
    // Guards the unsigned subtraction when more objects were excluded than are alive.
    size_t n = live > permanent ? live - permanent : 0;
    if (n != 0) {
      std::fprintf(stderr, "floe: %zu Ref objects still alive at exit\n", n);
    }
  }
} g_leakReport;
#endif
}  // namespace

Ref::Ref() { ++g_live; }
Ref::~Ref() {
  --g_live;
  if (WeakAnchor* anchor = weakAnchor_.load(std::memory_order_acquire)) {
    // The target is cleared before the object gives up its share, as weak holders may keep the
    // anchor longer.
    anchor->target_.store(nullptr, std::memory_order_release);
    anchor->releaseWeak();
  }
}

Ref::WeakAnchor* Ref::weakAnchor() const {
  WeakAnchor* anchor = weakAnchor_.load(std::memory_order_acquire);
  if (anchor) return anchor;
  auto* fresh = new WeakAnchor(const_cast<Ref*>(this));
  // On failure the exchange loads the winner's pointer into anchor, which is returned below.
  if (weakAnchor_.compare_exchange_strong(anchor, fresh, std::memory_order_acq_rel)) return fresh;
  delete fresh;  // another thread made it first
  return anchor;
}

void Ref::retain() {
  assert(refCount_ > 0);
  ++refCount_;
}

void Ref::release() {
  assert(refCount_ > 0);
  if (--refCount_ == 0) {
    delete this;
  }
}

Ref* Ref::autorelease() {
  AutoreleasePool::instance().add(this);
  return this;
}

size_t Ref::liveCount() { return g_live.load(); }

void Ref::excludeFromLeakReport(size_t count) { g_permanent += count; }

AutoreleasePool& AutoreleasePool::instance() {
  static AutoreleasePool* pool = new AutoreleasePool();
  return *pool;
}

void AutoreleasePool::add(Ref* ref) { objects_.push_back(ref); }

void AutoreleasePool::drain() {
  // Swapping first lets a release add new objects to objects_ without disturbing this loop; they
  // wait for the next drain.
  draining_.swap(objects_);
  for (Ref* r : draining_) r->release();
  draining_.clear();
}

bool AutoreleasePool::contains(const Ref* ref) const {
  for (const Ref* r : objects_)
    if (r == ref) return true;
  return false;
}

}  // namespace floe
