#pragma once
// The game-over screen: score, best score, replay, home, ranking, mail, coins, the user centre
// and one rotating message button (log in, find players, ranking, share). It also decides which
// advertisement follows the game, and swallows every touch so the board underneath is inert.
#include <memory>
#include <string>
#include <vector>

#include "floe/base/RefPtr.h"
#include "floe/core/Layer.h"
#include "floe/events/EventListenerCustom.h"

namespace floe {
class EventListenerCustom;
class Label;
class Menu;
class MenuItem;
class Texture2D;
}  // namespace floe
struct FreshUserBrief;
struct QBAdsData;

// Tags of the message button, chosen by freshMsgBtn.
enum GKResultMessageKind {
  RESULT_MSG_LOGIN_FRIENDS = 0,
  RESULT_MSG_LOGIN_COINS = 1,
  RESULT_MSG_SHAKE = 2,
  RESULT_MSG_RANK = 3,
  RESULT_MSG_FIND = 6,
  RESULT_MSG_SHARE = 7,
  RESULT_MSG_SHARE_PICTURE = 8,
};

class GKResultLayer : public floe::Layer {
 public:
  static GKResultLayer* createSelf();
  bool init() override;
  ~GKResultLayer() override;

  void loadResultLayerImage();
  void loadingCallBack(floe::Texture2D* texture, const std::string& name);
  void addUI();
  void addTouchEvent();
  void addAdsDisplayLayer();
  void addUnlockRankLayer();
  void addQuillboxAds();
  void newMessage();
  void freshMsgBtn();
  void addMessageButton(int kind);
  void onMsgBtnClick(int kind);
  void freshCoinNum(int coins);
  void onStartGame();
  void menuCallback(floe::Ref* sender);

  floe::Menu* getMenu() const { return _menu; }
  floe::MenuItem* getRankButton() const { return _rankBtn; }
  floe::MenuItem* getMailButton() const { return _mailBtn; }
  floe::Label* getCoinLabel() const { return _coinLabel; }
  // The kind the message button shows now; -1 before the screen is built.
  int getMessageKind() const { return _messageKind; }

  const char* getTypeName() const override { return "GKResultLayer"; }

 private:
  floe::MenuItem* addButton(const std::string& normal, const std::string& pressed,
                            const std::string& name, const floe::Vec2& position);
  void addScore();
  void onBrief(bool ok, const FreshUserBrief& brief);
  void onAds(bool platformSlot, bool ok, const QBAdsData& data);
  void shareResult();
  void leaveForMainMenu();
  static void quiet(floe::MenuItem* button);
  static void showInterstitialIfReady();

  floe::Menu* _menu = nullptr;  // children
  floe::MenuItem* _rankBtn = nullptr;
  floe::MenuItem* _mailBtn = nullptr;
  floe::MenuItem* _startBtn = nullptr;
  floe::Label* _coinLabel = nullptr;
  int _messageKind = -1;
  bool _atlasLoaded = false;
  // Set once a press has asked for a new scene; later presses in the same frames do nothing.
  bool _leaving = false;
  std::vector<floe::RefPtr<floe::EventListenerCustom>> _listeners;
};
