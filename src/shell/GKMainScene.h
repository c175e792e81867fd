#pragma once
// The root layer of the main menu: it loads the game's atlases in the background, slides the
// menu in around the board frame, starts games, opens the social screens and acts on push
// messages that brought the player here. The board frame "Base" stands exactly where the game
// scene's board stands, so leaving for a game looks like the menu sliding off the board.
//
// Listener hand-over: like the game scene, the constructor clears the platform listeners of the
// previous scene; the destructor takes back only its own listeners (by identity), so a
// successor's listeners of the same names stay.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "floe/base/RefPtr.h"
#include "floe/core/Layer.h"
#include "floe/events/EventListenerCustom.h"

namespace floe {
class EventCustom;
class EventListenerCustom;
class Label;
class Menu;
class MenuItem;
class Scene;
class Texture2D;
}  // namespace floe

struct ChallengeRecordInfo;

class GKMainScene : public floe::Layer {
 public:
  static floe::Scene* createScene();
  static GKMainScene* create();

  GKMainScene();
  ~GKMainScene() override;
  bool init() override;
  void onEnterTransitionDidFinish() override;

  void loadingCallBack(floe::Texture2D* texture, const std::string& key);
  void addADSLayer();
  void addUI();
  void menuCallback(floe::Ref* sender);
  void btnActionFinish(const std::string& name);
  void onStartGame();
  void showRankingLayer();
  void showMailLayer();
  void newMessage();
  void onReceivesPush();
  void publishAChallenge(int userId, const std::string& nickname, const std::string& avatarUrl);

  int getExpectedLoads() const { return _expectedLoads; }
  int getFinishedLoads() const { return _finishedLoads; }
  bool isBriefRefreshing() const { return _briefRefreshing; }
  floe::Menu* getMenu() const { return _menu; }
  floe::Label* getCoinLabel() const { return _coinLabel; }

 private:
  void loadAtlas(const std::string& path, const std::string& key);
  void addEventLis();
  void listen(const char* name, std::function<void(floe::EventCustom*)> reaction);
  void onPushReceive(floe::EventCustom* event);
  void onCloseLBSByChallenge(floe::EventCustom* event);
  void onChallengeRecord(bool ok, const ChallengeRecordInfo& record);
  floe::MenuItem* addButton(const std::string& normal, const std::string& pressed,
                            const std::string& name, const floe::Vec2& position);
  void addDot(floe::MenuItem* item);
  static void hideDot(floe::MenuItem* item);

  bool _briefRefreshing = false;
  int _expectedLoads = 0;
  int _finishedLoads = 0;
  bool _built = false;
  // Set once the slide towards a game has begun: a second press must not start a second game.
  bool _leaving = false;
  floe::MenuItem* _rankItem = nullptr;  // children of _menu
  floe::MenuItem* _mailItem = nullptr;
  floe::Menu* _menu = nullptr;
  floe::Label* _coinLabel = nullptr;
  std::vector<floe::RefPtr<floe::EventListenerCustom>> _ownListeners;
};
