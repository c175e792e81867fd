#pragma once
// Scaling a node, uniformly or per axis.
#include "floe/actions/Action.h"

namespace floe {

// Ends with exactly the given scale.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  bool init(float duration, float scaleX, float scaleY);

  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float endX_ = 1.f, endY_ = 1.f;
  float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  bool init(float duration, float factorX, float factorY);

  ScaleBy* clone() const override;
  // Divides by the factors again; null when a factor is 0.
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  float byX_ = 1.f, byY_ = 1.f;
};

}  // namespace floe
