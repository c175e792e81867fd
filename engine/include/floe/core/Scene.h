#pragma once
// The root of a running tree. Its content size is the design size; its position is its
// bottom-left corner.
#include "floe/core/Node.h"

namespace floe {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  const char* getTypeName() const override { return "Scene"; }
};

}  // namespace floe
