#pragma once
// Intrusive reference counting. A new Ref starts with count 1 (owned by its creator);
// create() functions hand it to the autorelease pool, which releases it at the end of the frame.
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

 protected:
  Ref();
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

 private:
  unsigned refCount_ = 1;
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
