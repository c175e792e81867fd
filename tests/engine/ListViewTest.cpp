// Lists driven like a finger would: scrolling in a given time, pulling past the top and
// springing back, flinging, removing rows, placing the content, dragging on a row's button,
// touches switched off, and what gets drawn of a long list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "floe/render/Renderer.h"
#include "floe/ui/Button.h"
#include "floe/ui/Layout.h"
#include "floe/ui/ListView.h"

using namespace floe;
using floe::ui::Button;
using floe::ui::Layout;
using floe::ui::ListView;
using floe::ui::ScrollView;
using floe::ui::Widget;
using Ev = ScrollView::EventType;

namespace {

// All rows share this height, so n rows make a container n * 120 high and the tests can work out
// each position from an index.
constexpr float kRow = 120.f;
constexpr float kListW = 518.f, kListH = 632.f;
// Touch points are in world space, so tests add this to a point inside the list. The view covers y
// 19 to 651.
const Vec2 kListOrigin(22.f, 19.f);

// Holds one vertical list and a log of its events. Rows are added by each test, because the counts
// differ and some tests need a button on every row.
class ListViewTest : public testing_support::WidgetScene {
 protected:
  void SetUp() override {
    WidgetScene::SetUp();
    list = ListView::create();
    list->setContentSize(Size(kListW, kListH));
    list->setPosition(kListOrigin);
    // Has an effect once a list is horizontal: there it centres the cells in the height, which
    // AHorizontalListScrollsAlongXOnly checks.
    list->setGravity(ListView::Gravity::CENTER_VERTICAL);
    list->setBounceEnabled(true);
    list->setScrollBarPositionFromCorner(Vec2(5.f, 5.f));
    // With no bar, tests that count draw calls see the rows alone. The scroll bar test sets a
    // width itself.
    list->setScrollBarWidth(0.f);
    list->addEventListener([this](Ref*, Ev e) {
      events.push_back(e);
      // Read inside the callback, so a position that lasts for one event is caught even if the
      // content has moved on by the time the test looks.
      if (e == Ev::SCROLLING) lowestY = std::min(lowestY, y());
    });
    scene->addChild(list);
  }

  // Names continue from the rows already in the list, so on a fresh list "row7" is the row at
  // index 7. The closing refreshView() lays the rows out before a test reads sizes or positions.
  void addRows(int n, bool withButtons = false) {
    for (int i = 0; i < n; ++i) {
      auto* row = Layout::create();
      row->setContentSize(Size(kListW, kRow));
      row->setName("row" + std::to_string(list->getItems().size()));
      if (withButtons) {
        auto* button = Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(200.f, 80.f));
        button->setPosition(428.f, 60.f);
        button->setName("button");
        row->addChild(button);
      }
      list->pushBackCustomItem(row);
    }
    list->refreshView();
  }

  // The container's bottom edge relative to the view's. 0 shows the end of the list, and showing
  // earlier rows takes it below 0.
  float y() const { return list->getInnerContainerPosition().y; }
  // The y at which the container's top edge meets the view's. For 45 rows that is 632 - 5400 =
  // -4768. It follows the current container size, so it changes when rows are added or removed.
  float topY() const { return kListH - list->getInnerContainerSize().height; }
  // Counts since the last events.clear(), or since SetUp() if the test never clears.
  size_t count(Ev e) const { return size_t(std::count(events.begin(), events.end(), e)); }

  ListView* list = nullptr;
  std::vector<Ev> events;
  // Still 1e9 means that no SCROLLING event has come, which WithoutBounceTheContentStopsAtTheEdge
  // relies on.
  float lowestY = 1e9f;
};

