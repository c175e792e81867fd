#pragma once
// Tinting a node through Node::setColor, from the colour it has when the action starts.
#include <cstdint>

#include "floe/actions/Action.h"
#include "floe/base/Color.h"

namespace floe {

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, const Color3B& color);
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
  }
  bool init(float duration, const Color3B& color);

  TintTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B to_;
  Color3B from_;
};

// Adds signed amounts to each channel (clamped to 0–255 on the way).
class TintBy : public ActionInterval {
 public:
  static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
  bool init(float duration, int16_t dr, int16_t dg, int16_t db);

  TintBy* clone() const override;
  TintBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  int16_t dr_ = 0, dg_ = 0, db_ = 0;
  Color3B from_;
};

}  // namespace floe
