// The pull-to-refresh list on its own: what a pull starts, where the container settles at the end
// of a refresh under each owner's rule, and the end of a refresh while the player has scrolled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ScreenFixture.h"
#include "floe/core/Director.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/ui/Layout.h"
#include "floe/ui/ListView.h"
#include "shell/GKGameHelper.h"
#include "social/GKRefreshList.h"

namespace {

using Rule = GKRefreshList::SettleRule;
// Runs a GKRefreshList with rows 120 high inside a test screen and watches it through its list
// view, tip, spinner and counters. A pull is fed in as touches; when the list accepts it, the
// callback counts it and calls beginRefresh(). After dataFilled() the refresh ends at once, or
// waits for avatarAnswered() if an avatar was requested. The loading row then slides out, or goes
// in place when the player has scrolled. build() must come first, because list_ is empty until
// then.
constexpr float kRow = 120.f;
const floe::Size kListSize{518, 482};
const floe::Vec2 kListPosition{22, 19};

std::string text(const char* key) { return GKGameHelper::GetInstance()->getPlistString(key); }

class GKRefreshListTest : public screen_test::ScreenFixture {
 protected:
  void build(Rule rule, int rows) {
    start("en");
    list_ = std::make_unique<GKRefreshList>(kRow, kRow, rule);
    // The callback reaches the list through list_, which is set before build() runs. It counts
    // calls even when beginRefresh() refuses, so pulls_ shows whether the list itself let a pull
    // through.
    list_->build(screen_, kListSize, kListPosition, [this] {
      ++pulls_;
      list_->beginRefresh();
    });
    list_->resizeRows(rows, [](int number) {
      floe::ui::Layout* row = floe::ui::Layout::create();
      row->setContentSize(floe::Size(kListSize.width, kRow));
      row->setTag(number);
      return row;
    });
  }
  // The list goes before the base fixture is torn down. The table tests call this by hand, the
  // first time with list_ still empty, where reset() does nothing.
  void TearDown() override {
    list_.reset();
    ScreenFixture::TearDown();
  }
  floe::ui::ListView* view() const { return list_->getListView(); }
  float containerY() const { return view()->getInnerContainerPosition().y; }
  bool hasLoadingRow() const {
    const auto& items = view()->getItems();
    return !items.empty() && items.front()->getName() == "LoadingItem";
  }
  // A finger pulling the list down by `distance` from its middle, then letting go.
  void pull(float distance) {
    const floe::Vec2 from = view()->convertToWorldSpace(floe::Vec2(kListSize.width / 2, kListSize.height / 2));
    dispatcher()->handleTouchBegan(1, from);
    constexpr int kSteps = 20;
    for (int i = 1; i <= kSteps; ++i) {
      // World y grows upwards, so pulling down subtracts. A distance of 340 becomes 20 moves of
      // 17, with a frame after each one.
      dispatcher()->handleTouchMoved(1, from - floe::Vec2(0, distance * i / kSteps));
      frame();
    }
    dispatcher()->handleTouchEnded(1, from - floe::Vec2(0, distance));
    frame();
  }
  // Runs the clock until the settle animation is over; answers the highest container y seen
  // while the loading row was still in the list.
  float settle() {
    float highest = -1e9f;
    // The limit of 240 frames keeps a list that never settles from hanging the test; the position
    // is sampled before each frame.
    for (int i = 0; i < 240 && (hasLoadingRow() || list_->isSettling()); ++i) {
      highest = std::max(highest, containerY());
      frame();
    }
    EXPECT_FALSE(hasLoadingRow()) << "the loading row never went";
    return highest;
  }

