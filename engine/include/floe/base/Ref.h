#pragma once
// Intrusive reference counting. A new Ref starts with count 1 (owned by its creator);
// create() functions hand it to the autorelease pool, which releases it at the end of the frame.
#include <atomic>
#include <cstddef>
#include <new>

namespace floe {

class Ref {
 public:
  virtual ~Ref();

  void retain();
  void release();
  // Queues one release for the end of the current frame; returns this for chaining.
  Ref* autorelease();
  unsigned getReferenceCount() const { return refCount_; }

  // Number of Refs currently alive (a debug build reports leaks at exit from it).
  static size_t liveCount();
  // Objects meant to live for the whole process (engine singletons' parts) are left out of
  // the leak report at exit.
  static void excludeFromLeakReport(size_t count);

  // What WeakRef points at: outlives the object while weak references remain and then reads
  // null. Made on the first weak reference, so objects nobody watches pay one null pointer.
  class WeakAnchor {
   public:
    explicit WeakAnchor(Ref* target) : target_(target) {}
    Ref* target() const { return target_.load(std::memory_order_acquire); }
    void retainWeak() { count_.fetch_add(1, std::memory_order_relaxed); }
    void releaseWeak() {
      if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

   private:
    friend class Ref;
    std::atomic<Ref*> target_;
    // The weak references plus one held by the object while it lives.
    std::atomic<unsigned> count_{1};
  };
  // The object's anchor, made on first use (from any thread).
  WeakAnchor* weakAnchor() const;

 protected:
  Ref();
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

 private:
  unsigned refCount_ = 1;
  mutable std::atomic<WeakAnchor*> weakAnchor_{nullptr};
};

// Helpers that are null-safe, as the game calls them on optional members.
inline void safeRetain(Ref* r) { if (r) r->retain(); }
inline void safeRelease(Ref* r) { if (r) r->release(); }

// Creates T with new, runs init(args...), autoreleases; null when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
  T* obj = new (std::nothrow) T();
  if (obj && obj->init(static_cast<Args&&>(args)...)) {
    obj->autorelease();
    return obj;
  }
  delete obj;
  return nullptr;
}

}  // namespace floe
