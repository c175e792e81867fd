#pragma once
// The challenge rules page: four numbered rules of the platform's challenges (the winner of a
// challenge with wagers gets 90 % of both wagers; an unanswered challenge's wager comes back
// after 24 hours). The game only states them. Swallows every touch; the close button removes it.
#include "floe/nodes/LayerColor.h"

namespace floe {
class Label;
class Node;
}  // namespace floe

class GKChallengeHelp : public floe::LayerColor {
 public:
  static GKChallengeHelp* create();
  bool init() override;
  ~GKChallengeHelp() override;

  void addUI();

  static constexpr const char* kClose = "Close";
  floe::Node* getPanel() const { return _panel; }

 private:
  floe::Node* _panel = nullptr;
};