TEST_F(ListViewTest, ScrollToTopArrivesInTheFrameItsTimeIsUp) {
  addRows(45);
  ASSERT_FLOAT_EQ(list->getInnerContainerSize().height, 45 * kRow);
  struct Case {
    bool attenuated;
    float fractionAtHalfTime;  // of the way covered after 0.5 s
  };
  // 0.875 is 1 - 0.5³, the value of a cubic ease-out at half time. From 0 to -4768 the even scroll
  // is at -2384 after 30 frames, the attenuated one at -4172.
  for (const Case& c : {Case{false, 0.5f}, Case{true, 0.875f}}) {
    SCOPED_TRACE(c.attenuated ? "attenuated" : "even speed");
    list->jumpToBottom();
    ASSERT_FLOAT_EQ(y(), 0.f);
    // Drops whatever jumpToBottom() reported, so the counts below belong to the timed scroll
    // alone.
    events.clear();
    list->scrollToTop(1.0f, c.attenuated);
    frames(30);
    EXPECT_NEAR(y(), topY() * c.fractionAtHalfTime, 1.f);
    // 59 of the 60 frames have now run. The content must still be short of the top, which rules
    // out arriving a frame early.
    frames(29);
    EXPECT_GT(y(), topY());
    EXPECT_EQ(count(Ev::SCROLL_TO_TOP), 0u);
    frames(1);
    EXPECT_FLOAT_EQ(y(), topY());
    EXPECT_EQ(count(Ev::SCROLL_TO_TOP), 1u);
    // One event for each of the 60 frames, the arriving one included.
    EXPECT_EQ(count(Ev::SCROLLING), 60u);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], Ev::AUTOSCROLL_ENDED);
    EXPECT_EQ(events.back(), Ev::SCROLLING_ENDED);
    // A finished scroll must fall silent: 30 more frames may add no event.
    const size_t before = events.size();
    frames(30);
    EXPECT_EQ(events.size(), before);
    EXPECT_FALSE(list->isAutoScrolling());
  }
}

TEST_F(ListViewTest, PullPastTheTopSpringsBackAfterRelease) {
  addRows(45);
  list->jumpToTop();
  const float top = topY();
  const Vec2 from = kListOrigin + Vec2(100.f, 500.f);
  // The finger goes from y 519 down to 219, so it stays within the list for the whole pull.
  down(from);
  slide(from, from - Vec2(0.f, 300.f), 20);
  // Past the edge the content follows at half the finger's speed, well over one row here.
  EXPECT_NEAR(y(), top - 0.5f * (300.f - 15.f), 0.5f);
  EXPECT_LT(lowestY, top - kRow);
  EXPECT_EQ(count(Ev::SCROLLING_BEGAN), 1u);
  // Pulling past the edge is not yet a bounce; the event comes once the finger is up.
  EXPECT_EQ(count(Ev::BOUNCE_TOP), 0u);

  up(from - Vec2(0.f, 300.f));
  frames(1);
  EXPECT_EQ(count(Ev::BOUNCE_TOP), 1u);
  // Twelve frames after the release, 0.2 s, the content must still be more than one unit away from
  // the top.
  frames(11);
  EXPECT_LT(y(), top - 1.f) << "a spring, not a jump";
  frames(60);
  EXPECT_FLOAT_EQ(y(), top);
  EXPECT_FALSE(list->isAutoScrolling());
  EXPECT_EQ(count(Ev::BOUNCE_TOP), 1u);
  EXPECT_EQ(events.back(), Ev::SCROLLING_ENDED);
}

