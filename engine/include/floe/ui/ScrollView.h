#pragma once
// A clipped view onto a larger inner container that the finger drags around.
//
// Geometry: the inner container (a Layout, anchor bottom-left) is at least as large as the
// view on each axis; its position is its bottom-left corner in the view's space. Vertically,
// y = view height − container height shows the top of the content and y = 0 its bottom; below
// the first value the content is pulled down past its top, above 0 pushed up past its bottom.
// Resizing the container keeps its top-left corner where it is on screen.
//
// Touch: a touch on the view, or on a child widget inside it (propagated to the view), drags
// the content once it has moved more than a small threshold along a scrolling axis; at that
// moment the child's touch is canceled. With bounce on, the content follows the finger past an
// edge at half speed and springs back (critically damped) when released; with inertia on, a
// fling keeps moving and slows down. All motion runs on the Director's clock.
//
// Events to the listener, as they happen:
//   SCROLLING_BEGAN   a drag starts moving the content
//   SCROLLING         the content moved by a drag, inertia, a spring back or a scrollTo*
//   SCROLL_TO_TOP / _BOTTOM / _LEFT / _RIGHT   such motion arrives at that edge
//   BOUNCE_TOP / _BOTTOM / _LEFT / _RIGHT      a spring back from past that edge starts
//   AUTOSCROLL_ENDED  inertia, spring back or a scrollTo* has come to rest
//   SCROLLING_ENDED   all motion has stopped (after the finger let go)
//   CONTAINER_MOVED   the content was placed directly (jumpTo*, setInnerContainerPosition)
// Direct placement does not clamp, and sends no SCROLLING: pull-to-refresh logic that reacts
// to SCROLLING reacts to the player only.
#include <functional>

#include "floe/base/RefPtr.h"
#include "floe/core/SceneChanges.h"
#include "floe/events/Touch.h"
#include "floe/ui/Layout.h"

namespace floe {
namespace ui {

class ScrollInnerContainer;

class ScrollView : public Layout {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType {
    SCROLL_TO_TOP,
    SCROLL_TO_BOTTOM,
    SCROLL_TO_LEFT,
    SCROLL_TO_RIGHT,
    SCROLLING,
    BOUNCE_TOP,
    BOUNCE_BOTTOM,
    BOUNCE_LEFT,
    BOUNCE_RIGHT,
    CONTAINER_MOVED,
    SCROLLING_BEGAN,
    SCROLLING_ENDED,
    AUTOSCROLL_ENDED,
  };
  using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

  // A drag starts after the finger has moved this far (design units) along a scroll axis.
  static constexpr float kDragThreshold = 12.f;

  static ScrollView* create();
  ScrollView();
  ~ScrollView() override;
  bool init() override;

  virtual void setDirection(Direction direction);
  Direction getDirection() const { return direction_; }

  // --- Inner container --------------------------------------------------------------------
  Layout* getInnerContainer() const;
  // Grown to the view's size where smaller.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const;
  void setInnerContainerPosition(const Vec2& position);
  const Vec2& getInnerContainerPosition() const;

  // Children go into the inner container (getChildren() still lists the view's own).
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  // --- Behaviour ----------------------------------------------------------------------------
  void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
  bool isBounceEnabled() const { return bounceEnabled_; }
  void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
  bool isInertiaScrollEnabled() const { return inertiaEnabled_; }

  // Off: the view takes no drags (child widgets still take their own touches).
  void setTouchEnabled(bool enabled) override;

  // --- Moving the content -----------------------------------------------------------------
  // Percent 0 is the top (left), 100 the bottom (right).
  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  // Moves there over `seconds`; attenuated: decelerating towards the end, else at an even
  // speed. Reaches the target in the frame in which the time has passed. A touch on the view
  // stops it.
  void scrollToTop(float seconds, bool attenuated);
  void scrollToBottom(float seconds, bool attenuated);
  void scrollToLeft(float seconds, bool attenuated);
  void scrollToRight(float seconds, bool attenuated);
  void scrollToPercentVertical(float percent, float seconds, bool attenuated);
  void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
  // Ends any scrollTo*, inertia or spring back where the content stands.
  void stopAutoScroll();
  // A scrollTo*, inertia or spring back is running.
  bool isAutoScrolling() const { return motion_ != Motion::NONE; }
  // A finger is dragging the content.
  bool isDragging() const { return dragging_; }
  // 0 at the top (left) … 100 at the bottom (right); 0 when the content does not scroll.
  float getScrolledPercentVertical() const;
  float getScrolledPercentHorizontal() const;

  // Replaces the listener.
  void addEventListener(const ccScrollViewCallback& callback) { scrollCallback_ = callback; }

