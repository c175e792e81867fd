#pragma once
// The challenge screen: the player against one opponent, with an optional coin wager and a short manifesto;
// sending it issues the invitation and then uploads the player's current score to it.
#include <memory>
#include <string>

#include "floe/nodes/LayerColor.h"
#include "floe/ui/EditBox.h"
#include "social/GKListeners.h"

namespace floe {
class EventCustom;
class Menu;
class MenuItemSprite;
class Scale9Sprite;
}  // namespace floe

class GKVSLayer : public floe::LayerColor, public floe::ui::EditBoxDelegate {
 public:
  static constexpr int kWager = 20;
  static constexpr int kManifestoMaxLength = 15;

  // Null when the layer cannot be initialised.
  static GKVSLayer* create(int uid, std::string nickname, std::string avatarUrl);
  bool initWith(int uid, const std::string& nickname, const std::string& avatarUrl);
  ~GKVSLayer() override;

  void addUI(const std::string& nickname, const std::string& avatarUrl);
  void addEventLis();
  void loadUserAvatar(const std::string& avatarUrl);
  void publishChallenge();

  void editBoxEditingDidBegin(floe::ui::EditBox* editBox) override;
  void editBoxEditingDidEnd(floe::ui::EditBox* editBox) override;
  void editBoxTextChanged(floe::ui::EditBox* editBox, const std::string& text) override;
  void editBoxReturn(floe::ui::EditBox* editBox) override;

  int getTargetUid() const { return _targetUid; }
  const std::string& getTargetUrl() const { return _targetUrl; }
  const std::string& getManifesto() const { return _manifesto; }
  int getStake() const { return _stake; }
  // The panel "BG" and its menu (items "Close", "Help", "NoWage", "Wage", "Publish").
  floe::Scale9Sprite* getPanel() const { return _panel; }
  floe::Menu* getMenu() const { return _menu; }
  floe::ui::EditBox* getEditBox() const { return _editBox; }

  const char* getTypeName() const override { return "GKVSLayer"; }

 private:
  void addManifesto();
  void addMenu();
  void addWager();
  void addSendButton();
  void chooseStake(int stake);
  void onAvatar(floe::EventCustom* event);
  std::string defaultManifesto() const;

  int _targetUid = 0;
  std::string _targetUrl;
  std::string _manifesto;
  int _stake = 0;
  floe::Scale9Sprite* _panel = nullptr;  // child
  floe::Menu* _menu = nullptr;           // in the panel
  floe::MenuItemSprite* _noWageItem = nullptr;
  floe::MenuItemSprite* _wageItem = nullptr;
  floe::ui::EditBox* _editBox = nullptr;
  GKListeners _listeners;
};