// The pull-to-refresh case: a pull of more than a row inserts a loading row at the top while
// the finger is still down; the content keeps following the finger from where the insertion
// left it, and the release shows the loading row at the top.
TEST_F(ListViewTest, ARowInsertedAtTheTopDuringAPullDoesNotUpsetTheDrag) {
  addRows(30);
  list->jumpToTop();
  // Taken before the insertion, since topY() moves by a row with it: 632 - 3600 = -2968 with 30
  // rows, -3088 with 31.
  const float topWithoutLoadingRow = topY();
  Layout* loading = nullptr;
  std::vector<float> pulled;  // how far past the current top, at every move
  list->addEventListener([&](Ref*, Ev e) {
    if (e != Ev::SCROLLING) return;
    // The check on loading keeps this to one insertion. Afterwards y() is a further row lower and
    // still under the threshold, so each later move would otherwise add another row.
    if (y() < topWithoutLoadingRow - kRow && !loading) {
      loading = Layout::create();
      loading->setContentSize(Size(kListW, kRow));
      list->insertCustomItem(loading, 0);
    }
    // Recorded after a possible insertion, against the new top. Were the container not shifted by
    // the new row's height, this value would jump by 120 at that move.
    pulled.push_back(topY() - y());
  });
  const Vec2 from = kListOrigin + Vec2(100.f, 500.f);
  down(from);
  slide(from, from - Vec2(0.f, 300.f), 20);
  ASSERT_NE(loading, nullptr);
  ASSERT_EQ(list->getItem(0), loading);
  // Inserting keeps the container's top edge in place, so the pull past the new top stays as
  // deep, and each later move adds half the finger's 15.
  ASSERT_EQ(pulled.size(), 19u);
  for (size_t i = 1; i < pulled.size(); ++i) EXPECT_NEAR(pulled[i] - pulled[i - 1], 7.5f, 0.01f);
  up(from - Vec2(0.f, 300.f));
  frames(90);
  EXPECT_FLOAT_EQ(y(), topY());
  EXPECT_FLOAT_EQ(y(), topWithoutLoadingRow - kRow);
  // The new row lies at the top of a container 3720 high, so its bottom edge is at 3600.
  EXPECT_FLOAT_EQ(loading->getPositionY(), 31 * kRow - kRow);
}

TEST_F(ListViewTest, WithoutBounceTheContentStopsAtTheEdge) {
  addRows(45);
  list->setBounceEnabled(false);
  list->jumpToTop();
  const Vec2 from = kListOrigin + Vec2(100.f, 500.f);
  drag(from, from - Vec2(0.f, 300.f), 20);
  // lowestY keeps its starting value, so the pull reported no scrolling at all, not merely a small
  // movement.
  EXPECT_FLOAT_EQ(lowestY, 1e9f) << "nothing to move at the top";
  frames(60);
  EXPECT_FLOAT_EQ(y(), topY());
}

TEST_F(ListViewTest, AFlingKeepsGoingAndSlowsDown) {
  addRows(45);
  list->jumpToTop();
  const Vec2 from = kListOrigin + Vec2(100.f, 150.f);
  // Six moves of 50 each make a quick swipe. Moving the finger up shows later rows, so y() rises
  // from the top position.
  drag(from, from + Vec2(0.f, 300.f), 6);
  const float released = y();
  std::vector<float> steps;
  float last = released;
  // Three seconds of single frames, keeping the distance covered in each, so that slowing down
  // shows as shrinking steps.
  for (int i = 0; i < 180; ++i) {
    frames(1);
    steps.push_back(y() - last);
    last = y();
  }
  EXPECT_GT(y() - released, 300.f);
  EXPECT_GT(steps[0], 0.f);
  EXPECT_GT(steps[0], steps[10]);
  EXPECT_GT(steps[10], steps[30]);
  EXPECT_FLOAT_EQ(steps.back(), 0.f);
  EXPECT_EQ(events.back(), Ev::SCROLLING_ENDED);
}

TEST_F(ListViewTest, RemovingRowsFromTheEndKeepsTheRest) {
  addRows(45);
  list->jumpToTop();
  for (int i = 0; i < 4; ++i) list->removeLastItem();
  // Four removals leave 41 rows, so index 40 is the last one and rows 0 to 39 remain.
  list->removeItem(40);
  list->removeItem(99);  // out of range: nothing
  list->refreshView();

  auto expectRowsFromTop = [this](size_t n) {
    ASSERT_EQ(list->getItems().size(), n);
    // The container is never lower than the view. Three rows need 360 but get 632, and they hang
    // from its top at 512, 392 and 272.
    const float height = std::max(n * kRow, kListH);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, height);
    for (size_t i = 0; i < n; ++i) {
      Widget* item = list->getItem(ssize_t(i));
      EXPECT_EQ(item->getName(), "row" + std::to_string(i));
      EXPECT_EQ(list->getIndex(item), ssize_t(i));
      EXPECT_FLOAT_EQ(item->getPositionX(), 0.f);
      EXPECT_FLOAT_EQ(item->getPositionY(), height - kRow * float(i + 1)) << "row " << i;
    }
    EXPECT_FLOAT_EQ(y(), topY()) << "still showing the top";
  };
  expectRowsFromTop(40);

  while (list->getItems().size() > 3) list->removeLastItem();
  list->refreshView();
  expectRowsFromTop(3);

  auto* loading = Layout::create();
  loading->setContentSize(Size(kListW, kRow));
  loading->setName("LoadingItem");
  list->insertCustomItem(loading, 0);
  EXPECT_EQ(list->getItem(0), loading);
  // Four rows still fit in 632, so the container keeps its height and the old first row moves down
  // to 392. No refreshView() comes between the insertion and these checks.
  EXPECT_FLOAT_EQ(loading->getPositionY(), kListH - kRow);
  EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), kListH - 2 * kRow);
  list->removeItem(0);
  expectRowsFromTop(3);
}

