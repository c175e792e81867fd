/*
 * Implements clickable menu entries: a base item holding a callback with enabled and selected
 * flags, and variants that show a label, a picture per state, or one of several nested items in
 * turn. hitTest decides whether a point falls on an item, selected and unselected change its look,
 * and activate runs the callback. The variants take their content size from their children in
 * syncContentSize, and that size is the area hitTest checks. The static create functions pair a
 * non-throwing allocation with an init method and hand back an autoreleased item, or null on
 * failure.
 */
#include "floe/menu/MenuItem.h"

#include <utility>

#include "floe/actions/ScaleActions.h"
#include "floe/base/Log.h"
#include "floe/base/RefPtr.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/SpriteFrameCache.h"

namespace floe {
namespace {
// Shared by the grow and shrink animations of MenuItemLabel, so that starting one can find and
// stop the other.
constexpr int kZoomActionTag = 0x5A00;
constexpr int kNormalTag = 1, kSelectedTag = 2, kDisabledTag = 3;

// Ends every create function: an item whose init succeeded goes to the autorelease pool, so a
// caller that wants to keep it must retain it or add it to a parent. A failed item is deleted
// here, since nobody else has seen the pointer yet.
template <typename T>
T* finish(T* item, bool ok) {
  if (ok) {
    item->autorelease();
    return item;
  }
  delete item;
  return nullptr;
}
}  // namespace

// --- MenuItem ------------------------------------------------------------------------------

MenuItem* MenuItem::create() { return create(nullptr); }

MenuItem* MenuItem::create(const MenuCallback& callback) {
  auto* item = new (std::nothrow) MenuItem();
  if (!item) return nullptr;
  return finish(item, item->initWithCallback(callback));
}

MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;

bool MenuItem::init() { return initWithCallback(nullptr); }

// Common starting state for all variants, whose own init methods call it before they add children.
// A null callback is allowed; activate then does nothing.
bool MenuItem::initWithCallback(const MenuCallback& callback) {
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  callback_ = callback;
  enabled_ = true;
  selected_ = false;
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove this item (or its whole screen).
  const RefPtr<MenuItem> hold(this);
  // Run a local copy: the callback may replace callback_ while it is executing, which would
  // destroy the function object under its own feet.
  MenuCallback callback = callback_;
  callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }
void MenuItem::setEnabled(bool enabled) { enabled_ = enabled; }

// Bounding box in the parent's coordinates, without scale or rotation. At position (100, 50) with
// size 40 x 20 and anchor (0.5, 0.5), the origin is (100 - 20, 50 - 10) = (80, 40).
Rect MenuItem::rect() const {
  return Rect(position_.x - contentSize_.width * anchorPoint_.x,
              position_.y - contentSize_.height * anchorPoint_.y, contentSize_.width,
              contentSize_.height);
}

// Tests a world point against the untransformed content box. Converting the point into node space
// accounts for the item's position, scale and parents, which rect() does not do.
bool MenuItem::hitTest(const Vec2& worldPoint) {
  // Must come before contentSize_ is read, so that a child whose size changed since the last
  // layout is measured afresh.
  syncContentSize();
  // An item without content has no area and can never be hit.
  if (contentSize_.width <= 0.f || contentSize_.height <= 0.f) return false;
  const Vec2 local = convertToNodeSpace(worldPoint);
  return Rect(Vec2::ZERO, contentSize_).containsPoint(local);
}

// --- MenuItemLabel -------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback) {
  auto* item = new (std::nothrow) MenuItemLabel();
  if (!item) return nullptr;
  return finish(item, item->initWithLabel(label, callback));
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback) {
  initWithCallback(callback);
  originalScale_ = 1.f;
  colorBeforeDisabled_ = Color3B::WHITE;
  setLabel(label);
  return true;
}

// Swaps the child node that is displayed. Passing the current label again returns early, because
// removing it first could free the very node about to be added. Null leaves the item empty, with
// zero size.
void MenuItemLabel::setLabel(Node* label) {
  if (label == label_) return;
  if (label_) removeChild(label_, true);
  label_ = label;
  if (label_) {
    // With its bottom-left corner at the item's origin, the label covers exactly the box from (0,
    // 0) to contentSize_ that hitTest checks.
    label_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label_->setPosition(0.f, 0.f);
    addChild(label_);
  }
  syncContentSize();
}

// Works only when the child is a Label; with another kind of node, or none, the call has no
// effect. The size is taken again because new text usually has a different width.
void MenuItemLabel::setString(const std::string& text) {
  if (auto* label = dynamic_cast<Label*>(label_)) {
    label->setString(text);
    syncContentSize();
  }
}

std::string MenuItemLabel::getString() const {
  if (auto* label = dynamic_cast<Label*>(label_)) return label->getString();
  return {};
}

std::string MenuItemLabel::getDisplayText() const {
  return label_ ? label_->getDisplayText() : std::string();
}

void MenuItemLabel::syncContentSize() {
  if (!label_) {
    Node::setContentSize(Size::ZERO);
    return;
  }
  // Skips the setter when nothing changed, since hitTest comes through here on each call.
  if (label_->getContentSize() != contentSize_) Node::setContentSize(label_->getContentSize());
}

