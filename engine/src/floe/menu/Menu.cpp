/*
 * A layer of items that follows one touch at a time, from press to release. Began picks the front
 * item under the finger, moves switch its highlight as the finger leaves and returns, and the end
 * activates it only if the finger is still on it. Cancelling, or leaving the scene, clears the
 * press without activating.
 */
#include "floe/menu/Menu.h"

#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"

namespace floe {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* menu = new (std::nothrow) Menu();
  if (menu && menu->initWithArray(items)) {
    menu->autorelease();
    return menu;
  }
  delete menu;
  return nullptr;
}

Menu::Menu() = default;

// The dispatcher drops the listener with this node (Node's destructor).
Menu::~Menu() = default;

bool Menu::init() { return initWithArray({}); }

// Null items are skipped and use up no z value: {a, null, b} gives a z 0 and b z 1.
bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  Layer::init();
  const Size win = Director::getInstance()->getWinSize();
  setPosition(win.width / 2.f, win.height / 2.f);
  int z = 0;
  for (MenuItem* item : items) {
    if (item) addChild(item, z++);
  }
  // Only the first call registers a listener, so running init again does not make the menu receive
  // each touch twice.
  if (!listener_) {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                          this);
  }
  return true;
}

// Visibility is checked up to the root, because a hidden ancestor hides the menu too.
bool Menu::isShown() const {
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

// Walks from the highest z down, so the front item wins where items overlap. Hidden or disabled
// items are passed over and let an item behind them be hit.
MenuItem* Menu::getItemForLocation(const Vec2& worldPoint) {
  sortAllChildren();
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->hitTest(worldPoint)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
  // While one touch is tracked, a second is refused and can go on to other listeners.
  if (tracking_ || !enabled_ || !isRunning() || !isShown()) return false;
  MenuItem* item = getItemForLocation(touch->getLocation());
  if (!item) return false;
  pressed_ = item;
  tracking_ = true;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
  if (!tracking_ || !pressed_) return;
  // The item may have been removed, or something hidden, since the press.
  const bool usable = enabled_ && isShown() && pressed_->getParent() == this;
  const bool inside = usable && getItemForLocation(touch->getLocation()) == pressed_;
  if (inside && !pressed_->isSelected()) {
    pressed_->selected();
  } else if (!inside && pressed_->isSelected()) {
    pressed_->unselected();
  }
}

void Menu::onTouchEnded(Touch* touch, Event*) {
  if (!tracking_) return;
  // The callback may remove the menu, or replace the whole scene; the item goes first.
  const RefPtr<Menu> hold(this);
  const RefPtr<MenuItem> item = std::move(pressed_);
  tracking_ = false;
  if (!item) return;
  const bool usable = enabled_ && isRunning() && isShown() && item->getParent() == this;
  const bool inside = usable && getItemForLocation(touch->getLocation()) == item;
  // inside is worked out first and activate() comes last, since the item's callback may change the
  // menu, its children or the scene.
  if (item->isSelected()) item->unselected();
  if (inside) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) { resetTracking(); }

void Menu::resetTracking() {
  const RefPtr<MenuItem> item = std::move(pressed_);
  tracking_ = false;
  if (!item) return;
  if (item->isSelected()) item->unselected();
}

void Menu::onExit() {
  // A stopped node gets no more touch events, so a press still open here would keep tracking_ set
  // and block later touches.
  resetTracking();
  Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  // Starting at minus one padding leaves gaps only between items. Heights 40 and 20 with padding
  // 10 give 70, so y starts at 35 and the items are placed at 15 and -25.
  float height = -padding;
  for (Node* child : children_)
    height += child->getContentSize().height * child->getScaleY() + padding;
  float y = height / 2.f;
  for (Node* child : children_) {
    const float h = child->getContentSize().height * child->getScaleY();
    child->setPosition(0.f, y - h / 2.f);
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  float width = -padding;
  for (Node* child : children_)
    width += child->getContentSize().width * child->getScaleX() + padding;
  // Widths 100 and 60 with padding 20 give 180: x starts at -90 and the items are placed at -40
  // and 60.
  float x = -width / 2.f;
  for (Node* child : children_) {
    const float w = child->getContentSize().width * child->getScaleX();
    child->setPosition(x + w / 2.f, 0.f);
    x += w + padding;
  }
}

}  // namespace floe
