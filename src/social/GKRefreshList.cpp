/*
 * Runs one refresh cycle of a row list. beginRefresh puts a named placeholder row at the top and
 * blocks a second start; the owner then sizes its rows, counts avatar requests and answers, and
 * reports the data as filled or failed. The last of these events leads to finishRefresh, which
 * shows the result tip and, unless the player has scrolled away, schedules showTipFinish and then
 * the ticks of updateRankingListPos that slide the placeholder out. Positions are the inner
 * container's y: it grows as the player scrolls down the rows and drops below _topPosY when he
 * pulls past the top.
 */
#include "social/GKRefreshList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/ui/Layout.h"
#include "floe/ui/ListView.h"
#include "shell/GKGameHelper.h"

namespace {
// The loading row is told from data rows by this name alone, so no row made by an owner may carry
// it.
constexpr char kLoadingItemName[] = "LoadingItem";
// Two keys, so that the pending delay and the running animation can be cancelled separately.
constexpr char kSettleKey[] = "GKRefreshList.settle";
constexpr char kTipFinishKey[] = "GKRefreshList.tipFinish";
const floe::Color4B kTextColor{179, 180, 188, 255};
// The settle animation moves the container one step per tick.
constexpr float kSettleTick = 0.017f;
// At the end of a refresh the list scrolls to its top, then the loading row slides out.
constexpr float kScrollToTopSeconds = 0.5f;
// Longer than the scroll to the top, because showTipFinish reads the container's position to
// choose its direction and needs the scroll to be over; the 0.2 s between them leaves the tip
// standing still.
constexpr float kSettleDelay = 0.7f;
constexpr int kOverRowsZ = 10;
}  // namespace

// A settle step is a twentieth of a row: rows 100 high move 5 per tick. The list itself stays null
// until build, which is what the early returns in the methods test.
GKRefreshList::GKRefreshList(float rowHeight, float loadingRowHeight, SettleRule rule)
    : _rowHeight(rowHeight), _loadingRowHeight(loadingRowHeight), _rule(rule), _scrollStep(rowHeight / 20.f) {}

GKRefreshList::~GKRefreshList() {
  if (!_list) return;
  // The list view may outlive this object for a moment (it is a child of the owner): nothing it
  // still runs may call back here.
  _list->unschedule(kSettleKey);
  _list->unschedule(kTipFinishKey);
  _list->addEventListener(floe::ui::ScrollView::ccScrollViewCallback());
}

void GKRefreshList::build(floe::Node* parent, const floe::Size& size, const floe::Vec2& position,
                          std::function<void()> onPull) {
  if (_list) {
    floe::log("GKRefreshList: build called twice; the list stays as it is");
    return;
  }
  _onPull = std::move(onPull);
  GKGameHelper* helper = GKGameHelper::GetInstance();
  _list = floe::ui::ListView::create();
  _list->setDirection(floe::ui::ScrollView::Direction::VERTICAL);
  _list->setGravity(floe::ui::ListView::Gravity::CENTER_VERTICAL);
  _list->setBounceEnabled(true);
  _list->setScrollBarPositionFromCorner(floe::Vec2(5, 5));
  _list->setScrollBarWidth(0);
  _list->setContentSize(size);
  _list->setPosition(position);
  _list->addEventListener([this](floe::Ref*, floe::ui::ScrollView::EventType kind) { onScrollEvent(kind); });
  if (parent) parent->addChild(_list);

  _spinner = floe::Sprite::createWithSpriteFrameName("Rank_Refresh.png");
  // The other methods use the spinner without a null check, so a missing frame must still leave a
  // sprite here.
  if (!_spinner) {
    floe::log("GKRefreshList: the spinner Rank_Refresh.png is not loaded; an empty sprite stands in");
    _spinner = floe::Sprite::create();
  }
  // The rotation never stops; a refresh only switches the sprite's visibility.
  _spinner->runAction(floe::RepeatForever::create(floe::RotateBy::create(1.f, 360.f)));
  _spinner->setVisible(false);
  _list->addChild(_spinner, kOverRowsZ);

  const std::string font = helper->getLanguageFont();
  _tip = floe::Label::createWithTTF(helper->getPlistString("Ranking_Fresh"), font, 30);
  _tip->setTextColor(kTextColor);
  _list->addChild(_tip, kOverRowsZ);

  _noData = floe::Label::createWithTTF(helper->getPlistString("Ranking_NoData"), font, 40);
  _noData->setTextColor(kTextColor);
  _noData->setVisible(false);
  _noData->setPosition(_list->getInnerContainerSize().width / 2, _list->getInnerContainerSize().height / 2);
  _list->addChild(_noData, kOverRowsZ);

  updateLoadSpPosY();
  updateListTopPosY();
}

