#pragma once
// Calls a function once. At the end of a Sequence it runs in the frame where the part before it
// completes.
#include <functional>

#include "floe/actions/Action.h"

namespace floe {

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> func);
  bool init(std::function<void()> func);

  CallFunc* clone() const override;
  CallFunc* reverse() const override { return clone(); }
  void update(float t) override;

 private:
  std::function<void()> func_;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> func);
  bool init(std::function<void(Node*)> func);

  CallFuncN* clone() const override;
  CallFuncN* reverse() const override { return clone(); }
  void update(float t) override;

 private:
  std::function<void(Node*)> func_;
};

}  // namespace floe
