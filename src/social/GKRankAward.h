#pragma once
// The daily award notice: the rank the player reached and the coins received. The award is
// claimed by the ranking request itself; the button only closes the notice. Swallows every
// touch while shown.
#include "floe/core/Layer.h"

namespace floe {
class Label;
class Menu;
class Node;
}  // namespace floe

class GKRankAward : public floe::Layer {
 public:
  static GKRankAward* create(int rank, int coins);
  bool init(int rank, int coins);
  ~GKRankAward() override;

  void addUI(int rank, int coins);

  static constexpr const char* kSure = "Sure";
  floe::Node* getPanel() const { return _panel; }
  floe::Menu* getMenu() const { return _menu; }

 private:
  floe::Node* _panel = nullptr;
  floe::Menu* _menu = nullptr;
};
