/*
 * Scrolls an inner container under a clipped view, by finger, by timed scroll, or by inertia with
 * a spring at the edges. A touch runs through beginTrack(), moveTrack() and endTrack(), whose
 * release may start free motion; update() then steps the free or timed motion, with motion_
 * telling which one is active. Steps and drags move the content through moveContainer(), which
 * reports events, while jumps and resizes use placeContainer(), which keeps the edge flags current
 * in silence. Callbacks can run in the middle of this, so state is settled before they are called
 * and motion_ is checked again after several of them.
 */
#include "floe/ui/ScrollView.h"
#include "floe/core/SceneChanges.h"

#include <algorithm>
#include <cmath>

#include "floe/core/Director.h"
#include "floe/events/Touch.h"
#include "floe/render/Renderer.h"

namespace floe {
namespace ui {
namespace {

// Slack for calling the content at an edge, so that float rounding does not hide the arrival.
constexpr float kEdgeEpsilon = 0.01f;
// Past an edge the content moves this much per unit the finger moves.
constexpr float kOverscrollFactor = 0.5f;
// The release velocity is measured over the finger's last moves within this time.
constexpr double kVelocityWindow = 0.1;
// In units per second; releaseVelocity() shortens faster flings to this but keeps their direction.
constexpr float kMaxFlingSpeed = 6000.f;
// Slower releases stop where they are.
constexpr float kMinFlingSpeed = 60.f;
// Inertia speed falls by a factor e every this many seconds.
constexpr float kFrictionTime = 0.325f;
// Exponential decay never reaches zero by itself, so an axis slower than this is stopped.
constexpr float kStopSpeed = 15.f;
// Critically damped spring back: about 0.6 s from a pull of 150 units.
constexpr float kSpringOmega = 14.f;
// The spring ends only when both the distance and the speed are below their limits; distance alone
// would also stop content that passes the edge at speed.
constexpr float kSettleDistance = 0.5f;
constexpr float kSettleSpeed = 10.f;
constexpr float kScrollBarFadeTime = 0.2f;

float get(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float& get(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// The content layer. Children whose box lies wholly outside the view are not visited.
class ScrollInnerContainer : public Layout {
 public:
  static ScrollInnerContainer* create() { return createAutoreleased<ScrollInnerContainer>(); }

  // The rectangle is in world space and goes stale when the view moves, so ScrollView::visit()
  // sets it anew before each visit.
  void setCulling(bool on, const Rect& worldRect) {
    cull_ = on;
    cullRect_ = worldRect;
  }

  void visit(Renderer* renderer, const AffineTransform& parentTransform) override {
    if (!visible_) return;
    if (!cull_) {
      Layout::visit(renderer, parentTransform);
      return;
    }
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The loop below stops at the first child whose z is not negative, so the children must be in
    // order. Negative ones are drawn under this layer's own background, the rest over it.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i)
      visitChild(children_[i], renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i) visitChild(children_[i], renderer, world);
  }

 private:
  void visitChild(Node* child, Renderer* renderer, const AffineTransform& world) {
    const Size& s = child->getContentSize();
    // A child without a size gives no box to test, though its own children may be visible, so it
    // is visited regardless.
    if (s.width > 0.f && s.height > 0.f) {
      const Rect box =
          world.concat(child->getNodeToParentTransform()).apply(Rect(0.f, 0.f, s.width, s.height));
      if (!box.intersectsRect(cullRect_)) return;
    }
    child->visit(renderer, world);
  }

  bool cull_ = false;
  Rect cullRect_;
};

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() { clearTrack(); }

bool ScrollView::init() {
  if (!Layout::init()) return false;
  setClippingEnabled(true);
  inner_ = ScrollInnerContainer::create();
  if (!inner_) return false;
  inner_->setContentSize(contentSize_);
  // Node's version is called by name because this class's addChild() forwards to inner_, which
  // would add the container to itself.
  Node::addChild(inner_, 0);
  setTouchEnabled(true);
  return true;
}

void ScrollView::setDirection(Direction direction) {
  direction_ = direction;
  // Axes that no longer scroll go back to their start.
  Vec2 p = inner_->getPosition();
  if (!axisOn(0)) p.x = 0.f;
  // The vertical start is the top of the content, which is the lowest y: with a view 100 high and
  // content 300 high, y = -200 puts the content's top at 100, level with the view's.
  if (!axisOn(1)) p.y = get(minPosition(), 1);
  placeContainer(p);
}

bool ScrollView::axisOn(int axis) const {
  switch (direction_) {
    case Direction::NONE: return false;
    case Direction::VERTICAL: return axis == 1;
    case Direction::HORIZONTAL: return axis == 0;
    case Direction::BOTH: return true;
  }
  return false;
}

// --- Inner container -------------------------------------------------------------------

Layout* ScrollView::getInnerContainer() const { return inner_; }

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::setInnerContainerSize(const Size& size) {
  // Content is never smaller than the view, which keeps minPosition() from rising above 0.
  const Size s(std::max(size.width, contentSize_.width), std::max(size.height, contentSize_.height));
  const Size old = inner_->getContentSize();
  Vec2 p = inner_->getPosition();
  // Growing from 300 to 400 at y = -200 gives y = -300, so the top is at 100 before and after.
  p.y += old.height - s.height;  // the top edge stays put
  inner_->setContentSize(s);
  placeContainer(p);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
  const RefPtr<ScrollView> hold(this);  // a callback may drop the last other reference
  placeContainer(position);
  emit(EventType::CONTAINER_MOVED);
}

void ScrollView::setContentSize(const Size& size) {
  const float oldHeight = contentSize_.height;
  Layout::setContentSize(size);
  if (!inner_) return;  // during init
  Vec2 p = inner_->getPosition();
  // A view growing from 100 to 150 moves content at y = -200 to -150. The call below then applies
  // the minimum size for the new view and refreshes the edge flags.
  p.y += size.height - oldHeight;  // the content's top stays at the view's top
  inner_->setPosition(p);
  setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int z) { inner_->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) {
  inner_->addChild(child, z, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  // The container itself can't be removed this way, as the other methods use inner_ without a
  // check.
  if (!child || child == inner_) return;
  if (child->getParent() == inner_) {
    inner_->removeChild(child, cleanup);
  } else {
    Layout::removeChild(child, cleanup);
  }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
  inner_->removeAllChildrenWithCleanup(cleanup);
}

// --- Geometry --------------------------------------------------------------------------

Vec2 ScrollView::minPosition() const {
  // The lowest position, where the top and right edges of content and view meet: view 100 and
  // content 300 give -200. At maxPosition(), zero, the bottom and left edges meet.
  const Size& c = inner_->getContentSize();
  return Vec2(contentSize_.width - c.width, contentSize_.height - c.height);
}

Vec2 ScrollView::maxPosition() const { return Vec2(); }

// Signed distance past the range: negative beyond the top or right end of the content, positive
// beyond the bottom or left, 0 inside.
float ScrollView::overscroll(int axis, const Vec2& p) const {
  const float v = get(p, axis);
  const float lo = get(minPosition(), axis);
  const float hi = get(maxPosition(), axis);
  if (v < lo) return v - lo;
  if (v > hi) return v - hi;
  return 0.f;
}

// Turns the position the finger asks for into the one shown. With a range of -200 to 0, a raw 40
// is shown at 20 and a raw -260 at -230; without bounce both are clamped to the range.
Vec2 ScrollView::rubberBand(const Vec2& raw) const {
  Vec2 p = raw;
  const Vec2 lo = minPosition(), hi = maxPosition();
  for (int axis = 0; axis < 2; ++axis) {
    if (!axisOn(axis)) continue;
    float& v = get(p, axis);
    const float l = get(lo, axis), h = get(hi, axis);
    if (!bounceEnabled_) {
      v = std::min(std::max(v, l), h);
    } else if (v < l) {
      v = l + (v - l) * kOverscrollFactor;
    } else if (v > h) {
      v = h + (v - h) * kOverscrollFactor;
    }
  }
  return p;
}

// Inverse of rubberBand(): 20 past an edge goes back to a raw 40. A drag that catches stretched
// content needs this, or its first move would halve the stretch again and make the content jump.
// Without bounce there is no stretch to undo.
Vec2 ScrollView::unRubberBand(const Vec2& pos) const {
  Vec2 p = pos;
  if (!bounceEnabled_) return p;
  const Vec2 lo = minPosition(), hi = maxPosition();
  for (int axis = 0; axis < 2; ++axis) {
    if (!axisOn(axis)) continue;
    float& v = get(p, axis);
    const float l = get(lo, axis), h = get(hi, axis);
    if (v < l) {
      v = l + (v - l) / kOverscrollFactor;
    } else if (v > h) {
      v = h + (v - h) / kOverscrollFactor;
    }
  }
  return p;
}

Vec2 ScrollView::alongAxes(const Vec2& d) const {
  return Vec2(axisOn(0) ? d.x : 0.f, axisOn(1) ? d.y : 0.f);
}

// --- Moving ----------------------------------------------------------------------------

void ScrollView::emit(EventType type) {
  if (!scrollCallback_) return;
  auto callback = scrollCallback_;  // the callback may replace itself
  callback(this, type);
}

void ScrollView::moveContainer(const Vec2& p) {
  // An unchanged position sends no events and does not wake the scroll bars.
  if (p == inner_->getPosition()) return;
  inner_->setPosition(p);
  scrollBarIdle_ = 0.f;
  emit(EventType::SCROLLING);
  refreshEdgeState(true);
}

// Takes the position as given, without clamping. Updating the flags here keeps the next
// moveContainer() from reporting an edge the content was already placed at.
void ScrollView::placeContainer(const Vec2& p) {
  inner_->setPosition(p);
  refreshEdgeState(false);
}

void ScrollView::refreshEdgeState(bool report) {
  const Vec2 p = inner_->getPosition();
  const Vec2 lo = minPosition(), hi = maxPosition();
  for (int axis = 0; axis < 2; ++axis) {
    if (!axisOn(axis)) continue;
    const bool low = get(p, axis) <= get(lo, axis) + kEdgeEpsilon;
    const bool high = get(p, axis) >= get(hi, axis) - kEdgeEpsilon;
    // An edge is reported only on arrival, not while the content rests there. Both flags are
    // stored before any event of that axis goes out, so a callback that moves the content works
    // with current ones. Content that just fits the view is at both edges at once.
    const bool newLow = low && !atLow_[axis];
    const bool newHigh = high && !atHigh_[axis];
    atLow_[axis] = low;
    atHigh_[axis] = high;
    if (!report) continue;
    // The low end of y shows the content's top, and the low end of x its right side.
    if (newLow) emit(axis == 1 ? EventType::SCROLL_TO_TOP : EventType::SCROLL_TO_RIGHT);
    if (newHigh) emit(axis == 1 ? EventType::SCROLL_TO_BOTTOM : EventType::SCROLL_TO_LEFT);
  }
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0.f); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100.f); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0.f); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100.f); }

void ScrollView::jumpToPercentVertical(float percent) {
  const RefPtr<ScrollView> hold(this);
  // A motion left running would pull the content away from the new place on the next update().
  stopAutoScroll();
  percent = std::min(std::max(percent, 0.f), 100.f);
  Vec2 p = inner_->getPosition();
  // Percent counts down from the top while y rises, hence the inversion: with a lowest y of -200,
  // 0 gives -200, 25 gives -150 and 100 gives 0.
  p.y = get(minPosition(), 1) * (1.f - percent / 100.f);
  placeContainer(p);
  emit(EventType::CONTAINER_MOVED);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  const RefPtr<ScrollView> hold(this);
  stopAutoScroll();
  percent = std::min(std::max(percent, 0.f), 100.f);
  Vec2 p = inner_->getPosition();
  // Here 0 percent is x = 0, so no inversion is needed: 25 percent of -200 is -50.
  p.x = get(minPosition(), 0) * (percent / 100.f);
  placeContainer(p);
  emit(EventType::CONTAINER_MOVED);
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
  // Only the axis whose flag is true is moved; the other percent is a filler.
  startAutoScroll(Vec2(0.f, 0.f), false, true, seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
  startAutoScroll(Vec2(0.f, 100.f), false, true, seconds, attenuated);
}
void ScrollView::scrollToLeft(float seconds, bool attenuated) {
  startAutoScroll(Vec2(0.f, 0.f), true, false, seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
  startAutoScroll(Vec2(100.f, 0.f), true, false, seconds, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
  startAutoScroll(Vec2(0.f, percent), false, true, seconds, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
  startAutoScroll(Vec2(percent, 0.f), true, false, seconds, attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
  const float range = -get(minPosition(), 1);
  // Content that fits has no range, and returning 0 avoids dividing by it. Stretched content goes
  // outside 0 to 100: with a lowest y of -200, y = -220 reads as -10.
  if (range <= 0.f) return 0.f;
  return (inner_->getPositionY() - get(minPosition(), 1)) / range * 100.f;
}

float ScrollView::getScrolledPercentHorizontal() const {
  const float range = -get(minPosition(), 0);
  if (range <= 0.f) return 0.f;
  return -inner_->getPositionX() / range * 100.f;
}

void ScrollView::startAutoScroll(const Vec2& percent, bool moveX, bool moveY, float seconds,
                                 bool attenuated) {
  const RefPtr<ScrollView> hold(this);
  if (touch_) clearTrack();  // the program takes over from the finger
  motion_ = Motion::AUTO;
  velocity_ = Vec2();
  springing_[0] = springing_[1] = false;
  autoStart_ = inner_->getPosition();
  // The goal is kept as a percent and autoTarget() turns it into a position at each step, so a
  // scroll still ends at the right place if the content is resized on the way.
  autoPercent_ = Vec2(std::min(std::max(percent.x, 0.f), 100.f),
                      std::min(std::max(percent.y, 0.f), 100.f));
  autoMove_[0] = moveX;
  autoMove_[1] = moveY;
  autoElapsed_ = 0.0;
  autoDuration_ = std::max(seconds, 0.f);
  autoAttenuated_ = attenuated;
  // With no duration the scroll completes within this call, events included.
  if (autoDuration_ <= 0.f) stepAuto(0.f);
}

Vec2 ScrollView::autoTarget() const {
  const Vec2 lo = minPosition();
  return Vec2(lo.x * (autoPercent_.x / 100.f), lo.y * (1.f - autoPercent_.y / 100.f));
}

void ScrollView::stepAuto(float dt) {
  autoElapsed_ += dt;
  // The small slack absorbs rounding in the summed frame times. The last step takes the target
  // itself rather than an interpolated value, so it lands exactly.
  const bool done = autoElapsed_ + 1e-6 >= autoDuration_;
  float t = done ? 1.f : static_cast<float>(autoElapsed_ / autoDuration_);
  // Cubic ease-out, fast at first and slow at the end: at half the time t becomes 1 - 0.125 =
  // 0.875, so a scroll from 0 to -200 is already at -175.
  if (autoAttenuated_) t = 1.f - (1.f - t) * (1.f - t) * (1.f - t);
  const Vec2 target = autoTarget();
  Vec2 p = inner_->getPosition();
  for (int axis = 0; axis < 2; ++axis) {
    if (!autoMove_[axis]) continue;
    const float from = get(autoStart_, axis);
    get(p, axis) = done ? get(target, axis) : from + (get(target, axis) - from) * t;
  }
  moveContainer(p);
  if (done && motion_ == Motion::AUTO) finishMotion();
}

// Ends a timed scroll or free motion where the content stands. Unlike finishMotion() it does not
// send AUTOSCROLL_ENDED, and with nothing moving it does nothing.
void ScrollView::stopAutoScroll() {
  if (motion_ == Motion::NONE) return;
  motion_ = Motion::NONE;
  velocity_ = Vec2();
  springing_[0] = springing_[1] = false;
  if (!touch_) emit(EventType::SCROLLING_ENDED);
}

void ScrollView::finishMotion() {
  motion_ = Motion::NONE;
  velocity_ = Vec2();
  springing_[0] = springing_[1] = false;
  emit(EventType::AUTOSCROLL_ENDED);
  // The callback just above may have started another motion; scrolling then goes on and its end is
  // not reported yet.
  if (motion_ == Motion::NONE && !touch_) emit(EventType::SCROLLING_ENDED);
}

void ScrollView::startFreeMotion(const Vec2& velocity) {
  motion_ = Motion::FREE;
  velocity_ = velocity;
  springing_[0] = springing_[1] = false;
}

// Each axis runs by itself: inertia inside the range, a spring outside it. The new position is
// gathered in p and applied once at the end, and motion finishes when neither axis still moves.
void ScrollView::stepFree(float dt) {
  Vec2 p = inner_->getPosition();
  const Vec2 lo = minPosition(), hi = maxPosition();
  bool moving = false;
  int bounceAxis = -1;
  bool bounceLow = false;
  for (int axis = 0; axis < 2; ++axis) {
    if (!axisOn(axis)) continue;
    float& x = get(p, axis);
    float& v = get(velocity_, axis);
    const float l = get(lo, axis), h = get(hi, axis);
    float over = overscroll(axis, p);
    if (over != 0.f && !bounceEnabled_) {
      x = std::min(std::max(x, l), h);
      v = 0.f;
      over = 0.f;
    }
    if (over == 0.f) {
      springing_[axis] = false;
      if (std::fabs(v) < kStopSpeed) {
        v = 0.f;
        continue;
      }
      // Speed and distance are integrated exactly, so the path does not depend on the frame rate.
      // From 1000 units per second, 0.325 s leaves about 368 and covers about 205 units.
      const float decay = std::exp(-dt / kFrictionTime);
      x += v * kFrictionTime * (1.f - decay);
      v *= decay;
      if (!bounceEnabled_ && (x < l || x > h)) {
        x = std::min(std::max(x, l), h);
        v = 0.f;
        continue;
      }
      // With bounce on, inertia may carry the content past the edge here; the next step finds it
      // outside and the spring takes over with the speed that is left.
      moving = true;
      continue;
    }
    const float edge = over < 0.f ? l : h;
    // The flag makes the bounce event go out once when the spring takes hold, not on each frame of
    // the way back.
    if (!springing_[axis]) {
      springing_[axis] = true;
      bounceAxis = axis;
      bounceLow = over < 0.f;
    }
    // x(t) = (x0 + (v0 + ω x0) t) e^(−ω t), stepped exactly.
    const float x0 = x - edge;
    // Example at rest, 40 past the edge, with dt 0.05: b = 560 and e is about 0.497, so nx is
    // about 33.8 and nv about -195.
    const float b = v + kSpringOmega * x0;
    const float e = std::exp(-kSpringOmega * dt);
    const float nx = (x0 + b * dt) * e;
    const float nv = (v - kSpringOmega * b * dt) * e;
    if (std::fabs(nx) < kSettleDistance && std::fabs(nv) < kSettleSpeed) {
      x = edge;
      v = 0.f;
      springing_[axis] = false;
    } else {
      x = edge + nx;
      v = nv;
      moving = true;
    }
  }
  if (bounceAxis >= 0) {
    emit(bounceAxis == 1 ? (bounceLow ? EventType::BOUNCE_TOP : EventType::BOUNCE_BOTTOM)
                         : (bounceLow ? EventType::BOUNCE_RIGHT : EventType::BOUNCE_LEFT));
    // The callback stopped or replaced the motion, so the position worked out above no longer
    // applies.
    if (motion_ != Motion::FREE) return;
  }
  moveContainer(p);
  if (!moving && motion_ == Motion::FREE) finishMotion();
}

// --- The finger ------------------------------------------------------------------------

void ScrollView::setTouchEnabled(bool enabled) {
  Widget::setTouchEnabled(enabled);
  // Ending the track as cancelled gives no fling, but content past an edge still returns.
  if (!enabled && touch_) endTrack(touch_, true);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  const RefPtr<ScrollView> hold(this);
  const bool claimed = Widget::onTouchBegan(touch, event);
  if (claimed && touchEnabled_) beginTrack(touch);
  return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  const RefPtr<ScrollView> hold(this);
  Widget::onTouchMoved(touch, event);
  moveTrack(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  const RefPtr<ScrollView> hold(this);
  Widget::onTouchEnded(touch, event);
  endTrack(touch, false);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  const RefPtr<ScrollView> hold(this);
  Widget::onTouchCancelled(touch, event);
  endTrack(touch, true);
}

// Touches on widgets inside the view arrive here, so a drag can start on a child. The same touch
// may also come through the view's own handlers; the track methods ignore what they have already
// handled.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  if (!touchEnabled_ || !enabled_) {
    Widget::interceptTouchEvent(type, sender, touch);
    return;
  }
  const RefPtr<ScrollView> hold(this);
  switch (type) {
    case TouchEventType::BEGAN:
      if (touch_ == touch) return;
      beginTrack(touch);
      // beginTrack() may have turned the touch down, for instance as a second finger, so the
      // sender is kept only if this touch is now the tracked one. moveTrack() needs it to cancel
      // the child's press.
      if (touch_ == touch && sender && sender != this && !touchedChild_) {
        touchedChild_ = sender;
      }
      break;
    case TouchEventType::MOVED:
      moveTrack(touch);
      break;
    case TouchEventType::ENDED:
      endTrack(touch, false);
      break;
    case TouchEventType::CANCELED:
      endTrack(touch, true);
      break;
  }
}

void ScrollView::beginTrack(Touch* touch) {
  if (!touch || touch == touch_) return;
  if (touch_) {
    // A second finger is ignored; a new touch with the tracked id means the old one ended
    // unheard (input was off meanwhile).
    if (touch->getId() != touch_->getId()) return;
    endTrack(touch_, true);
  }
  touch_ = touch;
  touchStart_ = lastLocation_ = touch->getLocation();
  sampleCount_ = 0;
  sampleNext_ = 0;
  // The start point is the first velocity sample. The samples form a ring in which sampleNext_ is
  // the slot to overwrite next.
  samples_[sampleNext_] = Sample{Director::getInstance()->getTotalTime(), touchStart_};
  sampleNext_ = (sampleNext_ + 1) % kSamples;
  sampleCount_ = 1;
  dragging_ = false;
  // The finger catches moving content where it is.
  caught_ = motion_ != Motion::NONE;
  // No end event is sent here: caught_ makes endTrack() send it if the finger lifts without
  // starting another motion.
  if (caught_) {
    motion_ = Motion::NONE;
    velocity_ = Vec2();
    springing_[0] = springing_[1] = false;
  }
  // Comes last because the hook may run user callbacks, which must find the track fully set up.
  onTouchTrackBegan(touchStart_);
}

void ScrollView::moveTrack(Touch* touch) {
  if (!touch_ || touch != touch_) return;
  const Vec2 location = touch->getLocation();
  if (location == lastLocation_) return;  // the same move heard twice
  const Vec2 previous = lastLocation_;
  lastLocation_ = location;
  samples_[sampleNext_] = Sample{Director::getInstance()->getTotalTime(), location};
  sampleNext_ = (sampleNext_ + 1) % kSamples;
  sampleCount_ = std::min(sampleCount_ + 1, kSamples);

  if (!dragging_) {
    const Vec2 d = location - touchStart_;
    float distance = 0.f;
    switch (direction_) {
      case Direction::NONE: return;
      case Direction::VERTICAL: distance = std::fabs(d.y); break;
      case Direction::HORIZONTAL: distance = std::fabs(d.x); break;
      case Direction::BOTH: distance = d.length(); break;
    }
    // Small movements stay a tap. Once past the threshold, the drag is measured from the present
    // finger position, so the content does not jump by the distance already covered.
    if (distance <= kDragThreshold) return;
    dragging_ = true;
    dragOriginTouch_ = location;
    dragOriginRaw_ = unRubberBand(inner_->getPosition());
    emit(EventType::SCROLLING_BEGAN);
    // The press turned into a drag, so the child must give up its touch. The pointer is read after
    // the event because a callback may have cleared the track.
    if (touchedChild_) touchedChild_->cancelTouchForContainer();
    return;
  }

  // Someone else moved or resized the content meanwhile: carry on from where it is now.
  const Vec2 now = inner_->getPosition();
  // Positions are computed from the drag's origin instead of adding up moves, so errors don't
  // accumulate. Example inside the range: origin finger y 100, raw -50 and previous finger y 120
  // expect -30; if the content is found at -80, the drag restarts from raw -80 and finger 120.
  const Vec2 expected = rubberBand(dragOriginRaw_ + alongAxes(previous - dragOriginTouch_));
  if (!expected.equals(now, 0.01f)) {
    dragOriginRaw_ = unRubberBand(now);
    dragOriginTouch_ = previous;
  }
  moveContainer(rubberBand(dragOriginRaw_ + alongAxes(location - dragOriginTouch_)));
}

// Average velocity from the oldest sample inside the time window to the newest: 30 units in 0.05 s
// give 600 per second. A single sample gives zero.
Vec2 ScrollView::releaseVelocity() const {
  if (sampleCount_ < 2) return Vec2();
  const double now = Director::getInstance()->getTotalTime();
  const int newestIndex = (sampleNext_ + kSamples - 1) % kSamples;
  const Sample& newest = samples_[newestIndex];
  if (now - newest.time > kVelocityWindow) return Vec2();  // the finger rested before letting go
  const Sample* oldest = &newest;
  for (int k = 1; k < sampleCount_; ++k) {
    // Adding kSamples keeps the index from going negative, as k stays below it.
    const Sample& s = samples_[(newestIndex + kSamples - k) % kSamples];
    if (newest.time - s.time > kVelocityWindow) break;
    oldest = &s;
  }
  const double span = newest.time - oldest->time;
  // Samples taken at the same time would otherwise divide by zero.
  if (span < 1e-6) return Vec2();
  Vec2 v = (newest.location - oldest->location) / static_cast<float>(span);
  if (!axisOn(0)) v.x = 0.f;
  if (!axisOn(1)) v.y = 0.f;
  const float speed = v.length();
  // Scaling the whole vector keeps the direction: (8000, 6000) has length 10000 and becomes (4800,
  // 3600).
  if (speed > kMaxFlingSpeed) v = v * (kMaxFlingSpeed / speed);
  return v;
}

void ScrollView::endTrack(Touch* touch, bool cancelled) {
  if (!touch_ || touch != touch_) return;
  const bool wasDragging = dragging_;
  const bool wasMoving = dragging_ || caught_;
  // The finger may lift at a place no move reported; that place still counts for the velocity.
  if (!cancelled && touch->getLocation() != lastLocation_) {
    lastLocation_ = touch->getLocation();
    samples_[sampleNext_] = Sample{Director::getInstance()->getTotalTime(), lastLocation_};
    sampleNext_ = (sampleNext_ + 1) % kSamples;
    sampleCount_ = std::min(sampleCount_ + 1, kSamples);
  }
  const Vec2 velocity =
      (wasDragging && !cancelled && inertiaEnabled_) ? releaseVelocity() : Vec2();
  // The flags and velocity were read above because this resets the track. It comes before the hook
  // so that a callback finds the view free and can start a scroll.
  clearTrack();
  onTouchTrackEnded(!wasDragging && !cancelled);
  if (motion_ != Motion::NONE) return;  // a callback started something
  const Vec2 p = inner_->getPosition();
  bool past = false;
  for (int axis = 0; axis < 2; ++axis)
    if (axisOn(axis) && overscroll(axis, p) != 0.f) past = true;
  // Content past an edge needs free motion even at zero speed, to be brought back. The end event
  // then waits for finishMotion().
  if (past || velocity.length() >= kMinFlingSpeed) {
    startFreeMotion(velocity);
  } else if (wasMoving) {
    emit(EventType::SCROLLING_ENDED);
  }
}

// Forgets the finger without events or hooks; later moves and the end of that touch are then
// ignored by the track methods.
void ScrollView::clearTrack() {
  dragging_ = false;
  caught_ = false;
  touch_ = nullptr;
  touchedChild_ = nullptr;
}

// --- Frames and drawing -----------------------------------------------------------------

void ScrollView::update(float dt) {
  const RefPtr<ScrollView> hold(this);
  if (motion_ == Motion::AUTO) {
    stepAuto(dt);
  } else if (motion_ == Motion::FREE) {
    stepFree(dt);
  }
  // Testing the earlier value lets the frame that crosses the end of the fade still mark a change,
  // so the bars are redrawn once as gone. With a hide time of 1 s, frames after 1 s are marked up
  // to and including the first past 1.2 s.
  const float before = scrollBarIdle_;
  scrollBarIdle_ += dt;
  // The bars fading out change the picture while nothing else moves.
  if (scrollBarEnabled_ && scrollBarAutoHide_ && scrollBarIdle_ > scrollBarAutoHideTime_ &&
      before <= scrollBarAutoHideTime_ + kScrollBarFadeTime)
    SceneChanges::mark();
}

void ScrollView::onEnter() {
  Layout::onEnter();
  scheduleUpdate();
}

void ScrollView::onExit() {
  clearTrack();
  Layout::onExit();
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform) {
  if (!visible_) return;
  const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  // Culling follows clipping, since without it children outside the view can still be seen. It
  // must be set before Layout::visit(), which reaches the container.
  inner_->setCulling(clippingEnabled_,
                     world.apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height)));
  Layout::visit(renderer, parentTransform);
  // Drawn after the content and with the unclipped renderer, so the bars lie on top.
  if (scrollBarEnabled_ && renderer) drawScrollBars(renderer, world);
}

void ScrollView::drawScrollBars(Renderer* renderer, const AffineTransform& world) {
  if (scrollBarWidth_ <= 0.f) return;
  float fade = 1.f;
  if (scrollBarAutoHide_) {
    if (scrollBarIdle_ > scrollBarAutoHideTime_ + kScrollBarFadeTime) return;
    if (scrollBarIdle_ > scrollBarAutoHideTime_)
      fade = 1.f - (scrollBarIdle_ - scrollBarAutoHideTime_) / kScrollBarFadeTime;
  }
  // Opacity 200, halfway through the fade and fully displayed, gives 100.
  const uint8_t alpha =
      static_cast<uint8_t>(scrollBarOpacity_ * fade * getDisplayedOpacity() / 255.f);
  if (alpha == 0) return;
  const Color4B color(scrollBarColor_, alpha);
  const Vec2 p = inner_->getPosition();
  const Size& c = inner_->getContentSize();
  const float w = scrollBarWidth_;
  if (axisOn(1) && c.height > contentSize_.height) {
    const float track = contentSize_.height - 2.f * scrollBarCorner_.y;
    if (track > 0.f) {
      // The bar shrinks by the overscroll but no further than its own width, or the track if that
      // is shorter. A track of 100 with a view of 100 and content of 400 gives 25, or 15 when
      // pulled 10 past an edge.
      const float over = std::fabs(overscroll(1, p));
      const float length =
          std::max(std::min(w, track), track * contentSize_.height / c.height - over);
      const float range = c.height - contentSize_.height;
      // Clamped so that the bar stays on its track during overscroll. The range is above 0 because
      // the content is taller than the view here.
      const float fromTop = std::min(std::max((p.y - get(minPosition(), 1)) / range, 0.f), 1.f);
      // This is the bar's upper edge: view and track 100, length 25 and halfway down give 62.5, so
      // the bar covers 37.5 to 62.5.
      const float top = contentSize_.height - scrollBarCorner_.y - fromTop * (track - length);
      renderer->drawSolidRect(
          world, Rect(contentSize_.width - scrollBarCorner_.x - w * 0.5f, top - length, w, length),
          color);
    }
  }
  if (axisOn(0) && c.width > contentSize_.width) {
    const float track = contentSize_.width - 2.f * scrollBarCorner_.x;
    if (track > 0.f) {
      const float over = std::fabs(overscroll(0, p));
      const float length =
          std::max(std::min(w, track), track * contentSize_.width / c.width - over);
      const float range = c.width - contentSize_.width;
      // x falls from 0 as the content scrolls right, so the sign is turned: x = -50 over a range
      // of 200 gives 0.25.
      const float fromLeft = std::min(std::max(-p.x / range, 0.f), 1.f);
      const float left = scrollBarCorner_.x + fromLeft * (track - length);
      renderer->drawSolidRect(world, Rect(left, scrollBarCorner_.y - w * 0.5f, length, w), color);
    }
  }
}

}  // namespace ui
}  // namespace floe
