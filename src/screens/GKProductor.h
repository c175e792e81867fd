#pragma once
// The staff list opened from the settings: a window with the game's credits and a close
// button.
#include <string>

#include "floe/base/Color.h"
#include "floe/core/Layer.h"

namespace floe {
class Node;
}  // namespace floe

class GKProductor : public floe::Layer {
 public:
  static GKProductor* create();
  bool init() override;

  void addUI();
  // A Chinese text and its Latin counterpart side by side, 8 units apart, the pair centred
  // near x 281 of the parent.
  void addLabel(const std::string& left, const std::string& right, const floe::Color3B& color,
                float leftHeight, float rightHeight, floe::Node* parent, float leftSize,
                float rightSize);
  void menuCallback(floe::Ref* sender);
};
