#pragma once
// The in-game HUD: the pause button, sliding in from the right edge. Nothing is built during
// the tutorial. The back key opens the pause layer.
#include "floe/core/Layer.h"

namespace floe {
class Menu;
}

class GKGameUILayer : public floe::Layer {
 public:
  static GKGameUILayer* create();
  bool init() override;

  void addUI();
  void menuCallback(floe::Ref* sender);
  void pauseGame();
  // While an offer covers the game (the relive offer), the pause button is hidden and takes no
  // touch, and the back key passes on to the offer.
  void setCovered(bool covered);
  bool isCovered() const { return _covered; }

 private:
  floe::Menu* _menu = nullptr;  // a child; null during the tutorial
  bool _covered = false;
};
