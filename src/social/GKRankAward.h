#pragma once
// The daily award notice: the rank the player reached and the coins received. The award is
// claimed by the ranking request itself, so the platform's balance already holds the coins;
// the shown balances count them only once "Collect" closes the notice (shownBalance), which
// then posts the balance again. Swallows every touch while shown.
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
  // A balance as the screens show it: without the coins of notices not yet collected.
  static int shownBalance(int credit);
  floe::Node* getPanel() const { return _panel; }
  floe::Menu* getMenu() const { return _menu; }

 private:
  floe::Node* _panel = nullptr;
  floe::Menu* _menu = nullptr;
  int _coins = 0;
  bool _collected = false;
  static int s_uncollected;
};
