#pragma once
// A scroll view whose content is a list of item widgets laid out one after the other:
// vertically from the top of the inner container down (horizontally from the left), with a
// margin between items. The inner container is sized to the items (at least the view's size),
// keeping its top where it is on screen. Every change of the items lays the list out at once;
// refreshView / doLayout lay it out again after items changed their size.
//
// Gravity places items across the list. In a vertical list LEFT, RIGHT and CENTER_HORIZONTAL
// apply, and TOP, BOTTOM and CENTER_VERTICAL are read as LEFT, RIGHT and centred; in a
// horizontal list the other way round.
//
// Widgets added with addChild become items; other nodes go into the inner container as they
// are (a spinner or a label over the rows).
#include <sys/types.h>

#include <functional>
#include <vector>

#include "floe/ui/ScrollView.h"

namespace floe {
namespace ui {

class ListView : public ScrollView {
 public:
  enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
  // START when a touch goes down on an item, END when that touch is released as a tap.
  enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
  using ccListViewCallback = std::function<void(Ref*, EventType)>;

  static ListView* create();
  ListView();
  ~ListView() override;
  bool init() override;

  // Null items are ignored; an item already in a list (or elsewhere) is refused.
  void pushBackCustomItem(Widget* item);
  // `index` beyond the end appends; negative inserts at the front.
  void insertCustomItem(Widget* item, ssize_t index);
  // Out-of-range indexes are ignored.
  void removeItem(ssize_t index);
  void removeLastItem();
  void removeAllItems();
  Widget* getItem(ssize_t index) const;
  const std::vector<Widget*>& getItems() const { return items_; }
  // -1 when not an item.
  ssize_t getIndex(Widget* item) const;

  void setGravity(Gravity gravity);
  Gravity getGravity() const { return gravity_; }
  void setItemsMargin(float margin);
  float getItemsMargin() const { return itemsMargin_; }

  void refreshView() { doLayout(); }
  void doLayout();

  // VERTICAL or HORIZONTAL; others are refused.
  void setDirection(Direction direction) override;

  using ScrollView::addEventListener;
  void addEventListener(const ccListViewCallback& callback) { listCallback_ = callback; }
  // The item the last touch went down on, or -1.
  ssize_t getCurSelectedIndex() const { return selectedIndex_; }

  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  const char* getTypeName() const override { return "ListView"; }

 protected:
  void onTouchTrackBegan(const Vec2& worldPoint) override;
  void onTouchTrackEnded(bool tapped) override;

 private:
  bool adopt(Widget* item);
  void dropItemAt(size_t index, bool cleanup);

  std::vector<Widget*> items_;  // retained
  Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
  float itemsMargin_ = 0.f;
  ccListViewCallback listCallback_;
  ssize_t selectedIndex_ = -1;
  bool selecting_ = false;
};

}  // namespace ui
}  // namespace floe
