#pragma once
// The pull-to-refresh list shared by the ranking and the challenge mail: a vertical list of
// fixed-height rows that the player refreshes by pulling it more than a row past its top. While a
// refresh runs an empty loading row with a turning spinner sits at the top; when the data and every
// avatar have arrived a tip reports the result and the loading row slides out over the top.
//
// The owner keeps one GKRefreshList, sends its own requests and fills its own rows; the list keeps
// the refresh state (loading, avatars outstanding), the loading row, the spinner / tip / no-data
// labels and the settle animation.
#include <functional>
#include <string>
#include <vector>

#include "floe/base/Geometry.h"
#include "floe/base/RefPtr.h"
#include "floe/ui/ScrollView.h"

namespace floe {
class Label;
class Node;
class Sprite;
namespace ui {
class ListView;
class Widget;
}  // namespace ui
}  // namespace floe

class GKRefreshList {
 public:
  // Where the inner container settles at the end of a refresh when the rows do not fill the list.
  enum class SettleRule { LoadingRowHeight, SmallerOfLoadingRowAndFreeSpace };
  using ScrollEvent = floe::ui::ScrollView::EventType;

  GKRefreshList(float rowHeight, float loadingRowHeight, SettleRule rule);
  ~GKRefreshList();
  GKRefreshList(const GKRefreshList&) = delete;
  GKRefreshList& operator=(const GKRefreshList&) = delete;

  // Builds the list view (vertical, gravity centre-vertical, bounce on, scroll bar 5 px from corner,
  // 0 wide), the spinner "Rank_Refresh.png", the tip ("Ranking_Fresh") and the no-data label
  // ("Ranking_NoData") in the inner container; adds the list to `parent` at `position` with `size`.
  // `onPull` is the owner's freshRankingData (run when the player pulls more than a row past the top
  // while idle).
  void build(floe::Node* parent, const floe::Size& size, const floe::Vec2& position,
             std::function<void()> onPull);
  floe::ui::ListView* getListView() const;
  // Re-frames the list (the ranking's weekly award view), then updateListTopPosY.
  void setFrame(const floe::Size& size, const floe::Vec2& position, bool bounce);

  // Start guard of a refresh: false (nothing done) while the spinner shows or loading is set;
  // otherwise sets loading, shows the spinner, hides the tip, adds the loading row, zeroes
  // pendingAvatars and returns true. The owner then puts its wait overlay on itself at z 100 and
  // sends its requests.
  bool beginRefresh();
  // Makes the data rows `count`: appends rows made by `makeRow(number)` (number = rowCount + 1 ...)
  // or removes rows from the end; after a change lays the list out, jumps to top,
  // updateListTopPosY; then updateLoadSpPosY.
  void resizeRows(int count, const std::function<floe::ui::Widget*(int number)>& makeRow);
  // The data rows in list order (the loading row skipped).
  std::vector<floe::ui::Widget*> rows() const;
  void setNoDataVisible(bool visible);
  void avatarRequested();  // pendingAvatars += 1, avatarsLoading = true
  void avatarAnswered();   // pendingAvatars -= 1; below 1 -> finishRefresh(true)
  void dataFilled();       // loading = false; no avatar requested -> finishRefresh(true)
  void dataFailed();       // finishRefresh(false), loading = false
  void finishRefresh(bool ok);  // freshAvatarFinish
  // When set and answering true, replaces the settle animation at the end of a refresh (weekly
  // award view).
  void setSettleOverride(std::function<bool()> overrideSettle);
  // The first steps of the weekly view's end: loading row removed, jump to top, touches on, tip
  // "Ranking_Fresh".
  void endAtTop();
  void addLoadingItem();
  void deleteLoadingItem();
  void updateLoadSpPosY();
  void updateListTopPosY();
  void showTipFinish(float dt);
  void updateRankingListPos(float dt);
  void onScrollEvent(ScrollEvent kind);  // selectedItemEventScrollView
  // Forgets a data request under way (the owner starts over after the login changed).
  void clearLoading() { _loading = false; }

  bool isLoading() const { return _loading; }
  bool isAvatarsLoading() const { return _avatarsLoading; }
  int getPendingAvatars() const { return _pendingAvatars; }
  int getRowCount() const { return _rowCount; }
  float getRowHeight() const { return _rowHeight; }
  float getLoadingRowHeight() const { return _loadingRowHeight; }
  float getTopPosY() const { return _topPosY; }
  float getSettlePosY() const { return _settlePosY; }
  floe::Sprite* getSpinner() const { return _spinner; }
  floe::Label* getTip() const { return _tip; }
  floe::Label* getNoDataLabel() const { return _noData; }
  // Whether the settle animation's schedule runs.
  bool isSettling() const { return _settling; }

 private:
  bool firstItemIsLoadingRow() const;
  void setTip(const std::string& text);
  void stopSettling();

  float _rowHeight;
  float _loadingRowHeight;
  SettleRule _rule;
  float _scrollStep;
  int _rowCount = 0;
  float _topPosY = 0.f;
  float _settlePosY = 0.f;
  bool _loading = false;
  bool _avatarsLoading = false;
  int _pendingAvatars = 0;
  bool _settling = false;
  bool _avatarsRequested = false;  // since the last beginRefresh

  floe::RefPtr<floe::ui::ListView> _list;
  floe::Sprite* _spinner = nullptr;     // children of the list's inner container
  floe::Label* _tip = nullptr;
  floe::Label* _noData = nullptr;
  std::function<void()> _onPull;
  std::function<bool()> _settleOverride;
};