  // --- Scroll bars --------------------------------------------------------------------------
  void setScrollBarEnabled(bool enabled) {
    if (!(scrollBarEnabled_ == enabled)) SceneChanges::mark();
    scrollBarEnabled_ = enabled;
  }
  bool isScrollBarEnabled() const { return scrollBarEnabled_; }
  // Offset of the bars from the bottom-right corner: x from the right edge (vertical bar),
  // y from the bottom edge (horizontal bar); the other value is kept off both ends.
  void setScrollBarPositionFromCorner(const Vec2& offset) {
    if (!(scrollBarCorner_ == offset)) SceneChanges::mark();
    scrollBarCorner_ = offset;
  }
  const Vec2& getScrollBarPositionFromCorner() const { return scrollBarCorner_; }
  // 0 draws nothing.
  void setScrollBarWidth(float width) {
    if (!(scrollBarWidth_ == width)) SceneChanges::mark();
    scrollBarWidth_ = width;
  }
  float getScrollBarWidth() const { return scrollBarWidth_; }
  void setScrollBarColor(const Color3B& color) {
    if (!(scrollBarColor_ == color)) SceneChanges::mark();
    scrollBarColor_ = color;
  }
  const Color3B& getScrollBarColor() const { return scrollBarColor_; }
  void setScrollBarOpacity(uint8_t opacity) {
    if (!(scrollBarOpacity_ == opacity)) SceneChanges::mark();
    scrollBarOpacity_ = opacity;
  }
  uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }
  // Auto-hide: the bars show while the content moves and fade out `seconds` after it stops.
  void setScrollBarAutoHideEnabled(bool enabled) {
    if (!(scrollBarAutoHide_ == enabled)) SceneChanges::mark();
    scrollBarAutoHide_ = enabled;
  }
  bool isScrollBarAutoHideEnabled() const { return scrollBarAutoHide_; }
  void setScrollBarAutoHideTime(float seconds) {
    if (!(scrollBarAutoHideTime_ == seconds)) SceneChanges::mark();
    scrollBarAutoHideTime_ = seconds;
  }

  // --- Node / Widget ------------------------------------------------------------------------
  void setContentSize(const Size& size) override;
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;
  void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
  void update(float dt) override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
  void onEnter() override;
  void onExit() override;
  const char* getTypeName() const override { return "ScrollView"; }

 protected:
  // Hooks for lists: a touch on the view began at `worldPoint`; it ended (tapped: it never
  // became a drag and was not cancelled).
  virtual void onTouchTrackBegan(const Vec2& worldPoint) { (void)worldPoint; }
  virtual void onTouchTrackEnded(bool tapped) { (void)tapped; }

  void emit(EventType type);

 private:
  enum class Motion { NONE, AUTO, FREE };
  struct Sample {
    double time;
    Vec2 location;
  };

  bool axisOn(int axis) const;
  Vec2 minPosition() const;  // container position that shows the top / right edge
  Vec2 maxPosition() const;  // (0, 0): the bottom / left edge
  // Content past an edge: negative past the top (right), positive past the bottom (left).
  float overscroll(int axis, const Vec2& p) const;
  Vec2 rubberBand(const Vec2& raw) const;
  Vec2 unRubberBand(const Vec2& p) const;
  // `d` without its components on axes that do not scroll.
  Vec2 alongAxes(const Vec2& d) const;

  // Moves as the player sees it: SCROLLING and edge arrivals.
  void moveContainer(const Vec2& p);
  // Places without scroll events.
  void placeContainer(const Vec2& p);
  void refreshEdgeState(bool report);

  void beginTrack(Touch* touch);
  void moveTrack(Touch* touch);
  void endTrack(Touch* touch, bool cancelled);
  void clearTrack();
  Vec2 releaseVelocity() const;
  void startFreeMotion(const Vec2& velocity);
  void stepFree(float dt);
  void startAutoScroll(const Vec2& percent, bool moveX, bool moveY, float seconds,
                       bool attenuated);
  Vec2 autoTarget() const;
  void stepAuto(float dt);
  void finishMotion();
  void drawScrollBars(Renderer* renderer, const AffineTransform& world);

  ScrollInnerContainer* inner_ = nullptr;
  Direction direction_ = Direction::VERTICAL;
  bool bounceEnabled_ = false;
  bool inertiaEnabled_ = true;
  ccScrollViewCallback scrollCallback_;

  // The finger.
  RefPtr<Touch> touch_;          // while tracked
  RefPtr<Widget> touchedChild_;  // the child whose touch propagated here
  bool dragging_ = false;
  bool caught_ = false;  // the touch stopped content that was moving
  Vec2 touchStart_;
  Vec2 lastLocation_;
  Vec2 dragOriginTouch_;
  Vec2 dragOriginRaw_;
  static constexpr int kSamples = 16;
  Sample samples_[kSamples];
  int sampleCount_ = 0;
  int sampleNext_ = 0;

  // Motion without a finger.
  Motion motion_ = Motion::NONE;
  Vec2 velocity_;
  bool springing_[2] = {false, false};
  Vec2 autoStart_;
  Vec2 autoPercent_;
  bool autoMove_[2] = {false, false};
  double autoElapsed_ = 0.0;
  float autoDuration_ = 0.f;
  bool autoAttenuated_ = false;

  // Edge arrival state per axis: at the low (top / right) and high (bottom / left) edge.
  bool atLow_[2] = {true, true};
  bool atHigh_[2] = {true, true};

  bool scrollBarEnabled_ = true;
  Vec2 scrollBarCorner_{10.f, 10.f};
  float scrollBarWidth_ = 6.f;
  Color3B scrollBarColor_{52, 65, 87};
  uint8_t scrollBarOpacity_ = 100;
  bool scrollBarAutoHide_ = true;
  float scrollBarAutoHideTime_ = 0.2f;
  float scrollBarIdle_ = 1e9f;  // seconds since the content last moved
};

}  // namespace ui
}  // namespace floe
