#pragma once
// Repeating an action: a number of times, or forever. Each round restarts the action on the
// node, so a repeated MoveBy or RotateBy keeps going from where the last round ended.
#include "floe/actions/Action.h"
#include "floe/base/RefPtr.h"

namespace floe {

class Repeat : public ActionInterval {
 public:
  // Null when the action is null or a RepeatForever (logged).
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  bool init(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;

  Repeat* clone() const override;
  Repeat* reverse() const override;  // null when the action has no reverse
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

  FiniteTimeAction* getInnerAction() const { return inner_; }
  unsigned getTimes() const { return times_; }

 private:
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 0;
  unsigned round_ = 0;
  bool roundStarted_ = false;
  unsigned generation_ = 0;
};

// Never done: runs until it is stopped (stopAction, stopAllActions, removal with cleanup).
// Time left over when a round ends carries into the next round.
class RepeatForever : public ActionInterval {
 public:
  // Null when the action is null (logged).
  static RepeatForever* create(ActionInterval* action);
  bool init(ActionInterval* action);
  ~RepeatForever() override;

  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;  // null when the action has no reverse
  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void update(float) override {}
  void stop() override;

  ActionInterval* getInnerAction() const { return inner_; }

 private:
  RefPtr<ActionInterval> inner_;
  unsigned generation_ = 0;
};

}  // namespace floe
