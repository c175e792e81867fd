#pragma once
// Moving a node. Moves stack: several moves running on one node at once add up, and a move
// keeps any change made to the position by others while it runs.
#include "floe/actions/Action.h"
#include "floe/base/Geometry.h"

namespace floe {

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  bool init(float duration, const Vec2& delta);

  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 delta_;
  Vec2 start_;
  Vec2 previous_;
};

// Ends exactly on the destination unless something else moved the node meanwhile.
class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  bool init(float duration, const Vec2& position);

  MoveTo* clone() const override;
  MoveTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Vec2 end_;
  Vec2 initialStart_;
};

}  // namespace floe
