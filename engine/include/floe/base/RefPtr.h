#pragma once
// An owning pointer to a Ref: holds one retain for as long as it points at the object, so a
// member or a local keeps its object alive without hand-written retain/release pairs.
#include <cstddef>
#include <utility>

#include "floe/base/Ref.h"

namespace floe {

template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}  // NOLINT: null converts implicitly, as for a raw pointer
  // Retains `p` (an autoreleased object from create() stays valid past the frame's end).
  RefPtr(T* p) : p_(p) { safeRetain(p_); }  // NOLINT: raw pointers convert implicitly
  RefPtr(const RefPtr& o) : p_(o.p_) { safeRetain(p_); }
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <typename U>
  RefPtr(const RefPtr<U>& o) : p_(o.get()) {  // NOLINT: derived to base, as for raw pointers
    safeRetain(p_);
  }
  ~RefPtr() { safeRelease(p_); }

  RefPtr& operator=(const RefPtr& o) {
    reset(o.p_);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    if (this != &o) {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      safeRelease(old);
    }
    return *this;
  }
  RefPtr& operator=(T* p) {
    reset(p);
    return *this;
  }
  RefPtr& operator=(std::nullptr_t) {
    reset();
    return *this;
  }

  // Points at `p`; the new object is retained before the old one is released, so resetting
  // to the object already held (or to one only the old object keeps alive) is safe.
  void reset(T* p = nullptr) {
    safeRetain(p);
    T* old = p_;
    p_ = p;
    safeRelease(old);
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  operator T*() const { return p_; }  // NOLINT: reads like the raw pointer it replaces

 private:
  T* p_ = nullptr;
};

}  // namespace floe
