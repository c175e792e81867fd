#pragma once
// The base of the UI widgets: a node that can take touches on its content box and report
// them as touch events (began, moved, ended, canceled), with an enabled flag, a bright /
// highlighted look that subclasses draw, and touch propagation to the containers above it.
//
// A touch that begins on the widget (inside its box, inside every clipping container above
// it, with the widget and all its ancestors visible, enabled and touch enabled) is claimed:
// BEGAN, MOVED for each move, then exactly one of ENDED (released inside) or CANCELED
// (released outside, cancelled by the platform, disabled meanwhile, or taken over by a
// container such as a scroll view that starts a drag). The click callback follows ENDED.
// With propagation on (the default), every phase is also offered to the nearest widget
// above (interceptTouchEvent), so dragging on a button inside a list scrolls the list.
//
// Widgets cascade opacity to their children but not colour: a tinted button tints its own
// picture, not the labels put on it. Anchor in the middle.
#include <functional>

#include "floe/base/RefPtr.h"
#include "floe/core/Node.h"
#include "floe/events/EventListenerTouchOneByOne.h"

namespace floe {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  // Where a picture comes from: a file (through the texture cache) or a sprite frame name.
  enum class TextureResType { LOCAL, PLIST };
  enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
  using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
  using ccWidgetClickCallback = std::function<void(Ref*)>;

  static Widget* create();
  Widget();
  ~Widget() override;
  bool init() override;

  // --- Touch ------------------------------------------------------------------------------
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  // On by default: a claimed touch does not reach listeners below.
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallowTouches_; }
  void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
  bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

  void addTouchEventListener(ccWidgetTouchCallback callback) {
    touchCallback_ = std::move(callback);
  }
  void addClickEventListener(ccWidgetClickCallback callback) {
    clickCallback_ = std::move(callback);
  }

  // A disabled widget takes no touches (and a touch in progress is canceled).
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // Not bright: shown as disabled.
  virtual void setBright(bool bright);
  bool isBright() const { return bright_; }
  void setBrightStyle(BrightStyle style);
  BrightStyle getBrightStyle() const { return brightStyle_; }
  // Pressed look (while a touch is down inside).
  virtual void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }

  // Whether a point (world / design coordinates) lies on the content box (never for an empty
  // box).
  virtual bool hitTest(const Vec2& worldPoint) const;
  // Whether every clipping container above lets the point through.
  bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
  // Visible, with every ancestor visible.
  bool isShownInTree() const;
  // The nearest widget above, or null.
  Widget* getWidgetParent() const;

  const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
  const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
  const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

  // The listener's handlers.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  // A child's touch phase offered to this container; the default passes it further up.
  virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
  // A container took this widget's touch over: the highlight goes and CANCELED is reported;
  // the touch's later phases still propagate.
  void cancelTouchForContainer();
  bool isTrackingTouch() const { return tracking_; }

  // Whether this widget clips its children (layouts with clipping on).
  virtual bool isClippingChildren() const { return false; }

  void onExit() override;
  const char* getTypeName() const override { return "Widget"; }

 protected:
  // The look follows enabled / bright / highlighted; subclasses redraw here.
  virtual void onPressStateChanged() {}
  void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
  bool isTouchInside(const Vec2& worldPoint) const {
    return hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
  }
  void emitTouchEvent(TouchEventType type);
  // Ends a touch in progress with CANCELED (the widget was disabled meanwhile).
  void abortTouch(bool report);

  RefPtr<EventListenerTouchOneByOne> touchListener_;
  bool touchEnabled_ = false;
  bool swallowTouches_ = true;
  bool propagateTouchEvents_ = true;
  bool enabled_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  BrightStyle brightStyle_ = BrightStyle::NORMAL;
  bool tracking_ = false;
  int trackedTouchId_ = 0;
  Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
  ccWidgetTouchCallback touchCallback_;
  ccWidgetClickCallback clickCallback_;
};

}  // namespace ui
}  // namespace floe
