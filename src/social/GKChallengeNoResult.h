#pragma once
// A challenge without an outcome yet: a running one (sent or received, with its countdown) or one whose time
// ran out. A received one can be accepted: the stake is checked and the current game's score goes to the
// challenge. When the countdown reaches zero the screen turns into its out-of-time form, offering to
// challenge the opponent again.
#include <memory>
#include <string>

#include "bridge/GKChallengeRecords.h"
#include "floe/core/Layer.h"
#include "floe/nodes/Label.h"
#include "social/GKListeners.h"

namespace floe {
class EventCustom;
class Menu;
class MenuItem;
class Scale9Sprite;
class Sprite;
}  // namespace floe

class GKChallengeNoResult : public floe::Layer {
 public:
  // Null when the layer cannot be initialised.
  static GKChallengeNoResult* create(const ChallengeRecordInfo& record);
  bool initWith(const ChallengeRecordInfo& record);
  ~GKChallengeNoResult() override;

  void addUI();
  void addEventLis();
  // The main item's name picks the action: "Sure" or "Close" close, "Challenge" challenges again,
  // "Upload" accepts.
  void menuCallback(floe::Ref* sender);
  void publishChallenge(int uid, const std::string& nickname, const std::string& avatarUrl);
  void loadUserAvatar();
  void afterNoTome();
  // Font of the texts by kind: 0 main caption, 1 challenge again, 2 out of time, 3 countdown, 4 accept.
  static floe::TTFConfig getTTFConfig(int kind);

  const ChallengeRecordInfo& getRecord() const { return _record; }
  int getRemainingTime() const { return _record.remainingTime; }
  floe::Scale9Sprite* getPanel() const { return _panel; }
  floe::Menu* getMenu() const { return _menu; }
  floe::MenuItem* getMainItem() const { return _mainItem; }
  floe::Label* getMainLabel() const { return _mainLabel; }
  floe::Label* getCountdownLabel() const { return _countdown; }
  floe::Label* getScoreLabel() const { return _scoreLabel; }
  floe::Label* getWagerLabel() const { return _wagerLabel; }
  floe::Label* getStakeLabel() const { return _stakeLabel; }

  const char* getTypeName() const override { return "GKChallengeNoResult"; }

 private:
  void addWagerLine();
  void addScoreLine();
  void tick();
  void accept();
  void onAvatar(floe::EventCustom* event);

  ChallengeRecordInfo _record;
  floe::Scale9Sprite* _panel = nullptr;  // child
  floe::Menu* _menu = nullptr;           // in the panel
  floe::MenuItem* _mainItem = nullptr;
  floe::Label* _mainLabel = nullptr;
  floe::Label* _countdown = nullptr;
  floe::Label* _scoreLabel = nullptr;  // the left score label
  floe::Label* _wagerLabel = nullptr;
  floe::Sprite* _coin = nullptr;
  floe::Label* _stakeLabel = nullptr;
  GKListeners _listeners;
};
