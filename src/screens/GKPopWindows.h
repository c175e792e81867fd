#pragma once
// One layer class for the game's small message windows. The caller picks the kind, adds the
// layer to its own screen at the z-order it needs; the window removes itself through its
// buttons and swallows every touch while it exists.
#include <string>

#include "floe/base/Geometry.h"
#include "floe/core/Layer.h"

namespace floe {
class Label;
class Menu;
class MenuItem;
class Node;
class Scale9Sprite;
}  // namespace floe

enum WINDOWS_TYPE {
  WINDOWS_COIN_DES = 1,           // what QB coins are
  WINDOWS_COIN_LECK = 2,          // not enough QB coins
  WINDOWS_NO_AWARD = 4,           // no ranking award for 0 points
  WINDOWS_CHALLENGE_GUEST = 5,    // guests cannot be challenged
  WINDOWS_RANK_LOCK = 6,          // ranking not open yet
  WINDOWS_RANK_UNLOCKED = 7,      // ranking now open
  WINDOWS_LOGIN_TO_QB = 8,        // log in to unlock challenges
  WINDOWS_LOGIN_USE_COIN = 9,     // log in to use coins
  WINDOWS_DISPLAY_ADS = 11,       // recommended games offer
  WINDOWS_CHALLENGE_LOCKED = 12,  // a challenge with this score is already running
  WINDOWS_EXIT_GAME = 13,         // the back key on the main menu: leave the game?
};

class GKPopWindows : public floe::Layer {
 public:
  // Null when the layer cannot be initialised. Unknown kinds build only the dimmer.
  static GKPopWindows* create(int kind);
  bool init(int kind);
  ~GKPopWindows() override;

  void addUI();
  int getKind() const { return _kind; }

  void addCoinDes();
  void addCoinLeck();
  void addNoAward();
  void addChallengeGuest();
  void addRankLock();
  void addRankUnlocked();
  void addLoginToQB();
  void addLoginUseCoin();
  void addDisplayAds();
  void addChallengeLocked();
  void addExitGame();

  // Button names, for callers and tests that press them.
  static constexpr const char* kClose = "Close";
  static constexpr const char* kLeft = "Left";
  static constexpr const char* kRight = "Right";
  static constexpr const char* kSign = "Sign";
  static constexpr const char* kLogin = "Login";
  static constexpr const char* kOkay = "Okay";

  // The window ("BG") and the menu of its buttons; null before addUI or for unknown kinds.
  floe::Node* getWindow() const { return _window; }
  floe::Menu* getMenu() const { return _menu; }

 private:
  void menuCallback(floe::Ref* sender);
  // The window "BG" of the given size from the given nine-slice frame, with its menu.
  floe::Scale9Sprite* addWindow(const char* frame, float width, float height, float y = 585.f);
  void addItem(floe::MenuItem* item, const floe::Vec2& position);
  floe::Label* addMessage(const std::string& cn, const std::string& en, float sizeCn,
                          float sizeEn, float yCn, float yEn, bool middleBottom);
  // Window point at the middle of the gap-th run of spaces in a line of the message, where a
  // picture or number fills the sentence; the fallback when there is no such gap.
  floe::Vec2 gapCentre(int line, int gap, const floe::Vec2& fallback) const;
  // Adds spaces to that gap until it is at least `needed` wide on screen.
  void widenGap(int line, int gap, float needed);
  void fitMessage();
  void addCloseButton();
  // Left and right buttons with captions; the right caption may be replaced by the caller.
  void addTwoButtons(const std::string& leftCaption, const std::string& rightCaption);
  void addLoginPair();
  void addCoinIconAndQuillbox(float iconXCn, float iconYCn, float iconXEn, float iconYEn);

  int _kind = 0;
  floe::Node* _window = nullptr;  // children
  floe::Menu* _menu = nullptr;
  floe::Label* _message = nullptr;
};
