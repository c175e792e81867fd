#pragma once
// The pause overlay over a running game: continue, replay, home, ranking and mail. It dims the
// game and swallows every touch so the board underneath cannot be played. The ranking and mail
// buttons carry news dots refreshed from the platform when the layer opens and whenever
// "Event_FreshIsNewMessage" is posted.
#include <memory>
#include <string>

#include "floe/base/Color.h"
#include "floe/base/Geometry.h"
#include "floe/base/RefPtr.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/nodes/LayerColor.h"

namespace floe {
class EventListenerCustom;
class Menu;
class MenuItem;
class Node;
}  // namespace floe
struct FreshUserBrief;

class GKPauseLayer : public floe::LayerColor {
 public:
  static GKPauseLayer* create();
  bool init() override;
  ~GKPauseLayer() override;

  void addUI();
  void addEventLis();
  void newMessage();
  void menuCallback(floe::Ref* sender);
  void btnActionFinish(const std::string& name);

  floe::Menu* getMenu() const { return _menu; }
  floe::MenuItem* getRankButton() const { return _rankBtn; }
  floe::MenuItem* getMailButton() const { return _mailBtn; }

 private:
  floe::MenuItem* addButton(const std::string& normal, const std::string& pressed,
                            const std::string& name, const floe::Vec2& position);
  void addCaption(floe::MenuItem* button, const std::string& key, const floe::Color3B& color);
  void onBrief(bool ok, const FreshUserBrief& brief);
  // Hides the button's dot and stops its wobble, leaving it upright.
  static void quiet(floe::MenuItem* button);

  floe::Menu* _menu = nullptr;  // children
  floe::MenuItem* _rankBtn = nullptr;
  floe::MenuItem* _mailBtn = nullptr;
  floe::RefPtr<floe::EventListenerCustom> _freshListener;
  // Set once a press has asked for a new scene; later presses in the same frames do nothing.
  bool _leaving = false;
};
