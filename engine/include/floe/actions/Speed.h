#pragma once
// Runs an interval action faster (speed > 1) or slower (< 1); the speed may change while it runs.
#include "floe/actions/Action.h"
#include "floe/base/RefPtr.h"

namespace floe {

class ActionInterval;

class Speed : public Action {
 public:
  // Null when the action is null (logged). A negative speed counts as 0.
  static Speed* create(ActionInterval* action, float speed);
  bool init(ActionInterval* action, float speed);
  ~Speed() override;

  Speed* clone() const override;
  Speed* reverse() const override;  // null when the action has no reverse
  bool isDone() const override;
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;

  float getSpeed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed < 0.f ? 0.f : speed; }
  ActionInterval* getInnerAction() const { return inner_; }

 private:
  RefPtr<ActionInterval> inner_;
  float speed_ = 1.f;
};

}  // namespace floe
