#pragma once
// Reference-counted holder of one value: the payload of every data-carrying custom event. The
// receiver reads it during dispatch and does not keep it.
#include <new>
#include <string>
#include <utility>

#include "floe/base/Ref.h"
#include "floe/base/Value.h"

template <typename T>
class GKRefValue : public floe::Ref {
 public:
  // Autoreleased; null when allocation fails.
  static GKRefValue* create(const T& value) {
    auto* holder = new (std::nothrow) GKRefValue();
    if (!holder) return nullptr;
    holder->value_ = value;
    holder->autorelease();
    return holder;
  }

  ~GKRefValue() override = default;
  virtual T getRefValue() const { return value_; }
  virtual void setRefValue(T value) { value_ = std::move(value); }

 private:
  GKRefValue() = default;
  T value_{};
};

extern template class GKRefValue<int>;
extern template class GKRefValue<std::string>;
extern template class GKRefValue<floe::Value>;