floe::ui::ListView* GKRefreshList::getListView() const { return _list; }

void GKRefreshList::setFrame(const floe::Size& size, const floe::Vec2& position, bool bounce) {
  if (!_list) return;
  _list->setContentSize(size);
  _list->setPosition(position);
  _list->setBounceEnabled(bounce);
  // The top position is derived from the list's height, so a new frame makes the old value stale.
  updateListTopPosY();
  updateLoadSpPosY();
}

bool GKRefreshList::beginRefresh() {
  if (!_list) return false;
  if (_spinner->isVisible() || _loading) return false;
  // A refresh may start while the previous one still settles: that animation would otherwise
  // remove the new loading row.
  stopSettling();
  _loading = true;
  _spinner->setVisible(true);
  _tip->setVisible(false);
  addLoadingItem();
  _pendingAvatars = 0;
  _avatarsRequested = false;
  return true;
}

void GKRefreshList::resizeRows(int count, const std::function<floe::ui::Widget*(int number)>& makeRow) {
  if (!_list) return;
  count = std::max(count, 0);
  bool changed = false;
  // Rows are appended behind the loading row, which therefore stays the first item. When makeRow
  // yields nothing, the count stays at the rows really added, so the positions derived from it
  // still match.
  while (_rowCount < count) {
    floe::ui::Widget* row = makeRow ? makeRow(_rowCount + 1) : nullptr;
    if (!row) {
      floe::log("GKRefreshList: row %d cannot be made; the list keeps %d rows", _rowCount + 1, _rowCount);
      break;
    }
    _list->pushBackCustomItem(row);
    ++_rowCount;
    changed = true;
  }
  while (_rowCount > count) {
    const auto& items = _list->getItems();
    // Reaching the loading row from the end means no data row is left; it belongs to the running
    // refresh and is not removed here.
    if (items.empty() || items.back()->getName() == kLoadingItemName) break;
    _list->removeLastItem();
    --_rowCount;
    changed = true;
  }
  if (changed) {
    // The layout comes first so that the jump works with the container's new height.
    _list->doLayout();
    _list->jumpToTop();
    updateListTopPosY();
  }
  updateLoadSpPosY();
}

// The pointers are plain and carry no ownership; fetch them again after resizeRows has removed
// rows.
std::vector<floe::ui::Widget*> GKRefreshList::rows() const {
  std::vector<floe::ui::Widget*> result;
  if (!_list) return result;
  for (floe::ui::Widget* item : _list->getItems()) {
    if (item->getName() != kLoadingItemName) result.push_back(item);
  }
  return result;
}

void GKRefreshList::setNoDataVisible(bool visible) {
  if (_noData) _noData->setVisible(visible);
}

void GKRefreshList::avatarRequested() {
  ++_pendingAvatars;
  _avatarsLoading = true;
  _avatarsRequested = true;
}

// The refresh ends as soon as the avatars requested so far are all answered, so the owner should
// request the whole batch before the first answer comes in.
void GKRefreshList::avatarAnswered() {
  // An answer that arrives after its refresh has ended (counted out already) must not end a
  // refresh a second time.
  if (!_avatarsLoading) {
    floe::log("GKRefreshList: an avatar answer arrived after its refresh ended; ignored");
    return;
  }
  --_pendingAvatars;
  if (_pendingAvatars < 1) finishRefresh(true);
}

