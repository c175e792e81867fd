/*
 * Builds the scene tree and carries what flows down it: transforms, opacity, colour and the
 * enter/exit calls. A parent holds one reference to each child, and the child points back without
 * one. Actions, timers and event listeners live in the Director's managers under the node's own
 * address, so pausing, cleanup and destruction work by passing them that address. Changes to what
 * is shown mark SceneChanges, because the Director may skip drawing a frame that has no mark.
 * Drawing starts at visit, which sorts the children if needed and hands each one the combined
 * transform.
 */
#include "floe/core/Node.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "floe/actions/Action.h"
#include "floe/actions/ActionManager.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/core/SceneChanges.h"
#include "floe/core/Scheduler.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/Touch.h"

namespace floe {
namespace {
// Shared by the whole program and taken on each insert and reorder. Among siblings of equal z the
// higher number draws later, so on top.
uint64_t g_nextArrival = 1;

// Ids count up from 1 and the map iterates in ascending order, so observers are told in the order
// they registered.
struct Observers {
  int nextId = 1;
  std::map<int, Node::DestructionObserver> byId;
  // The observers told of one destruction, copied first: an observer may remove itself (or
  // add one) while it is told. One list per nesting level (an observer may destroy a node),
  // kept with its storage so that destroying a node allocates nothing.
  std::deque<std::vector<Node::DestructionObserver>> told;
  // How many destructions are telling their observers right now, which is also the index of the
  // next free list in told.
  size_t depth = 0;
};
// Allocated once and not freed, so a node destroyed during static destruction can still reach it.
Observers& observers() {
  static Observers* o = new Observers();
  return *o;
}

constexpr float kPi = 3.14159265358979323846f;
}  // namespace

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
  Observers& o = observers();
  if (!o.byId.empty()) {
    // A nested destruction may add a list while an outer one is iterating its own. Adding at the
    // end of a deque leaves references to existing elements valid; a vector could move them.
    if (o.depth == o.told.size()) o.told.emplace_back();
    std::vector<DestructionObserver>& told = o.told[o.depth];
    for (auto& kv : o.byId) told.push_back(kv.second);
    ++o.depth;
    // Derived destructors have already run, so an observer sees only the Node part, with its
    // children still attached. An observer removed during this loop is still told, since the loop
    // runs over the copy.
    for (DestructionObserver& observer : told) observer(this);
    --o.depth;
    told.clear();
  }
  Director* d = Director::getInstance();
  d->getEventDispatcher()->removeEventListenersForTarget(this, false);
  d->getActionManager()->removeAllActionsFromTarget(this);
  // The scheduler holds the bare address, and the callback from scheduleUpdate captures this. An
  // entry left behind would call into freed memory.
  d->getScheduler()->unscheduleAllForTarget(this);
  for (Node* c : children_) {
    // Someone else may hold a reference and keep the child alive, so its back pointer is cleared
    // before ours goes. No exit or cleanup callbacks run on this path.
    c->parent_ = nullptr;
    c->release();
  }
  children_.clear();
  safeRelease(userObject_);
}

int Node::addDestructionObserver(DestructionObserver observer) {
  int id = observers().nextId++;
  observers().byId.emplace(id, std::move(observer));
  return id;
}

void Node::removeDestructionObserver(int id) { observers().byId.erase(id); }

// --- Tree ------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int z) {
  if (!child) return;
  insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
  if (!child) return;
  // Written before the insert, because insertChild may call the child's onEnter at once, and that
  // code may already look at the tag.
  child->tag_ = tag;
  insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
  if (!child) return;
  child->name_ = name;
  insertChild(child, z);
}

// Common end of the addChild overloads. A child that already has a parent is left where it is, so
// moving a node means removing it first.
void Node::insertChild(Node* child, int z) {
  if (child->parent_ || child == this) return;  // a node has one parent
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = z;
  child->orderOfArrival_ = g_nextArrival++;
  children_.push_back(child);
  reorderDirty_ = true;
  SceneChanges::mark();
  // Catches the child up with the inherited values before its onEnter runs. Without cascading, its
  // displayed values stay as they were.
  if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
  if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
  // A running parent has had its own enter call, so the child gets both calls here. Otherwise they
  // reach it when the parent enters.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

// Looks at direct children only and returns the first match in list order, which is draw order
// after a sort, with later arrivals at the end. INVALID_TAG finds nothing, even if a child carries
// it.
Node* Node::getChildByTag(int tag) const {
  if (tag == INVALID_TAG) return nullptr;
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Node* Node::getRootNode() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// The parent's reference may be the last one, so the node can be gone when this returns. A caller
// that goes on using it must hold its own reference.
void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
  // Keep the child alive through its exit callbacks.
  child->retain();
  // Taken out before the callbacks run: they may change the list, and index would then no longer
  // point at this child.
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  SceneChanges::mark();
  if (child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup, the actions and timers stay registered. For a running child onExit has paused
  // them, and the next onEnter resumes them.
  if (cleanup) child->cleanup();
  // Cleared only now, so that the exit and cleanup code above can still reach the parent.
  child->parent_ = nullptr;
  child->release();  // the tree's reference
  child->release();  // ours
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

// Removing from the back shifts no elements, and the list is tested again each time because exit
// callbacks may change it.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int z) {
  if (!child || child->parent_ != this) return;
  child->localZOrder_ = z;
  // A new arrival number is taken even when z stays the same, which moves the child above its
  // equals. With A (z 0, arrival 1) and B (z 0, arrival 2), reordering A to 0 gives it arrival 3,
  // and the draw order becomes B, A.
  child->orderOfArrival_ = g_nextArrival++;
  reorderDirty_ = true;
  SceneChanges::mark();
}

// Goes through the parent so that its list is sorted again. Without a parent the value is only
// stored, and addChild without a z picks it up later.
void Node::setLocalZOrder(int z) {
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZOrder_ = z;
  }
}

// Runs from visit, so many inserts and reorders between two drawn frames cost one sort.
void Node::sortAllChildren() {
  if (!reorderDirty_) return;
  // Arrivals are unique among children, so this order is total: a plain sort gives the stable
  // order without the buffer a stable sort allocates.
  std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                              : a->orderOfArrival_ < b->orderOfArrival_;
  });
  reorderDirty_ = false;
}

