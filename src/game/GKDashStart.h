#pragma once
// The panel shown before a game once the dash start matters: the best score, a normal start
// ("No") and a dash start that costs QB coins, or, while the dash is still locked, a login that
// unlocks it and starts one dash game for free. It swallows every touch and lives until a game
// scene replaces the running one.
#include <memory>

#include "floe/base/RefPtr.h"
#include "floe/core/Layer.h"
#include "floe/events/EventListenerCustom.h"

namespace floe {
class EventListenerCustom;
class Label;
class Menu;
class Node;
}  // namespace floe

class GKDashStart : public floe::Layer {
 public:
  // Null when the layer cannot be initialised.
  static GKDashStart* create();
  bool init() override;
  ~GKDashStart() override;

  void addUI();
  void addEventLis();
  void menuCallback(floe::Ref* sender);

  int getDashPrice() const { return _dashPrice; }
  // The window ("BG"), its menu ("No" and "Buy" or "Login") and the coin balance.
  floe::Node* getWindow() const { return _window; }
  floe::Menu* getMenu() const { return _menu; }
  floe::Label* getCoinLabel() const { return _coinLabel; }
  // Whether a dash payment has been asked for and not answered yet.
  bool isPaying() const { return _paying; }

 private:
  void addRightItem(bool unlocked);
  void onConsumeAnswer(bool ok);
  void startGame(bool dash);

  int _dashPrice = 3;
  floe::Node* _window = nullptr;  // children
  floe::Menu* _menu = nullptr;
  floe::Label* _coinLabel = nullptr;
  floe::RefPtr<floe::EventListenerCustom> _unlockListener;
  bool _paying = false;
  bool _leaving = false;
};