TEST_F(ListViewTest, TheContainerGoesWhereItIsPutAndStaysThere) {
  addRows(45);
  events.clear();
  list->setInnerContainerPosition(Vec2(0.f, -1000.f));
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0.f, -1000.f));
  // Past the bottom edge too: only a released finger makes it spring back.
  list->setInnerContainerPosition(Vec2(0.f, 200.f));
  frames(60);
  EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0.f, 200.f));
  // The whole log is compared, so placing the content may report neither scrolling nor a bounce,
  // also during the 60 frames that follow.
  EXPECT_EQ(events, (std::vector<Ev>{Ev::CONTAINER_MOVED, Ev::CONTAINER_MOVED}));
}

TEST_F(ListViewTest, DraggingOnARowButtonScrollsTheListAndCancelsTheButton) {
  addRows(45, true);
  list->jumpToTop();
  auto* button = list->getItem(0)->getChildByName<Button*>("button");
  ASSERT_NE(button, nullptr);
  std::vector<Widget::TouchEventType> seen;
  int clicks = 0;
  button->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { seen.push_back(t); });
  button->addClickEventListener([&](Ref*) { ++clicks; });
  // The centre of the 200 by 80 button.
  const Vec2 onButton = button->convertToWorldSpace(Vec2(100.f, 40.f));

  tap(onButton);
  EXPECT_EQ(seen, (std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN,
                                                       Widget::TouchEventType::ENDED}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(y(), topY());

  seen.clear();
  drag(onButton, onButton + Vec2(0.f, 200.f), 10);
  EXPECT_EQ(seen, (std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN,
                                                       Widget::TouchEventType::CANCELED}));
  // Still the one click from the tap; the drag must not add a second.
  EXPECT_EQ(clicks, 1);
  // Ten moves of 20, of which the first scrolls nothing, leave 180. Inside the edges the content
  // follows the finger at full speed.
  EXPECT_NEAR(y(), topY() + 180.f, 0.5f);
  EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ListViewTest, WithTouchesOffDragsMoveNothing) {
  addRows(45, true);
  list->jumpToTop();
  list->setTouchEnabled(false);
  auto* button = list->getItem(0)->getChildByName<Button*>("button");
  const Vec2 onRow = list->getItem(0)->convertToWorldSpace(Vec2(50.f, 60.f));
  const Vec2 onButton = button->convertToWorldSpace(Vec2(100.f, 40.f));
  // Both directions from both starting points, so a touch that begins on a button cannot reach the
  // list by way of its child either.
  for (const Vec2& from : {onRow, onButton}) {
    drag(from, from + Vec2(0.f, 200.f), 10);
    drag(from, from - Vec2(0.f, 200.f), 10);
  }
  frames(60);
  EXPECT_FLOAT_EQ(y(), topY());
  EXPECT_EQ(count(Ev::SCROLLING), 0u);

  // The programme still scrolls it.
  list->scrollToBottom(0.5f, true);
  frames(30);
  EXPECT_FLOAT_EQ(y(), 0.f);
}

// Records what reaches the backend.
class RecordingRenderer : public Renderer {
 public:
  void beginFrame(const Color4B&) override {}
  void endFrame() override {}
  void drawTriangles(Texture2D*, const Vertex* v, size_t n, const int*, size_t,
                     BlendMode) override {
    // Adds up over frames until a test resets it. The bounds start inverted, so the first vertex
    // sets all four.
    ++calls;
    for (size_t i = 0; i < n; ++i) {
      minX = std::min(minX, v[i].x);
      maxX = std::max(maxX, v[i].x);
      minY = std::min(minY, v[i].y);
      maxY = std::max(maxY, v[i].y);
    }
  }
  void releaseTextureHandle(Texture2D*, void*) override {}

