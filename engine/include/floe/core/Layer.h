#pragma once
// A screen-sized container node; its position is its bottom-left corner.
#include "floe/core/Node.h"

namespace floe {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
  const char* getTypeName() const override { return "Layer"; }
};

}  // namespace floe
