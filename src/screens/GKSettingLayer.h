#pragma once
// The settings screen opened from the main menu: the sound switch, the push-notification
// switch, the staff list and a close button. Its atlas is loaded asynchronously when the layer
// is made, the buttons appear once it has arrived, and it leaves the caches with the layer.
#include <memory>
#include <string>

#include "floe/core/Layer.h"

namespace floe {
class Menu;
class MenuItem;
class MenuItemToggle;
class Texture2D;
}  // namespace floe

class GKSettingLayer : public floe::Layer {
 public:
  static GKSettingLayer* create();
  bool init() override;
  ~GKSettingLayer() override;

  void addImage();
  void loadingCallBack(floe::Texture2D* texture, const std::string& name);
  void addUI();
  void menuCallback(floe::Ref* sender);

  // Null until the atlas has arrived.
  floe::Menu* getMenu() const { return _menu; }
  floe::MenuItemToggle* getSoundToggle() const { return _soundToggle; }
  floe::MenuItemToggle* getMessageToggle() const { return _messageToggle; }

 private:
  // One face of a button: the picture with its caption centred on it; null when the frame is
  // missing.
  floe::MenuItem* face(const std::string& normal, const std::string& pressed,
                       const std::string& caption);
  void switchSound();
  void switchNotifications();

  floe::Menu* _menu = nullptr;  // children
  floe::MenuItemToggle* _soundToggle = nullptr;
  floe::MenuItemToggle* _messageToggle = nullptr;
  bool _atlasLoaded = false;
};
