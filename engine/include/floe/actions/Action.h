#pragma once
// Base classes of every action. Timing runs off the Director's fixed frame step: an interval
// action of duration d run in frame N completes in the frame where d seconds have passed.
#include "floe/base/Ref.h"

namespace floe {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  virtual Action* clone() const = 0;
  // A reversed copy (autoreleased), or null where the action has no reverse.
  virtual Action* reverse() const { return nullptr; }

  virtual bool isDone() const { return true; }
  virtual void startWithTarget(Node* target);
  // Called once when the action finishes or is removed while running.
  virtual void stop();
  // Advances by dt seconds.
  virtual void step(float dt);
  // Applies the state at normalised time t in [0, 1].
  virtual void update(float t);

  Node* getTarget() const { return target_; }
  void setTarget(Node* target) { target_ = target; }
  Node* getOriginalTarget() const { return originalTarget_; }
  void setOriginalTarget(Node* target) { originalTarget_ = target; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return nullptr; }

 protected:
  float duration_ = 0.f;
};

// Public base for the game's own interval actions: override startWithTarget, update(t), clone.
class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float duration);

  float getElapsed() const { return static_cast<float>(elapsed_); }
  bool isDone() const override;
  void step(float dt) override;
  void startWithTarget(Node* target) override;
  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return nullptr; }

  // Tolerance for "duration has passed" on an accumulated fixed step, per second of duration
  // (the float step's rounding error grows with the number of frames).
  static constexpr double kTimeEpsilon = 1e-6;

 protected:
  double timeTolerance() const;

  double elapsed_ = 0.0;
  bool firstTick_ = true;
};

// Runs at once: update(1) on the first step.
class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  ActionInstant* clone() const override = 0;

 protected:
  bool done_ = false;
};

}  // namespace floe
