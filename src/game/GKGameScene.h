#pragma once
// The root layer of the scene a game is played in: the game layer and its HUD, the result when
// the game layer reports the end, platform notifications during a game, and the ranking list,
// challenge mail and challenge publishing on request.
//
// Listeners are removed by event name, and a new scene is built before the old one goes, so the
// scenes hand listeners over by rule: the constructor clears the platform listeners of the
// previous scene (and, when a game replaces a game, the previous game's listeners); the
// destructor clears the game listeners only when the scene is left for the main menu.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "floe/base/RefPtr.h"
#include "floe/core/Layer.h"
#include "floe/events/EventListenerCustom.h"
#include "game/GKGameLayerDelegate.h"

namespace floe {
class EventCustom;
class EventListenerCustom;
class Scene;
}  // namespace floe

class GKGameLayer;
class GKGameUILayer;
class GKResultLayer;

class GKGameScene : public floe::Layer, public GKGameLayerDelegate {
 public:
  // Platform notifications: whichever scene is built next takes them over.
  static const std::vector<std::string>& platformEventNames();
  // The events owned by a game: the scene's ranking and mail requests and the game layer's four.
  static const std::vector<std::string>& gameEventNames();

  static floe::Scene* createScene();
  static GKGameScene* create();

  GKGameScene();
  ~GKGameScene() override;
  bool init() override;

  void addGKLayer();
  void addEventLis();

  void GKGLDelegateShowResultLayer() override;
  void showRankingLayer();
  void showMailLayer();
  void publishAChallenge(int userId, const std::string& nickname, const std::string& avatarUrl);

  // True from the moment the game layer reports the end and the result is due: push messages
  // are acted on only then.
  bool isResultShown() const { return _resultShown; }
  GKGameLayer* getGameLayer() const { return _gameLayer; }
  GKGameUILayer* getUILayer() const { return _uiLayer; }

 private:
  void onPushReceive(floe::EventCustom* event);
  void onLoginStateChanged(floe::EventCustom* event);
  void onCloseLBSByChallenge(floe::EventCustom* event);
  void onCreditChange(floe::EventCustom* event);
  // The common end of a push acted on: the main menu takes over.
  void leaveForMainMenu();
  void listen(const char* name, std::function<void(floe::EventCustom*)> reaction);

  GKResultLayer* _resultLayer = nullptr;  // child, once the result is shown
  bool _resultShown = false;
  GKGameLayer* _gameLayer = nullptr;  // children
  GKGameUILayer* _uiLayer = nullptr;
  // The listeners this scene registered, retained so the destructor can take back exactly its
  // own ones still registered (by identity, never touching a successor's listeners).
  std::vector<floe::RefPtr<floe::EventListenerCustom>> _ownListeners;
};
