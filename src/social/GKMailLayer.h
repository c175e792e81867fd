#pragma once
// The challenge mail: every challenge the player sent or received, with its state, in a
// pull-to-refresh list, and a strip of up to three suggested opponents under it. A row's button
// opens the challenge in detail; tapping a suggested player opens the challenge screen for him;
// the "more players" button leads to the platform's own player search.
//
// The records and the suggestions are asked for together on every refresh, each under its own
// wait overlay; their answers are independent. Avatars arrive as events, so a closed mail
// ignores them.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/GKChallengeRecords.h"
#include "floe/nodes/LayerColor.h"
#include "social/GKMailCeil.h"
#include "social/GKRefreshList.h"
#include "social/GKListeners.h"

namespace floe {
class EventCustom;
class EventListenerTouchOneByOne;
class Menu;
class Node;
class Sprite;
class Touch;
}  // namespace floe

class GKMailLayer : public floe::LayerColor {
 public:
  // Where the mail puts what it opens.
  static constexpr int kHelpTag = 1001;
  static constexpr int kChallengeTag = 1002;
  static constexpr int kOpenedZ = 10;
  static constexpr int kWaitZ = 100;
  // Suggested players shown at most.
  static constexpr size_t kMaxSuggestions = 3;
  // Rows shown at most: a longer answer is cut there (and says so in the log).
  static constexpr size_t kMaxRows = 200;
  // Side of a suggested player's avatar.
  static constexpr float kSuggestionSide = 82.f;

  static GKMailLayer* create();
  bool init() override;
  ~GKMailLayer() override;

  void addEventLis();
  void addUI();
  // Starts a refresh unless one runs: the records and the suggestions.
  void freshRankingData();
  // Fills the rows from the records, in the order the service sent them, and asks for their
  // avatars.
  void freshDataFinish(const std::vector<ChallengeRecordInfo>& records);
  void freshAvatarFinish(bool ok);
  // Forgets the remembered results of challenges the service no longer lists (never on an
  // empty list).
  void clearLocalResultData(const std::vector<ChallengeRecordInfo>& records);
  // A row's button: the challenge in detail.
  void addAcceptLayer(ChallengeRecordInfo record);
  void publishChallenge(int uid, std::string nickname, std::string avatarUrl);
  // The suggestion strip: built once, its avatars rebuilt from recommendedTargets.
  void addRecommendUserUI();
  void loadMailIcon(std::string path, std::string url);
  void loadCommandUserIcon(std::string path, std::string url);

  // The list machinery, shared with the ranking list.
  void addLoadingItem() { _list.addLoadingItem(); }
  void deleteLoadingItem() { _list.deleteLoadingItem(); }
  void updateLoadSpPosY() { _list.updateLoadSpPosY(); }
  void updateListTopPosY() { _list.updateListTopPosY(); }
  void showTipFinish(float dt) { _list.showTipFinish(dt); }
  void updateRankingListPos(float dt) { _list.updateRankingListPos(dt); }
  void selectedItemEventScrollView(floe::Ref*, GKRefreshList::ScrollEvent kind) { _list.onScrollEvent(kind); }

  GKRefreshList& getRefreshList() { return _list; }
  // The rows in list order (the loading row skipped).
  std::vector<GKMailCeil*> getRows() const;
  floe::Node* getPanel() const { return _panel; }
  const std::vector<floe::Sprite*>& getRecommendIcons() const { return _recommendIcons; }
  const std::vector<RecommendedTargetInfo>& getRecommendedTargets() const { return _recommendedTargets; }
  bool isRecommendUIBuilt() const { return _recommendUIBuilt; }
  floe::Menu* getMenu() const { return _menu; }
  floe::Menu* getRecommendMenu() const { return _recommendMenu; }

  const char* getTypeName() const override { return "GKMailLayer"; }

 private:
  void addFrame();
  void addHelpLayer();
  void onChannelAvatar(floe::EventCustom* event);
  void onRecommendAvatar(floe::EventCustom* event);
  bool onTouchBegan(floe::Touch* touch);
  void onRecordsAnswer(bool ok, const std::vector<ChallengeRecordInfo>& records);
  void onSuggestionsAnswer(bool ok, const std::vector<RecommendedTargetInfo>& targets);

  GKRefreshList _list{120.f, 120.f, GKRefreshList::SettleRule::SmallerOfLoadingRowAndFreeSpace};
  GKMailCeil::RowHandler _rowHandler;
  // The rows of each avatar address, for its one answer.
  std::unordered_map<std::string, std::vector<GKMailCeil*>> _rowsByAvatar;
  std::vector<RecommendedTargetInfo> _recommendedTargets;
  bool _recommendUIBuilt = false;
  std::vector<floe::Sprite*> _recommendIcons;  // children of the panel
  floe::Node* _panel = nullptr;                 // children
  floe::Menu* _menu = nullptr;
  floe::Menu* _recommendMenu = nullptr;
  GKListeners _listeners;
};
