#pragma once
// Blinks a node `times` times over the duration by toggling its visibility: each blink is a
// hidden half followed by a shown half. When it ends or is stopped, the node gets back the
// visibility it had at the start.
#include "floe/actions/Action.h"

namespace floe {

class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, unsigned times);
  bool init(float duration, unsigned times);

  Blink* clone() const override;
  Blink* reverse() const override { return clone(); }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  unsigned times_ = 1;
  bool originalVisible_ = true;
};

}  // namespace floe