void MenuItemLabel::activate() {
  if (!enabled_) return;
  stopActionByTag(kZoomActionTag);
  if (zoomed_) setScale(originalScale_);
  zoomed_ = false;
  MenuItem::activate();
}

void MenuItemLabel::selected() {
  if (!enabled_) return;
  MenuItem::selected();
  // A running zoom means the current scale is somewhere in between, so originalScale_ must not be
  // recorded again. If a shrink from 1.2 to 1.0 is caught at 1.1, recording it would make the next
  // target 1.32 instead of 1.2, and the item would grow with each quick tap.
  if (getActionByTag(kZoomActionTag)) {
    stopActionByTag(kZoomActionTag);
  } else if (!zoomed_) {
    originalScale_ = getScale();
  }
  zoomed_ = true;
  // Grows by a fifth over a tenth of a second, relative to the item's own scale: an item laid out
  // at 0.5 goes to 0.6.
  Action* zoom = ScaleTo::create(0.1f, originalScale_ * 1.2f);
  zoom->setTag(kZoomActionTag);
  runAction(zoom);
}

void MenuItemLabel::unselected() {
  if (!enabled_) return;
  MenuItem::unselected();
  stopActionByTag(kZoomActionTag);
  if (!zoomed_) return;
  Action* back = ScaleTo::create(0.1f, originalScale_);
  // The shrink carries the same tag as the grow, which is how selected() notices that the item has
  // not yet returned to its resting scale.
  back->setTag(kZoomActionTag);
  runAction(back);
  zoomed_ = false;
}

void MenuItemLabel::setEnabled(bool enabled) {
  // Needed for more than speed: disabling twice would otherwise save the disabled colour as
  // colorBeforeDisabled_, and the real colour would be lost.
  if (enabled_ == enabled) return;
  if (!enabled) {
    colorBeforeDisabled_ = getColor();
    setColor(disabledColor_);
  } else {
    setColor(colorBeforeDisabled_);
  }
  MenuItem::setEnabled(enabled);
}

// --- MenuItemSprite ------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
  return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
  auto* item = new (std::nothrow) MenuItemSprite();
  if (!item) return nullptr;
  return finish(item, item->initWithNormalSprite(normal, selected, disabled, callback));
}

// Any of the three pictures may be null; updateImagesVisibility falls back to the normal one for a
// state that has none.
bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& callback) {
  initWithCallback(callback);
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

// Common path of the three image setters. The slot is a reference to the member pointer, so the
// assignment updates the member itself. The old picture is removed before the slot is overwritten,
// while its pointer is still known.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
  if (image == slot) return;
  if (slot) removeChild(slot, true);
  slot = image;
  if (image) {
    image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    image->setPosition(0.f, 0.f);
    addChild(image, 0, tag);
  }
  // A new child starts out without regard to the item's state, so visibility is worked out again
  // for all pictures; otherwise two could be drawn on top of each other.
  syncContentSize();
  updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) { replaceImage(normal_, image, kNormalTag); }
void MenuItemSprite::setSelectedImage(Node* image) {
  replaceImage(selectedImage_, image, kSelectedTag);
}
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image, kDisabledTag); }

// Only the normal picture sets the size. A larger selected or disabled picture therefore does not
// alter the touch area, and an item without a normal picture cannot be hit.
void MenuItemSprite::syncContentSize() {
  const Size size = normal_ ? normal_->getContentSize() : Size::ZERO;
  if (size != contentSize_) Node::setContentSize(size);
}