void GKRefreshList::dataFilled() {
  _loading = false;
  // Tests whether avatars were requested, not how many are pending: if all of them answered before
  // this call, the count is zero but avatarAnswered has already ended the refresh.
  if (!_avatarsRequested) finishRefresh(true);
}

void GKRefreshList::dataFailed() {
  finishRefresh(false);
  _loading = false;
}

void GKRefreshList::finishRefresh(bool ok) {
  if (!_list) return;
  // From here on avatarAnswered ignores late answers.
  _avatarsLoading = false;
  _spinner->setVisible(false);
  setTip(ok ? GKGameHelper::GetInstance()->getPlistString("Ranking_UpdateSuccess")
            : GKGameHelper::GetInstance()->getPlistString("Ranking_UpdateFail"));
  _tip->setVisible(true);
  const floe::Vec2 position = _list->getInnerContainerPosition();
  // With ten rows of 100 in a list 800 high the top is -200; a y of -150 means the rows have been
  // scrolled up by 50.
  if (position.y > _topPosY) {
    // The player has scrolled into the list: no animation, the rows stay where they are.
    deleteLoadingItem();
    // This branch never reaches the settle animation, which otherwise restores the pull tip.
    setTip(GKGameHelper::GetInstance()->getPlistString("Ranking_Fresh"));
    _list->setInnerContainerPosition(
        floe::Vec2(position.x, _list->getInnerContainerPosition().y - _loadingRowHeight));
    return;
  }
  // Touches stay off so that a drag cannot fight the scroll and the slide; updateRankingListPos
  // turns them on again, or endAtTop when the settle override takes over.
  _list->setTouchEnabled(false);
  _list->scrollToTop(kScrollToTopSeconds, true);
  _list->scheduleOnce([this](float dt) { showTipFinish(dt); }, kSettleDelay, kTipFinishKey);
}

void GKRefreshList::setSettleOverride(std::function<bool()> overrideSettle) {
  _settleOverride = std::move(overrideSettle);
}

void GKRefreshList::endAtTop() {
  if (!_list) return;
  deleteLoadingItem();
  _list->jumpToTop();
  _list->setTouchEnabled(true);
  setTip(GKGameHelper::GetInstance()->getPlistString("Ranking_Fresh"));
}

void GKRefreshList::addLoadingItem() {
  if (!_list) return;
  // A row left from a refresh whose tip delay was cancelled is reused, so there is never a second
  // one.
  if (!firstItemIsLoadingRow()) {
    floe::ui::Layout* item = floe::ui::Layout::create();
    item->setContentSize(floe::Size(_list->getContentSize().width, _loadingRowHeight));
    item->setName(kLoadingItemName);
    _list->insertCustomItem(item, 0);
  }
  updateLoadSpPosY();
}

void GKRefreshList::deleteLoadingItem() {
  if (!_list) return;
  if (firstItemIsLoadingRow()) _list->removeItem(0);
  updateLoadSpPosY();
}

// Places spinner and tip in container coordinates, measured from the bottom. Ten rows of 100 in a
// list 800 high put them at 1050, just above the first row. With few rows and a container 800 high
// they go to 850, out of sight until pulled, or to 750 inside a loading row of 100. The no-data
// label moves down with the loading row, and is left alone when the rows fill the list.
void GKRefreshList::updateLoadSpPosY() {
  if (!_list) return;
  const float width = _list->getContentSize().width;
  const float listHeight = _list->getContentSize().height;
  const float containerHeight = _list->getInnerContainerSize().height;
  const bool filled = _rowCount * _rowHeight >= listHeight;
  const bool hasItems = !_list->getItems().empty();
  const float half = _rowHeight / 2;
  float spinnerY = containerHeight + half;
  float noDataY = containerHeight / 2;
  bool moveNoData = true;
  if (hasItems && filled) {
    spinnerY = _rowCount * _rowHeight + half;
    moveNoData = false;
  } else if (hasItems && firstItemIsLoadingRow()) {
    spinnerY = containerHeight - _loadingRowHeight + half;
    noDataY = containerHeight / 2 - _loadingRowHeight;
  }
  _spinner->setPosition(width / 2, spinnerY);
  _tip->setPosition(_spinner->getPosition());
  if (moveNoData) _noData->setPosition(_noData->getPositionX(), noDataY);
}

