#pragma once
// The in-game HUD: the pause button, sliding in from the right edge. Nothing is built during
// the tutorial.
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

 private:
  floe::Menu* _menu = nullptr;  // a child; null during the tutorial
};
