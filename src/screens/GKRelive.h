#pragma once
// The revive offer that interrupts a lost game: pay 5 QB coins to go on ("Coin", captioned
// with the price), or decline ("No", the close button or the back key) and the game ends. Either
// way it posts "Event_UseRelive" once, with GKGlobal's used-relive flag telling which, and removes
// itself. It swallows every touch while it exists.
#include <memory>

#include "floe/core/Layer.h"

namespace floe {
class Label;
class Menu;
class Node;
}  // namespace floe

class GKRelive : public floe::Layer {
 public:
  static constexpr int kRelivePrice = 5;

  static GKRelive* createSelf();
  bool init() override;
  ~GKRelive() override;

  void addUI();
  void freshCoinNum(int coins);
  void menuCallback(floe::Ref* sender);

  floe::Label* getCoinLabel() const { return _coinLabel; }
  floe::Node* getWindow() const { return _window; }
  floe::Menu* getMenu() const { return _menu; }
  // Whether a coin payment has been asked for and not answered yet.
  bool isPaying() const { return _paying; }

 private:
  void onConsumeAnswer(bool ok);
  void closeWith(bool usedRelive);

  floe::Label* _coinLabel = nullptr;  // children
  floe::Node* _window = nullptr;
  floe::Menu* _menu = nullptr;
  bool _paying = false;
  bool _closed = false;
};
