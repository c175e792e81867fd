#pragma once
// Fading a node through Node::setOpacity (a node with cascading opacity takes its children
// along). Each fade starts from the opacity the node has when it starts.
#include <cstdint>

#include "floe/actions/Action.h"

namespace floe {

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool init(float duration, uint8_t opacity);

  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t to_ = 255;
  uint8_t from_ = 255;
};

// To fully opaque.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  bool init(float duration) { return FadeTo::init(duration, 255); }
  FadeIn* clone() const override;
  FadeTo* reverse() const override;  // a FadeOut
};

// To fully transparent.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  bool init(float duration) { return FadeTo::init(duration, 0); }
  FadeOut* clone() const override;
  FadeTo* reverse() const override;  // a FadeIn
};

}  // namespace floe