void GKRefreshList::updateListTopPosY() {
  if (!_list) return;
  const float listHeight = _list->getContentSize().height;
  const float rowsHeight = _rowCount * _rowHeight;
  // Rows that fill the list settle at their normal top. At 1000 of rows in 800 that is -200: a
  // loading row of 100 shows at -300 and is just hidden above the edge at -200, so removing it
  // there causes no visible jump.
  if (rowsHeight >= listHeight) {
    _topPosY = _settlePosY = listHeight - rowsHeight;
  } else {
    _topPosY = 0;
    // Example for the smaller-of rule: five rows of 150 in a list 800 high leave 50 free, so a
    // loading row of 100 settles at 50 instead of 100.
    _settlePosY = _rule == SettleRule::LoadingRowHeight ? _loadingRowHeight
                                                         : std::min(_loadingRowHeight, listHeight - rowsHeight);
  }
  _list->setInnerContainerPosition(floe::Vec2(_list->getInnerContainerPosition().x, _topPosY));
}

void GKRefreshList::showTipFinish(float) {
  if (!_list) return;
  // When the override answers true, the loading row and the disabled touches remain until the
  // owner calls endAtTop.
  if (_settleOverride && _settleOverride()) return;
  const float y = _list->getInnerContainerPosition().y;
  // The step keeps its sign from the previous refresh, so the direction is set anew from its
  // absolute value.
  _scrollStep = _settlePosY > y ? std::fabs(_scrollStep) : -std::fabs(_scrollStep);
  _settling = true;
  _list->schedule([this](float dt) { updateRankingListPos(dt); }, kSettleTick, kSettleKey);
}

void GKRefreshList::updateRankingListPos(float) {
  if (!_list) return;
  const floe::Vec2 position = _list->getInnerContainerPosition();
  const float next = position.y + _scrollStep;
  // The window is slightly wider than a step on both sides, so the target cannot be stepped over.
  // From -300 to -200 by 5, the slide ends at -210, where the next position, -205, is within 5.5;
  // the jump to the top covers the rest.
  if (std::fabs(next - _settlePosY) < 1.1f * std::fabs(_scrollStep)) {
    _list->unschedule(kSettleKey);
    _settling = false;
    deleteLoadingItem();
    _list->jumpToTop();
    setTip(GKGameHelper::GetInstance()->getPlistString("Ranking_Fresh"));
    _list->setTouchEnabled(true);
    return;
  }
  _list->setInnerContainerPosition(floe::Vec2(position.x, next));
}

void GKRefreshList::onScrollEvent(ScrollEvent kind) {
  if (kind != ScrollEvent::SCROLLING || !_list) return;
  // One drag sends many scroll events; once onPull has started a refresh, the rest stop here.
  if (_loading || _avatarsLoading) return;
  // The comparison is strict: a list resting at the top of its loading row, at -300 for a top of
  // -200 and a loading row of 100, does not count as pulled.
  if (_list->getInnerContainerPosition().y < _topPosY - _loadingRowHeight && _onPull) _onPull();
}

bool GKRefreshList::firstItemIsLoadingRow() const {
  const auto& items = _list->getItems();
  return !items.empty() && items.front()->getName() == kLoadingItemName;
}

void GKRefreshList::setTip(const std::string& text) { _tip->setString(text); }

void GKRefreshList::stopSettling() {
  _list->unschedule(kTipFinishKey);
  // If only the tip delay was pending, the loading row stays in place for the new refresh to take
  // over.
  if (_settling) {
    _list->unschedule(kSettleKey);
    _settling = false;
    deleteLoadingItem();
    _list->jumpToTop();
    _list->setTouchEnabled(true);
  }
}
