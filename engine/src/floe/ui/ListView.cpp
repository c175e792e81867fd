/*
 * Keeps widgets in a single column or row inside the scroll view's inner container. items_ sets
 * their order and holds one reference to each, apart from the container's own. Changes to the
 * items, direction, gravity or margin end in doLayout(), which sizes the container and places the
 * items from scratch. The touch hooks called by ScrollView turn a press into a selected index and
 * report it through listCallback_.
 */
#include "floe/ui/ListView.h"

#include <algorithm>

#include "floe/base/Log.h"

namespace floe {
namespace ui {

ListView* ListView::create() { return createAutoreleased<ListView>(); }

ListView::ListView() = default;

ListView::~ListView() {
  for (Widget* item : items_) item->release();
}

bool ListView::init() {
  if (!ScrollView::init()) return false;
  // Must follow ScrollView::init(), which creates the inner container that setDirection() uses.
  setDirection(Direction::VERTICAL);
  return true;
}

void ListView::setDirection(Direction direction) {
  if (direction != Direction::VERTICAL && direction != Direction::HORIZONTAL) {
    log("ListView: only a vertical or a horizontal direction is possible; unchanged");
    return;
  }
  ScrollView::setDirection(direction);
  doLayout();
}

// Takes the list's reference, given back in dropItemAt() or the destructor. On false nothing was
// retained, so callers must leave items_ alone.
bool ListView::adopt(Widget* item) {
  if (!item) return false;
  if (item->getParent()) {
    log("ListView: an item that already has a parent is not added");
    return false;
  }
  item->retain();
  return true;
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, ssize_t(items_.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
  if (!adopt(item)) return;
  // Out of range indexes are clamped: with 3 items, -5 inserts at 0 and 9 at 3.
  const size_t at = index < 0 ? 0 : std::min(size_t(index), items_.size());
  items_.insert(items_.begin() + std::ptrdiff_t(at), item);
  getInnerContainer()->addChild(item);
  doLayout();
}

// The index must be valid, and the caller runs doLayout() afterwards. The list's reference keeps
// the item alive until release(), even when removeChild() gives up the container's. The selection
// follows its item: with 3 selected, dropping 1 makes it 2, dropping 3 clears it to -1, and
// dropping 5 leaves it.
void ListView::dropItemAt(size_t index, bool cleanup) {
  Widget* item = items_[index];
  items_.erase(items_.begin() + std::ptrdiff_t(index));
  if (item->getParent() == getInnerContainer()) getInnerContainer()->removeChild(item, cleanup);
  item->release();
  if (selectedIndex_ == ssize_t(index)) {
    selectedIndex_ = -1;
  } else if (selectedIndex_ > ssize_t(index)) {
    --selectedIndex_;
  }
}

void ListView::removeItem(ssize_t index) {
  if (index < 0 || size_t(index) >= items_.size()) return;
  dropItemAt(size_t(index), true);
  doLayout();
}

// An empty list passes -1, which removeItem() ignores.
void ListView::removeLastItem() { removeItem(ssize_t(items_.size()) - 1); }

void ListView::removeAllItems() {
  while (!items_.empty()) dropItemAt(items_.size() - 1, true);
  selectedIndex_ = -1;
  doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
  if (index < 0 || size_t(index) >= items_.size()) return nullptr;
  return items_[size_t(index)];
}

ssize_t ListView::getIndex(Widget* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : ssize_t(it - items_.begin());
}

void ListView::setGravity(Gravity gravity) {
  gravity_ = gravity;
  doLayout();
}

void ListView::setItemsMargin(float margin) {
  itemsMargin_ = margin;
  doLayout();
}

void ListView::doLayout() {
  Layout* inner = getInnerContainer();
  if (!inner) return;
  // Items taken out behind the list's back are forgotten.
  for (size_t i = items_.size(); i > 0; --i)
    if (items_[i - 1]->getParent() != inner) dropItemAt(i - 1, false);

  const bool vertical = getDirection() == Direction::VERTICAL;
  float total = 0.f;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Size& s = items_[i]->getContentSize();
    total += vertical ? s.height * items_[i]->getScaleY() : s.width * items_[i]->getScaleX();
    if (i > 0) total += itemsMargin_;
  }
  const Size& view = getContentSize();
  // The container is never made smaller than the view, so the real size is read back into box
  // below. A column starts at box.height: in a view 200 high, items of 50 and 30 with margin 10
  // total 90, yet their bottoms land at 150 and 110, at the top of the view.
  setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
  const Size& box = inner->getContentSize();

  // Across the list: 0 at the left (bottom), 1 at the right (top), 0.5 centred.
  float across = 0.5f;
  // A gravity meant for the other direction is read as its counterpart: TOP in a column aligns
  // left, LEFT in a row aligns to the top.
  switch (gravity_) {
    case Gravity::LEFT:
    case Gravity::TOP: across = vertical ? 0.f : 1.f; break;
    case Gravity::RIGHT:
    case Gravity::BOTTOM: across = vertical ? 1.f : 0.f; break;
    case Gravity::CENTER_HORIZONTAL:
    case Gravity::CENTER_VERTICAL: across = 0.5f; break;
  }

  float cursor = vertical ? box.height : 0.f;
  for (Widget* item : items_) {
    const Size& cs = item->getContentSize();
    const float w = cs.width * item->getScaleX(), h = cs.height * item->getScaleY();
    float left, bottom;
    if (vertical) {
      left = (box.width - w) * across;
      bottom = cursor - h;
      cursor = bottom - itemsMargin_;
    } else {
      left = cursor;
      bottom = (box.height - h) * across;
      cursor = left + w + itemsMargin_;
    }
    // setPosition() places the anchor point, not the corner: left 20, width 100 and anchor 0.5
    // give x = 70.
    const Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2() : item->getAnchorPoint();
    item->setPosition(left + anchor.x * w, bottom + anchor.y * h);
  }
}

// --- Children --------------------------------------------------------------------------

void ListView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ListView::addChild(Node* child, int z) {
  // Widgets become items at the end of the list whatever their z; other nodes go into the
  // container without being laid out.
  if (auto* w = dynamic_cast<Widget*>(child)) {
    if (!adopt(w)) return;
    items_.push_back(w);
    getInnerContainer()->addChild(w, z);
    doLayout();
    return;
  }
  ScrollView::addChild(child, z);
}

void ListView::addChild(Node* child, int z, int tag) {
  if (child) child->setTag(tag);
  addChild(child, z);
}

void ListView::addChild(Node* child, int z, const std::string& name) {
  if (child) child->setName(name);
  addChild(child, z);
}

void ListView::removeChild(Node* child, bool cleanup) {
  const ssize_t index = getIndex(dynamic_cast<Widget*>(child));
  if (index >= 0) {
    dropItemAt(size_t(index), cleanup);
    doLayout();
    return;
  }
  ScrollView::removeChild(child, cleanup);
}

// Items go first through dropItemAt(), which releases the list's references and clears the
// selection; the base call then removes the nodes that are not items.
void ListView::removeAllChildrenWithCleanup(bool cleanup) {
  while (!items_.empty()) dropItemAt(items_.size() - 1, cleanup);
  ScrollView::removeAllChildrenWithCleanup(cleanup);
  doLayout();
}

// --- Selection -------------------------------------------------------------------------

void ListView::onTouchTrackBegan(const Vec2& worldPoint) {
  selecting_ = false;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->hitTest(worldPoint)) {
      selectedIndex_ = ssize_t(i);
      selecting_ = true;
      if (listCallback_) {
        // The copy lets the callback replace listCallback_ while it runs. The loop is left right
        // after, since the callback may have changed items_.
        auto callback = listCallback_;
        callback(this, EventType::ON_SELECTED_ITEM_START);
      }
      return;
    }
  }
}

void ListView::onTouchTrackEnded(bool tapped) {
  if (!selecting_) return;
  selecting_ = false;
  // A drag or a celled touch keeps the selected index but sends no end event.
  if (tapped && listCallback_) {
    auto callback = listCallback_;
    callback(this, EventType::ON_SELECTED_ITEM_END);
  }
}

}  // namespace ui
}  // namespace floe
