#pragma once
// The ranking list: the weekly ranking of the opponents the platform assigned to the player, in
// rows that are created once and reused. Every refresh also claims the due daily and weekly
// awards; the closed week shows in an award view until the player asks for new opponents. From a
// row the player challenges another user; among the first ten he may share his place.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "social/GKRankingCeil.h"
#include "social/GKRefreshList.h"
#include "social/GKListeners.h"

namespace floe {
class EventCustom;
class Menu;
class Scale9Sprite;
namespace ui {
class ListView;
}
}  // namespace floe
struct AwardAndRankingList;
struct RankUserInfo;

class GKRankingLayer : public floe::LayerColor {
 public:
  static constexpr int kHelpTag = 1001;
  static constexpr int kVSLayerTag = 1002;
  static constexpr int kDailyAwardTag = 1003;
  // Rows shown at most: a longer answer is cut there (and says so in the log).
  static constexpr size_t kMaxRows = 200;

  static GKRankingLayer* create(int rowCount);
  bool init(int rowCount);
  GKRankingLayer();
  ~GKRankingLayer() override;

  void addUI();
  void addCallBackEvent();
  void freshRankingData();
  void freshDataFinish(const std::vector<RankUserInfo>& ranks);
  void freshUserRank(int rank);
  void addHelpLayer();
  void addWeekAwardUI(int coins);
  void afterShowWeekAward();
  void addShareUI();
  void shareMyRank();

  // The pull-to-refresh list's steps under the names the screen uses.
  void freshAvatarFinish(bool ok) { _list.finishRefresh(ok); }
  void addLoadingItem() { _list.addLoadingItem(); }
  void deleteLoadingItem() { _list.deleteLoadingItem(); }
  void updateLoadSpPosY() { _list.updateLoadSpPosY(); }
  void updateListTopPosY() { _list.updateListTopPosY(); }
  void showTipFinish(float dt) { _list.showTipFinish(dt); }
  void updateRankingListPos(float dt) { _list.updateRankingListPos(dt); }

  GKRefreshList& getRefreshList() { return _list; }
  floe::ui::ListView* getListView() const { return _list.getListView(); }
  const std::vector<GKRankingCeil*>& getRowCells() const { return _rowCells; }
  floe::Node* getPanel() const { return _panel; }
  floe::Node* getSharePanel() const { return _sharePanel; }
  floe::Menu* getMenu() const { return _menu; }
  int getMyRank() const { return _myRank; }
  int getMyUid() const { return _myUid; }
  const std::string& getMyNickname() const { return _myNickname; }
  int getMyScore() const { return _myScore; }
  int getRemainTime() const { return _remainTime; }
  bool isWeekAwardMode() const { return _weekAwardMode; }
  // What the challenge button of every row calls.
  void challenge(const UserSimpleInfo& user, const std::string& avatarUrl);

  const char* getTypeName() const override { return "GKRankingLayer"; }

 private:
  void onRankingAnswer(bool ok, const AwardAndRankingList& data);
  void onAvatarLoaded(floe::EventCustom* event);
  void onFreshRankData();
  bool settleWeekView();
  GKRankingCeil* makeRow(int number);
  void collectRows();

  int _initialRows = 30;
  GKRefreshList _list;
  std::vector<GKRankingCeil*> _rowCells;
  // The rows of each avatar address, for its one answer.
  std::unordered_map<std::string, std::vector<GKRankingCeil*>> _rowsByAvatar;
  GKRankingCeil::ChallengeHandler _challengeHandler;
  int _myUid = 0;
  std::string _myNickname = "QuillBox";
  int _myScore = 0;
  int _myRank = 0;
  int _remainTime = 0;
  bool _weekAwardMode = false;

  floe::Scale9Sprite* _panel = nullptr;
  floe::Scale9Sprite* _sharePanel = nullptr;
  floe::Menu* _menu = nullptr;
  GKListeners _listeners;
};
