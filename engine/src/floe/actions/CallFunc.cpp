/*
 * Runs a stored function when the action is updated; CallFuncN also hands it the target node and
 * does nothing without one.
 */
#include "floe/actions/CallFunc.h"

#include <utility>

#include "floe/base/RefPtr.h"

namespace floe {

CallFunc* CallFunc::create(std::function<void()> func) {
  return createAutoreleased<CallFunc>(std::move(func));
}

bool CallFunc::init(std::function<void()> func) {
  func_ = std::move(func);
  return true;
}

// The function is copied, so captures held by value are separate in the clone.
CallFunc* CallFunc::clone() const { return CallFunc::create(func_); }

void CallFunc::update(float) {
  if (!func_) return;
  // The function may stop the action that owns us, dropping the last other reference.
  const RefPtr<CallFunc> hold(this);
  func_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
  return createAutoreleased<CallFuncN>(std::move(func));
}

bool CallFuncN::init(std::function<void(Node*)> func) {
  func_ = std::move(func);
  return true;
}

CallFuncN* CallFuncN::clone() const { return CallFuncN::create(func_); }

void CallFuncN::update(float) {
  if (!func_ || !target_) return;
  // Also keeps func_ itself alive until the call returns.
  const RefPtr<CallFuncN> hold(this);
  func_(target_);
}

}  // namespace floe
