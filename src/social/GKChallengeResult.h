#pragma once
// The outcome of a finished challenge (won or lost): both scores with the winner crowned, the wager,
// challenging the same opponent again and, for a won challenge, sharing a picture of the duel (held
// down, the button previews the picture; released, it shares it).
#include <memory>
#include <string>

#include "bridge/GKChallengeRecords.h"
#include "floe/core/Layer.h"
#include "floe/ui/Widget.h"
#include "social/GKListeners.h"

namespace floe {
class EventCustom;
class Label;
class Menu;
class Scale9Sprite;
class Texture2D;
namespace ui {
class Button;
}
}  // namespace floe

class GKChallengeResult : public floe::Layer {
 public:
  // Null when the layer cannot be initialised.
  static GKChallengeResult* create(const ChallengeRecordInfo& record);
  bool initWith(const ChallengeRecordInfo& record);
  ~GKChallengeResult() override;

  void addUI();
  void addEventLis();
  // Items "Close" and "Sure" (challenge again).
  void menuCallback(floe::Ref* sender);
  void publishChallenge(int uid, const std::string& nickname, const std::string& avatarUrl);
  void freshUserInfo();
  void buttonCallBack(floe::Ref* sender, floe::ui::Widget::TouchEventType type);
  void addShareSP(floe::Node* panel);

  const ChallengeRecordInfo& getRecord() const { return _record; }
  bool isWin() const { return _isWin; }
  floe::Scale9Sprite* getPanel() const { return _panel; }
  floe::Menu* getMenu() const { return _menu; }
  // Null for a lost challenge.
  floe::ui::Button* getShareButton() const { return _shareButton; }
  floe::Scale9Sprite* getShareBubble() const { return _shareBubble; }
  floe::Label* getWagerLabel() const { return _wagerLabel; }
  floe::Label* getStakeLabel() const { return _stakeLabel; }

  const char* getTypeName() const override { return "GKChallengeResult"; }

 private:
  void addWagerLine();
  void onAvatar(floe::EventCustom* event);
  floe::Texture2D* iconTexture(const char* name) const;
  void share();

  ChallengeRecordInfo _record;
  bool _isWin = false;
  floe::Scale9Sprite* _panel = nullptr;        // child
  floe::Menu* _menu = nullptr;                 // in the panel
  floe::ui::Button* _shareButton = nullptr;    // in the panel
  floe::Scale9Sprite* _shareBubble = nullptr;  // in the panel, hidden until the share button is held
  floe::Label* _wagerLabel = nullptr;
  floe::Label* _stakeLabel = nullptr;
  GKListeners _listeners;
};
