#pragma once
// Eases: wrap an interval action (a single one or a whole Sequence/Spawn) and reshape its time.
// Every ease starts at exactly 0 and ends at exactly 1, so the wrapped action ends on its exact
// end values; Back and Elastic pass beyond the ends in between. reverse() gives the mirrored
// ease (In <-> Out) around the reversed action, or null when the action has no reverse.
#include "floe/actions/Action.h"
#include "floe/base/RefPtr.h"

namespace floe {

class ActionEase : public ActionInterval {
 public:
  // False for a null or RepeatForever action (logged).
  bool init(ActionInterval* action);
  ~ActionEase() override;

  ActionEase* clone() const override = 0;
  ActionEase* reverse() const override = 0;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

  ActionInterval* getInnerAction() const { return inner_; }
  // The eased time for t in (0, 1).
  virtual float ease(float t) const = 0;

 protected:
  RefPtr<ActionInterval> inner_;
};

// Eases with a rate: EaseIn t^rate, EaseOut t^(1/rate), EaseInOut both halves (rate 1 is linear).
class EaseRateAction : public ActionEase {
 public:
  bool init(ActionInterval* action, float rate);
  float getRate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }

 protected:
  float rate_ = 2.f;
};

// Springs around the end; `period` sets the wave length (0.3 by default).
class EaseElastic : public ActionEase {
 public:
  bool init(ActionInterval* action, float period);
  float getPeriod() const { return period_; }
  void setPeriod(float period) { period_ = period > 0.f ? period : 0.3f; }

 protected:
  float period_ = 0.3f;
};

class EaseIn : public EaseRateAction {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseOut : public EaseRateAction {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseInOut : public EaseRateAction {
 public:
  static EaseInOut* create(ActionInterval* action, float rate);
  EaseInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

// Sine: a quarter sine wave.
class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* action);
  EaseSineIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* action);
  EaseSineOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* action);
  EaseSineInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

// Exponential: powers of two.
class EaseExponentialIn : public ActionEase {
 public:
  static EaseExponentialIn* create(ActionInterval* action);
  EaseExponentialIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseExponentialOut : public ActionEase {
 public:
  static EaseExponentialOut* create(ActionInterval* action);
  EaseExponentialOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseExponentialInOut : public ActionEase {
 public:
  static EaseExponentialInOut* create(ActionInterval* action);
  EaseExponentialInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

// Back: overshoots a little beyond the ends.
class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(ActionInterval* action);
  EaseBackIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* action);
  EaseBackOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseBackInOut : public ActionEase {
 public:
  static EaseBackInOut* create(ActionInterval* action);
  EaseBackInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

// Bounce: bounces against the end like a dropped ball.
class EaseBounceIn : public ActionEase {
 public:
  static EaseBounceIn* create(ActionInterval* action);
  EaseBounceIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(ActionInterval* action);
  EaseBounceOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseBounceInOut : public ActionEase {
 public:
  static EaseBounceInOut* create(ActionInterval* action);
  EaseBounceInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

// Quadratic: t².
class EaseQuadraticIn : public ActionEase {
 public:
  static EaseQuadraticIn* create(ActionInterval* action);
  EaseQuadraticIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseQuadraticOut : public ActionEase {
 public:
  static EaseQuadraticOut* create(ActionInterval* action);
  EaseQuadraticOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseQuadraticInOut : public ActionEase {
 public:
  static EaseQuadraticInOut* create(ActionInterval* action);
  EaseQuadraticInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

// Cubic: t³.
class EaseCubicIn : public ActionEase {
 public:
  static EaseCubicIn* create(ActionInterval* action);
  EaseCubicIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseCubicOut : public ActionEase {
 public:
  static EaseCubicOut* create(ActionInterval* action);
  EaseCubicOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseCubicInOut : public ActionEase {
 public:
  static EaseCubicInOut* create(ActionInterval* action);
  EaseCubicInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseElasticIn : public EaseElastic {
 public:
  static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
  EaseElasticIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseElasticOut : public EaseElastic {
 public:
  static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
  EaseElasticOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

class EaseElasticInOut : public EaseElastic {
 public:
  static EaseElasticInOut* create(ActionInterval* action, float period = 0.3f);
  EaseElasticInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;
};

}  // namespace floe
