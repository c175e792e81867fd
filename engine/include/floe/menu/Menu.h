#pragma once
// A layer of menu items that takes touches through a swallowing one-by-one listener with its
// scene-graph priority. A touch going down on an item (visible, enabled; the top-most by draw
// order) claims the touch and selects that item; moving off unselects it, moving back
// reselects it; releasing on it activates it once; releasing anywhere else does nothing. A
// touch that hits no item is not claimed and goes on to what lies below. While the menu is
// disabled, invisible (itself or any ancestor) or not running it claims nothing, and a touch
// already claimed activates nothing.
//
// Like any layer its position is its bottom-left corner; a new menu sits at the middle of the
// window, so items at (0, 0) show in the middle of the screen.
#include <vector>

#include "floe/base/RefPtr.h"
#include "floe/core/Layer.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/menu/MenuItem.h"

namespace floe {

class Event;
class EventListenerTouchOneByOne;
class Touch;

class Menu : public Layer {
 public:
  static Menu* create();
  // Nulls are skipped (so a trailing nullptr is fine).
  template <typename... More>
  static Menu* create(MenuItem* first, More... more) {
    return createWithArray(std::vector<MenuItem*>{first, static_cast<MenuItem*>(more)...});
  }
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  static Menu* createWithItem(MenuItem* item);

  Menu();
  ~Menu() override;
  bool init() override;
  bool initWithArray(const std::vector<MenuItem*>& items);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Stacks the items around the menu's origin, in child order, `padding` apart.
  void alignItemsVertically() { alignItemsVerticallyWithPadding(5.f); }
  void alignItemsVerticallyWithPadding(float padding);
  void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.f); }
  void alignItemsHorizontallyWithPadding(float padding);

  // The item a touch at this world (design) point would select, or null.
  MenuItem* getItemForLocation(const Vec2& worldPoint);
  // The item being pressed (null while no touch is tracked).
  MenuItem* getSelectedItem() const { return pressed_; }

  void onExit() override;
  const char* getTypeName() const override { return "Menu"; }

 private:
  bool onTouchBegan(Touch* touch, Event* event);
  void onTouchMoved(Touch* touch, Event* event);
  void onTouchEnded(Touch* touch, Event* event);
  void onTouchCancelled(Touch* touch, Event* event);
  bool isShown() const;
  // Drops the tracked touch; unselects the pressed item.
  void resetTracking();

  RefPtr<EventListenerTouchOneByOne> listener_;
  RefPtr<MenuItem> pressed_;  // while tracked
  bool tracking_ = false;
  bool enabled_ = true;
};

}  // namespace floe