// --- Properties ------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
  // An equal value returns before the mark, so code that sets the same position each frame does
  // not force a redraw. The setters below follow the same pattern.
  if (p == position_) return;
  position_ = p;
  SceneChanges::mark();
}

// Computed once from the parent's present size and not remembered: (0.5, 0.5) in a 960 x 640
// parent sets (480, 320), and a later resize does not move the node. Without a parent the call
// does nothing.
void Node::setNormalizedPosition(const Vec2& p) {
  if (parent_) {
    const Size& s = parent_->getContentSize();
    setPosition(Vec2(p.x * s.width, p.y * s.height));
  }
}

void Node::setAnchorPoint(const Vec2& anchor) {
  if (anchor == anchorPoint_) return;
  anchorPoint_ = anchor;
  SceneChanges::mark();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  if (ignore == ignoreAnchorPointForPosition_) return;
  ignoreAnchorPointForPosition_ = ignore;
  SceneChanges::mark();
}

void Node::setContentSize(const Size& size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  SceneChanges::mark();
}

void Node::setScale(float s) {
  if (s == scaleX_ && s == scaleY_) return;
  scaleX_ = scaleY_ = s;
  SceneChanges::mark();
}
void Node::setScale(float sx, float sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  SceneChanges::mark();
}
void Node::setScaleX(float sx) {
  if (sx == scaleX_) return;
  scaleX_ = sx;
  SceneChanges::mark();
}
void Node::setScaleY(float sy) {
  if (sy == scaleY_) return;
  scaleY_ = sy;
  SceneChanges::mark();
}
void Node::setRotation(float degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  SceneChanges::mark();
}

void Node::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  SceneChanges::mark();
}

// Stores the node's own value and derives the displayed one from it. 255 stands for a parent that
// is absent or does not cascade, since it leaves the value unchanged.
void Node::setOpacity(uint8_t opacity) {
  realOpacity_ = opacity;
  uint8_t parentOpacity = 255;
  if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
  updateDisplayedOpacity(parentOpacity);
}

// Multiplies and truncates: own 200 under a parent's 128 gives 25600 / 255 = 100. The result, not
// the own value, goes on to the children, so factors build up level by level until a node that
// does not cascade.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  const uint8_t before = displayedOpacity_;
  displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
  if (displayedOpacity_ != before) SceneChanges::mark();
  if (cascadeOpacity_) {
    for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
  }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacity_ == enabled) return;
  cascadeOpacity_ = enabled;
  // Switching off passes 255, which returns each child to its own opacity instead of leaving the
  // last inherited value in place.
  for (Node* c : children_) c->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
  realColor_ = color;
  Color3B parentColor = Color3B::WHITE;
  if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
  updateDisplayedColor(parentColor);
}

// Works like the opacity, channel by channel, with white as the neutral parent: own 255 under a
// parent's 128 shows 128.
void Node::updateDisplayedColor(const Color3B& p) {
  const Color3B before = displayedColor_;
  displayedColor_ = Color3B(static_cast<uint8_t>(realColor_.r * p.r / 255),
                            static_cast<uint8_t>(realColor_.g * p.g / 255),
                            static_cast<uint8_t>(realColor_.b * p.b / 255));
  if (!(displayedColor_ == before)) SceneChanges::mark();
  if (cascadeColor_) {
    for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
  }
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColor_ == enabled) return;
  cascadeColor_ = enabled;
  for (Node* c : children_) c->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

void Node::setUserObject(Ref* object) {
  // Retained before the release: if the same object is set again and ours is its only reference,
  // the other order would destroy it.
  safeRetain(object);
  safeRelease(userObject_);
  userObject_ = object;
}