  std::unique_ptr<GKRefreshList> list_;
  int pulls_ = 0;
};

// At half speed a finger travel of 340 moves the content 170, more than the row of 120, while 200
// moves it 100 and must not count.
TEST_F(GKRefreshListTest, OnlyAPullOfMoreThanARowWhileIdleStartsARefresh) {
  struct Case {
    const char* what;
    float finger;  // the content follows at half speed past the top
    int state;     // 0 idle, 1 data awaited, 2 avatars awaited
    bool starts;
  };
  const Case cases[] = {
      {"long pull", 340, 0, true},
      {"less than a row", 200, 0, false},
      {"long pull while loading", 340, 1, false},
      {"long pull while avatars are awaited", 340, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture for each case. pulls_ is a plain member that SetUp() does not reset, so it
    // is cleared by hand.
    TearDown();
    SetUp();
    pulls_ = 0;
    build(Rule::LoadingRowHeight, 6);
    if (c.state >= 1) {
      ASSERT_TRUE(list_->beginRefresh());
    }
    // An unanswered avatar keeps the refresh open after the data has arrived, which is the second
    // busy state.
    if (c.state == 2) {
      list_->avatarRequested();
      list_->dataFilled();
    }
    pull(c.finger);
    EXPECT_EQ(pulls_ > 0, c.starts);
    if (c.state == 0) {
      EXPECT_EQ(list_->isLoading(), c.starts);
      EXPECT_EQ(list_->getSpinner()->isVisible(), c.starts);
      EXPECT_EQ(hasLoadingRow(), c.starts);
    }
  }
}

// With three rows the smaller-of rule gives min(120, 122) = 120, with four min(120, 2) = 2. The
// other rule ignores the free space and gives 120 both times.
TEST_F(GKRefreshListTest, EachOwnersRuleDecidesWhereTheLoadingRowSlidesOutTo) {
  struct Case {
    Rule rule;
    int rows;
    float settleY;
  };
  // 3 rows leave 122 free in 482, 4 rows leave 2.
  const Case cases[] = {
      {Rule::SmallerOfLoadingRowAndFreeSpace, 3, 120},
      {Rule::SmallerOfLoadingRowAndFreeSpace, 4, 2},
      {Rule::LoadingRowHeight, 3, 120},
      {Rule::LoadingRowHeight, 4, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, rule " + std::to_string(static_cast<int>(c.rule)));
    TearDown();
    SetUp();
    build(c.rule, c.rows);
    EXPECT_FLOAT_EQ(list_->getSettlePosY(), c.settleY);
    EXPECT_FLOAT_EQ(list_->getTopPosY(), 0);
    ASSERT_TRUE(list_->beginRefresh());
    EXPECT_FALSE(list_->beginRefresh()) << "a second refresh while one runs";
    list_->dataFilled();
    EXPECT_EQ(list_->getTip()->getString(), text("Ranking_UpdateSuccess"));
    EXPECT_TRUE(list_->getTip()->isVisible());
    EXPECT_FALSE(list_->getSpinner()->isVisible());
    EXPECT_FALSE(view()->isTouchEnabled()) << "touches rest while the list settles";
    const float highest = settle();
    // The last step stops within 1.1 steps (6 px) short of the settle position.
    EXPECT_NEAR(highest, c.settleY, 1.1f * 6 + 6);
    // The margin is 1.1 * 6 + 6 = 12.6, so for a settle position of 120 the highest point has to
    // lie above 107.4.
    EXPECT_GT(highest, c.settleY - 1.1f * 6 - 6);
    EXPECT_FLOAT_EQ(containerY(), list_->getTopPosY());
    EXPECT_EQ(list_->getTip()->getString(), text("Ranking_Fresh"));
    EXPECT_TRUE(view()->isTouchEnabled());
    EXPECT_EQ(list_->rows().size(), static_cast<size_t>(c.rows));
  }
}

TEST_F(GKRefreshListTest, ARefreshEndingWhileScrolledDownRemovesTheLoadingRowInPlace) {
  build(Rule::LoadingRowHeight, 8);
  ASSERT_TRUE(list_->beginRefresh());
  // Eight rows need 960 in a view of 482, so there is room to scroll; raising the container by 200
  // moves the top of the list out of view.
  view()->setInnerContainerPosition(floe::Vec2(0, list_->getTopPosY() + 200));
  floe::ui::Widget* third = list_->rows()[2];
  const floe::Vec2 before = third->convertToWorldSpace(floe::Vec2());
  list_->avatarRequested();
  list_->dataFilled();
  EXPECT_TRUE(hasLoadingRow()) << "an avatar is still awaited";
  list_->avatarAnswered();
  EXPECT_FALSE(hasLoadingRow());
  EXPECT_EQ(list_->getTip()->getString(), text("Ranking_Fresh"));
  EXPECT_EQ(third->convertToWorldSpace(floe::Vec2()), before) << "the rows stay where the player sees them";
  for (int i = 0; i < 90; ++i) frame();
  EXPECT_FALSE(list_->isSettling());
  EXPECT_EQ(third->convertToWorldSpace(floe::Vec2()), before);
  // A late answer of the finished refresh is not counted again.
  list_->avatarAnswered();
  EXPECT_EQ(list_->getPendingAvatars(), 0);
}

TEST_F(GKRefreshListTest, AFailedRequestReportsTheFailureAndAllowsANewPull) {
  build(Rule::LoadingRowHeight, 6);
  // The refresh is started directly, not by a pull, so pulls_ is still 0 and a later value above 0
  // can come from the new pull alone.
  ASSERT_TRUE(list_->beginRefresh());
  list_->dataFailed();
  EXPECT_FALSE(list_->isLoading());
  EXPECT_EQ(list_->getTip()->getString(), text("Ranking_UpdateFail"));
  settle();
  EXPECT_EQ(list_->rows().size(), 6u);
  pull(340);
  EXPECT_GT(pulls_, 0);
  EXPECT_TRUE(list_->isLoading());
}

}  // namespace
