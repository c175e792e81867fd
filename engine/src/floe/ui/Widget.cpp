/*
 * A scene node that follows one touch at a time and turns it into highlight changes, touch
 * callbacks and a click. Events enter through the four onTouch handlers, and tracking_ says
 * whether a touch is still being followed. With propagation on, the nearest ancestor widget hears
 * each event before the widget's own callback does and may cancel the touch meanwhile, so the
 * handlers test tracking_ again after every step that can run outside code.
 */
#include "floe/ui/Widget.h"

#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"

namespace floe {
namespace ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

Widget::Widget() = default;

Widget::~Widget() {
  // The listener's lambdas capture a raw this, so it has to leave the dispatcher before the widget
  // is gone.
  if (touchListener_) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
  }
}

bool Widget::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setCascadeOpacityEnabled(true);
  return true;
}

// --- Touch -----------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  if (enabled) {
    // The listener is built once and reused each time touch is enabled again.
    if (!touchListener_) {
      touchListener_ = EventListenerTouchOneByOne::create();
      touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
      touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
      touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
      touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    touchListener_->setSwallowTouches(swallowTouches_);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
  } else {
    if (touchListener_) dispatcher->removeEventListener(touchListener_);
    abortTouch(true);
  }
}

void Widget::setSwallowTouches(bool swallow) {
  swallowTouches_ = swallow;
  // With no listener yet, the stored value is applied when touch is enabled.
  if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // The highlight is cleared before the final onPressStateChanged, so that call sees the widget
  // both disabled and released.
  if (!enabled) abortTouch(true);
  onPressStateChanged();
}

void Widget::setBright(bool bright) {
  if (bright == bright_) return;
  bright_ = bright;
  brightStyle_ = bright ? BrightStyle::NORMAL : BrightStyle::NONE;
  onPressStateChanged();
}

void Widget::setBrightStyle(BrightStyle style) {
  if (style == BrightStyle::NONE) {
    setBright(false);
    return;
  }
  bright_ = true;
  brightStyle_ = style;
  highlighted_ = style == BrightStyle::HIGHLIGHT;
  onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  // While the widget is not bright, only the flag changes and brightStyle_ stays as it was.
  if (bright_) brightStyle_ = highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL;
  onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  // A widget without area is never hit, not even at its own origin.
  if (contentSize_.width <= 0.f || contentSize_.height <= 0.f) return false;
  const Vec2 p = convertToNodeSpace(worldPoint);
  return Rect(0.f, 0.f, contentSize_.width, contentSize_.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
  // The walk starts at the parent, so the widget's own clipping does not count; ancestors that are
  // not widgets or do not clip are passed over.
  for (Node* n = parent_; n; n = n->getParent()) {
    auto* w = dynamic_cast<Widget*>(n);
    if (w && w->isClippingChildren() && !w->hitTest(worldPoint)) return false;
  }
  return true;
}

bool Widget::isShownInTree() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

Widget* Widget::getWidgetParent() const {
  for (Node* n = parent_; n; n = n->getParent())
    if (auto* w = dynamic_cast<Widget*>(n)) return w;
  return nullptr;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  if (tracking_) {
    // One touch at a time. A new touch with the same id means the old one ended where this
    // widget could not hear it (input switched off meanwhile).
    if (touch->getId() != trackedTouchId_) return false;
    abortTouch(true);
  }
  touchBeganPosition_ = touch->getLocation();
  if (!enabled_ || !touchEnabled_ || !isRunning() || !isShownInTree() ||
      !isTouchInside(touchBeganPosition_))
    return false;
  const RefPtr<Widget> hold(this);  // a callback may remove this widget
  tracking_ = true;
  trackedTouchId_ = touch->getId();
  setHighlighted(true);
  if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::BEGAN, this, touch);
  // An ancestor or the highlight hook may have ended the touch by now; BEGAN is then not sent, yet
  // the method still returns true.
  if (tracking_) emitTouchEvent(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  touchMovePosition_ = touch->getLocation();
  const RefPtr<Widget> hold(this);
  // Sliding off the widget only drops the highlight; the touch stays tracked, and sliding back
  // lights it again.
  if (tracking_) setHighlighted(isTouchInside(touchMovePosition_));
  // Ancestors keep hearing moves after the touch was cancelled here, so a container that took it
  // over can go on following it.
  if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::MOVED, this, touch);
  if (tracking_) emitTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  touchEndPosition_ = touch->getLocation();
  const RefPtr<Widget> hold(this);
  // An ancestor that calls cancelTouchForContainer during this call clears tracking_, and neither
  // ENDED nor a click follows.
  if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::ENDED, this, touch);
  if (tracking_) {
    // Cleared before any callback, so one that disables the widget finds nothing to abort and
    // causes no extra CANCELED.
    tracking_ = false;
    const bool inside = isTouchInside(touchEndPosition_);
    setHighlighted(false);
    if (inside) {
      emitTouchEvent(TouchEventType::ENDED);
      // Read only after the ENDED callback has run, so that callback can still set, replace or
      // clear the click.
      if (clickCallback_) {
        auto click = clickCallback_;  // the callback may replace itself
        click(this);
      }
    } else {
      emitTouchEvent(TouchEventType::CANCELED);
    }
  }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  touchEndPosition_ = touch->getLocation();
  const RefPtr<Widget> hold(this);
  if (propagateTouchEvents_) propagateTouchEvent(TouchEventType::CANCELED, this, touch);
  abortTouch(true);
}

// By default the event is handed on up the tree with the original sender; a widget with
// propagation off ends the chain here.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  if (!propagateTouchEvents_) return;
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::cancelTouchForContainer() { abortTouch(true); }

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::emitTouchEvent(TouchEventType type) {
  if (!touchCallback_) return;
  auto callback = touchCallback_;  // the callback may replace itself
  callback(this, type);
}

void Widget::abortTouch(bool report) {
  if (!tracking_) return;
  // Cleared first, so a nested call made from the highlight hook or the callback returns at once
  // and CANCELED is reported once.
  tracking_ = false;
  const RefPtr<Widget> hold(this);
  setHighlighted(false);
  if (report) emitTouchEvent(TouchEventType::CANCELED);
}

// The highlight is still cleared, so the widget does not look pressed if it is added to a scene
// again.
void Widget::onExit() {
  // Its listener falls silent now; no callback runs for a widget leaving the scene.
  abortTouch(false);
  Node::onExit();
}

}  // namespace ui
}  // namespace floe