// --- Geometry --------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
  // p_parent = position + R·S·(p - anchorInPoints); rotation clockwise in degrees.
  Vec2 anchor = getAnchorPointInPoints();
  Vec2 pos = position_;
  // Adding the anchor cancels its subtraction below when the node is unscaled and unrotated, so
  // the lower-left corner sits at position. Scale and rotation still turn about the anchor.
  if (ignoreAnchorPointForPosition_) pos += anchor;
  // Negated because a positive angle in cos/sin turns counter-clockwise with y up. At 90 degrees a
  // is 0 and b is -1, so the x axis points down.
  float rad = -rotation_ * kPi / 180.f;
  float cr = std::cos(rad), sr = std::sin(rad);
  AffineTransform t;
  t.a = cr * scaleX_;
  t.b = sr * scaleX_;
  t.c = -sr * scaleY_;
  t.d = cr * scaleY_;
  // Chosen so that the anchor lands exactly on pos. With scale 2, anchor (50, 50) and pos (100,
  // 100), tx is 100 - 2 * 50 = 0, and the anchor maps to 2 * 50 + 0 = 100.
  t.tx = pos.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = pos.y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

// Each ancestor goes on the left, so the node's own transform applies first and the root's last.
// Nothing is cached, so the cost grows with the depth.
AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

// Covers the node's own content size in the parent's coordinates; children that reach outside it
// are not counted.
Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
  return getWorldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
  return getNodeToWorldTransform().apply(local);
}

// Measures from the anchor instead of the lower-left corner: with the anchor at (50, 25), the node
// point (60, 25) becomes (10, 0). convertToWorldSpaceAR adds the anchor back before mapping.
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
  return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
  return convertToWorldSpace(local + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return convertToNodeSpaceAR(touch->getLocation());
}

// --- Actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // Outside the running tree the action is added paused, and the resume in onEnter starts it.
  Director::getInstance()->getActionManager()->addAction(action, this, !running_ || paused_);
  return action;
}

void Node::stopAllActions() {
  Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
  Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
  return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- Scheduling ------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// One update entry exists per node: a second call replaces its priority and callback.
void Node::scheduleUpdateWithPriority(int priority) {
  Director::getInstance()->getScheduler()->scheduleUpdate(
      this, priority, !running_ || paused_, [this](float dt) { update(dt); });
}

void Node::postToMainThread(std::function<void()> fn) {
  Director::getInstance()->getScheduler()->performFunctionInMainThread(
      [self = WeakRef<Node>(this), fn = std::move(fn)] {
        // The weak reference does not keep the node alive; if it is gone when the queue runs, fn
        // is skipped.
        if (self) fn();
      });
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

// Interval 0 is reached on each scheduler step, so the callback runs every frame.
void Node::schedule(std::function<void(float)> callback, const std::string& key) {
  schedule(std::move(callback), 0.f, kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
  Director::getInstance()->getScheduler()->schedule(std::move(callback), this, key, interval,
                                                    repeat, delay, !running_ || paused_);
}

// Repeat 0 means no runs after the first one.
void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
  Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
  Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

// Children have entries of their own and are not paused with it. The flag makes work added while
// paused start paused too.
void Node::pause() {
  paused_ = true;
  Director* d = Director::getInstance();
  d->getScheduler()->pauseTarget(this);
  d->getActionManager()->pauseTarget(this);
  d->getEventDispatcher()->pauseEventListenersForTarget(this, false);
}

void Node::resume() {
  paused_ = false;
  Director* d = Director::getInstance();
  d->getScheduler()->resumeTarget(this);
  d->getActionManager()->resumeTarget(this);
  d->getEventDispatcher()->resumeEventListenersForTarget(this, false);
}

// --- Lifecycle -------------------------------------------------------------------------

void Node::onEnter() {
  // Set before the walk: a child added by another child's onEnter is not in the copy, and
  // insertChild enters it because this node counts as running.
  running_ = true;
  // Copy: a child's onEnter may change the children.
  std::vector<Node*> kids = children_;
  // A callback may remove a sibling, and without these references the copy could hold a pointer to
  // a destroyed node.
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    // Passes over children that an earlier callback removed or moved to another parent.
    if (c->parent_ == this) c->onEnter();
  }
  for (Node* c : kids) c->release();
  // Comes last, so this node's timers, actions and listeners start after its children have
  // entered.
  resume();
}

void Node::onEnterTransitionDidFinish() {
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
  }
  for (Node* c : kids) c->release();
}

void Node::onExitTransitionDidStart() {
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    if (c->parent_ == this) c->onExitTransitionDidStart();
  }
  for (Node* c : kids) c->release();
}

void Node::onExit() {
  pause();
  paused_ = false;  // not paused by the user: onEnter resumes it
  running_ = false;
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    if (c->parent_ == this) c->onExit();
  }
  for (Node* c : kids) c->release();
}

// Covers the whole subtree but leaves event listeners registered; those go in the destructor.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (Node* c : children_) c->cleanup();
}

// --- Drawing ---------------------------------------------------------------------------

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
  // Hides the whole subtree, since the children are reached only from here.
  if (!visible_) return;
  AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  sortAllChildren();
  size_t i = 0;
  // Children with negative z draw behind the node's own content and the rest in front of it: with
  // z of -1, 0 and 2 the order is -1, the node, 0, 2.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, world);
  draw(renderer, world);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

void Node::draw(Renderer*, const AffineTransform&) {}

}  // namespace floe