  int calls = 0;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

TEST_F(ListViewTest, OnlyRowsInViewAreDrawnAndThoseAreClippedToIt) {
  addRows(45);
  for (Widget* row : list->getItems())
    static_cast<Layout*>(row)->setBackGroundColor(Color3B(200, 10, 10));
  list->jumpToTop();
  RecordingRenderer renderer;
  director->setRenderer(&renderer);
  frames(1);
  // Rows 0–5 reach into the 632-high view; row 5 only partly.
  EXPECT_EQ(renderer.calls, 6);
  EXPECT_GE(renderer.minX, kListOrigin.x - 1e-3f);
  EXPECT_LE(renderer.maxX, kListOrigin.x + kListW + 1e-3f);
  // Unclipped, the sixth row would reach 88 units below the view. Equality also shows that the
  // rows fill the view right to its edges.
  EXPECT_FLOAT_EQ(renderer.minY, kListOrigin.y);
  EXPECT_FLOAT_EQ(renderer.maxY, kListOrigin.y + kListH);
}

}  // namespace

namespace {

TEST_F(ListViewTest, TheScrollBarShowsWhileScrollingAndHidesAfterwards) {
  addRows(45);
  list->jumpToTop();
  list->setScrollBarWidth(6.f);
  RecordingRenderer renderer;
  director->setRenderer(&renderer);
  // What each frame would draw, also the frames that change nothing.
  director->setDrawUnchangedFrames(true);
  // Each call runs a frame itself, so it counts towards the timing below.
  auto drawsNow = [&] {
    renderer.calls = 0;
    frames(1);
    return renderer.calls;
  };
  // Measured rather than assumed. The rows get no background colour here, and the bar is then
  // expected to add exactly one call.
  const int rowsOnly = drawsNow();
  // The scroll lasts 30 frames. The three checks fall on frame 11 while it moves, frame 32 just
  // after it stops, and frame 63 about half a second later.
  list->scrollToPercentVertical(50.f, 0.5f, false);
  frames(10);
  EXPECT_EQ(drawsNow(), rowsOnly + 1) << "moving: the bar shows";
  frames(20);
  EXPECT_EQ(drawsNow(), rowsOnly + 1) << "just stopped";
  frames(30);
  EXPECT_EQ(drawsNow(), rowsOnly) << "faded out";

  list->setScrollBarWidth(0.f);  // as the game's lists ask: no bar at all
  list->scrollToTop(0.5f, false);
  frames(10);
  // Again frame 11 of a half-second scroll, where the bar did show earlier.
  EXPECT_EQ(drawsNow(), rowsOnly);
  director->setDrawUnchangedFrames(false);
}

TEST_F(ListViewTest, AHorizontalListScrollsAlongXOnly) {
  list->setDirection(ScrollView::Direction::HORIZONTAL);
  for (int i = 0; i < 10; ++i) {
    auto* cell = Layout::create();
    cell->setContentSize(Size(200.f, 300.f));
    list->pushBackCustomItem(cell);
  }
  EXPECT_EQ(list->getInnerContainerSize(), Size(2000.f, kListH));
  EXPECT_FLOAT_EQ(list->getItem(1)->getPositionX(), 200.f);
  // 166, from the vertical centring chosen in SetUp().
  EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), (kListH - 300.f) / 2.f);
  const Vec2 from = kListOrigin + Vec2(400.f, 300.f);
  down(from);
  slide(from, from + Vec2(-212.f, 100.f), 4);
  // Four moves of (-53, 25), the first of which scrolls nothing, leave -159 along x. The finger's
  // 100 upwards must not move y.
  EXPECT_NEAR(list->getInnerContainerPosition().x, -159.f, 0.01f);
  EXPECT_FLOAT_EQ(y(), 0.f);
  up(from + Vec2(-212.f, 100.f));
}

}  // namespace
