#pragma once
// A non-owning reference to a Ref that reads null once the object is destroyed: a late answer
// (a host callback, a finished download) checks it instead of touching a screen that is gone.
//
// Copies may be made and dropped on any thread; get() is meaningful on the thread that destroys
// the object (the main thread, for nodes).
#include "floe/base/Ref.h"

namespace floe {

template <typename T>
class WeakRef {
 public:
  WeakRef() = default;
  explicit WeakRef(T* p) : anchor_(p ? p->weakAnchor() : nullptr) { retainAnchor(); }
  WeakRef(const WeakRef& o) : anchor_(o.anchor_) { retainAnchor(); }
  WeakRef(WeakRef&& o) noexcept : anchor_(o.anchor_) { o.anchor_ = nullptr; }
  ~WeakRef() { releaseAnchor(); }

  WeakRef& operator=(const WeakRef& o) {
    if (anchor_ != o.anchor_) {
      releaseAnchor();
      anchor_ = o.anchor_;
      retainAnchor();
    }
    return *this;
  }
  WeakRef& operator=(WeakRef&& o) noexcept {
    if (this != &o) {
      releaseAnchor();
      anchor_ = o.anchor_;
      o.anchor_ = nullptr;
    }
    return *this;
  }

  // The object, or null once it was destroyed (or when this never pointed at one).
  T* get() const { return anchor_ ? static_cast<T*>(anchor_->target()) : nullptr; }
  bool expired() const { return !anchor_ || !anchor_->target(); }
  explicit operator bool() const { return !expired(); }

 private:
  void retainAnchor() {
    if (anchor_) anchor_->retainWeak();
  }
  void releaseAnchor() {
    if (anchor_) anchor_->releaseWeak();
    anchor_ = nullptr;
  }

  Ref::WeakAnchor* anchor_ = nullptr;
};

// A WeakRef to `p` with the type deduced: `auto self = weakRef(this);`.
template <typename T>
WeakRef<T> weakRef(T* p) {
  return WeakRef<T>(p);
}

}  // namespace floe