// Picks one picture for the current state and hides the others. Disabled wins over selected: with
// both set, the disabled picture shows, or the normal one if there is no disabled picture. Without
// a normal picture, an idle item shows nothing.
void MenuItemSprite::updateImagesVisibility() {
  Node* shown = normal_;
  if (!enabled_ && disabled_) shown = disabled_;
  if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
  if (normal_) normal_->setVisible(shown == normal_);
  if (selectedImage_) selectedImage_->setVisible(shown == selectedImage_);
  if (disabled_) disabled_->setVisible(shown == disabled_);
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

// Leaves selected_ alone, so an item disabled while selected shows its selected picture again once
// it is enabled.
void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

std::string MenuItemSprite::getResourceName() const {
  return normal_ ? normal_->getResourceName() : std::string();
}

// --- MenuItemImage -------------------------------------------------------------------------

namespace {
// A picture file, else a sprite-frame name; null for "".
Sprite* pictureNamed(const std::string& name, bool framesOnly, const char* role) {
  if (name.empty()) return nullptr;
  if (!framesOnly && FileUtils::getInstance()->isFileExist(name)) {
    // A file that exists but does not load as a picture falls through to the sprite-frame lookup
    // under the same name.
    if (Sprite* s = Sprite::create(name)) return s;
  }
  if (SpriteFrameCache::getInstance()->hasSpriteFrame(name))
    return Sprite::createWithSpriteFrameName(name);
  log("MenuItemImage: no %s picture \"%s\" (neither %sa sprite frame)", role, name.c_str(),
      framesOnly ? "" : "a file nor ");
  return nullptr;
}
}  // namespace

MenuItemImage* MenuItemImage::create() {
  auto* item = new (std::nothrow) MenuItemImage();
  if (!item) return nullptr;
  return finish(item, item->initWithNames("", "", "", nullptr, false));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const MenuCallback& callback) {
  return create(normal, selected, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const MenuCallback& callback) {
  auto* item = new (std::nothrow) MenuItemImage();
  if (!item) return nullptr;
  return finish(item, item->initWithNames(normal, selected, disabled, callback, false));
}

MenuItemImage* MenuItemImage::createWithSpriteFrameName(const std::string& normal,
                                                        const std::string& selected,
                                                        const MenuCallback& callback) {
  return createWithSpriteFrameName(normal, selected, std::string(), callback);
}

MenuItemImage* MenuItemImage::createWithSpriteFrameName(const std::string& normal,
                                                        const std::string& selected,
                                                        const std::string& disabled,
                                                        const MenuCallback& callback) {
  auto* item = new (std::nothrow) MenuItemImage();
  if (!item) return nullptr;
  return finish(item, item->initWithNames(normal, selected, disabled, callback, true));
}

// A picture that cannot be found is logged and passed on as null; the item is still created.
bool MenuItemImage::initWithNames(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, const MenuCallback& callback,
                                  bool framesOnly) {
  return initWithNormalSprite(pictureNamed(normal, framesOnly, "normal"),
                              pictureNamed(selected, framesOnly, "selected"),
                              pictureNamed(disabled, framesOnly, "disabled"), callback);
}

// A null frame keeps the present picture rather than clearing it. Each call with a frame builds a
// new sprite, so the old child is replaced even if the frame is the same.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
  if (frame) setNormalImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
  if (frame) setSelectedImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
  if (frame) setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

// --- MenuItemToggle ------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback,
                                                   const std::vector<MenuItem*>& items) {
  auto* item = new (std::nothrow) MenuItemToggle();
  if (!item) return nullptr;
  return finish(item, item->initWithCallback(callback, items));
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
  return createWithCallback(nullptr, std::vector<MenuItem*>{item});
}

// Balances the retain in addSubItem, for the shown item as well as the hidden ones; the shown
// item's reference as a child is separate.
MenuItemToggle::~MenuItemToggle() {
  for (MenuItem* item : subItems_) item->release();
}

bool MenuItemToggle::initWithCallback(const MenuCallback& callback,
                                      const std::vector<MenuItem*>& items) {
  MenuItem::initWithCallback(callback);
  for (MenuItem* item : items) addSubItem(item);
  setSelectedIndex(0);
  return true;
}

// Nested items are retained because only the shown one is a child of this node; without that, a
// hidden item would have no owner here. Null is skipped, and so is the toggle itself, which would
// otherwise hold a reference to itself.
void MenuItemToggle::addSubItem(MenuItem* item) {
  if (!item || item == this) return;
  item->retain();
  subItems_.push_back(item);
  // The first item to arrive is shown at once, so a toggle that started empty becomes visible and
  // gets a size.
  if (!shown_) setSelectedIndex(unsigned(subItems_.size() - 1));
}

MenuItem* MenuItemToggle::getSelectedItem() const {
  return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

// Brings one nested item on screen; an index out of range is ignored. The index is stored before
// the pointers are compared, because the same item may sit in the list twice, and then only the
// index changes.
void MenuItemToggle::setSelectedIndex(unsigned index) {
  if (index >= subItems_.size()) return;
  MenuItem* next = subItems_[index];
  selectedIndex_ = index;
  if (next != shown_) {
    if (shown_) removeChild(shown_, true);
    shown_ = next;
    addChild(shown_);
  }
  syncContentSize();
}

void MenuItemToggle::syncContentSize() {
  if (!shown_) return;
  shown_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  const Size size = shown_->getContentSize();
  if (size != contentSize_) Node::setContentSize(size);
  // The shown item is anchored at its middle and put at the centre of the toggle's box: for 80 x
  // 40 that is (40, 20). Any zoom it plays then grows evenly from the centre.
  shown_->setPosition(size.width / 2.f, size.height / 2.f);
}

// Moves on to the next item before running the callback, so the callback sees the new selection.
// With three items the index goes 0, 1, 2 and then (2 + 1) % 3 = 0. The nested item's own callback
// is not run.
void MenuItemToggle::activate() {
  if (!enabled_) return;
  if (!subItems_.empty()) setSelectedIndex(unsigned((selectedIndex_ + 1) % subItems_.size()));
  MenuItem::activate();
}

void MenuItemToggle::selected() {
  MenuItem::selected();
  if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
  MenuItem::unselected();
  if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  MenuItem::setEnabled(enabled);
  // Hidden items are updated too, so whichever one is shown next already has the right state.
  for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

std::string MenuItemToggle::getResourceName() const {
  MenuItem* item = getSelectedItem();
  return item ? item->getResourceName() : std::string();
}

std::string MenuItemToggle::getDisplayText() const {
  MenuItem* item = getSelectedItem();
  return item ? item->getDisplayText() : std::string();
}

}  // namespace floe
