/*
 * Routes touch, keyboard and custom events to listeners that are filed twice: by listener ID, and
 * for scene-graph listeners also by node. A dispatch collects the matching listeners into a
 * snapshot in delivery order, then checks each one again just before calling it, so a callback may
 * add, remove or pause listeners, or dispatch again. References dropped while a dispatch or bulk
 * removal is running are queued until the outermost one ends. Touches carry state between events:
 * a listener that accepts a began touch becomes its claimer, and later moves and ends of that
 * touch go to claimers alone.
 */
#include "floe/events/EventDispatcher.h"

#include <algorithm>

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Node.h"
#include "floe/core/Scene.h"
#include "floe/core/SceneChanges.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/events/EventListenerKeyboard.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"

namespace floe {
namespace {

// Erases the first match and keeps the order of the rest, which the sorted fixed lists depend on.
// An absent value changes nothing.
template <typename T>
void eraseValue(std::vector<T>& v, const T& value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) v.erase(it);
}

}  // namespace

// Counts nesting; when the outermost dispatch ends, releases what was removed meanwhile.
// Bulk removals use it too, so a release that destroys a node (and so removes more
// listeners) cannot free a listener still on their list.
class EventDispatcher::DispatchScope {
 public:
  // Each nesting level has its own snapshot, so a dispatch started inside a callback leaves the
  // outer loop's list alone. With one snapshot in the pool, a nested dispatch raises the depth to
  // 2, adds a second entry and uses index 1.
  explicit DispatchScope(EventDispatcher& d) : d_(d) {
    ++d_.dispatchDepth_;
    if (d_.snapshots_.size() < static_cast<size_t>(d_.dispatchDepth_)) d_.snapshots_.emplace_back();
    snapshot_ = &d_.snapshots_[static_cast<size_t>(d_.dispatchDepth_ - 1)];
    snapshot_->clear();
  }
  ~DispatchScope() {
    snapshot_->clear();
    if (--d_.dispatchDepth_ == 0 && !d_.pendingRelease_.empty()) {
      std::vector<Ref*> pending;
      // The queue is emptied before the first release because a release can open a new scope,
      // which drains the queue when it ends. Entries still in it would then be released twice.
      pending.swap(d_.pendingRelease_);
      // A release may destroy a node, which removes more listeners: those go straight out.
      for (Ref* r : pending) r->release();
    }
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
  std::vector<EventListener*>& snapshot() { return *snapshot_; }

 private:
  EventDispatcher& d_;
  std::vector<EventListener*>* snapshot_;
};

// Done in the destructor body, while the members still exist, because the releases can lead back
// into the dispatcher.
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// --- Registration ----------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  // A null node_ is what marks a listener as fixed elsewhere, so a null node must not get as far
  // as addListener().
  if (!node) {
    log("EventDispatcher: scene-graph listener without a node ignored");
    return;
  }
  addListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
  // collect() splits fixed listeners by sign: those below 0 run before the scene graph, those
  // above 0 after it.
  if (fixedPriority == 0) {
    log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; listener "
        "not added");
    return;
  }
  addListener(listener, nullptr, fixedPriority);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
  EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
  if (!listener || !listener->checkAvailable()) {
    log("EventDispatcher: custom listener for '%s' has no callback; not added", eventName.c_str());
    return nullptr;
  }
  // Priority 1 runs the callback after the scene-graph listeners. The dispatcher's reference keeps
  // the autoreleased listener alive while it is registered; a caller that uses the pointer after
  // removal needs a reference of its own.
  addEventListenerWithFixedPriority(listener, 1);
  return listener;
}

// Files the listener and takes one reference, which is given back on removal. All checks come
// before the first change, so a refused listener stays as it was and no empty list is created for
// its ID.
void EventDispatcher::addListener(EventListener* listener, Node* node, int fixedPriority) {
  if (!listener) {
    log("EventDispatcher: null listener ignored");
    return;
  }
  // A listener has room for one node, one priority and one sequence number, so it can be filed
  // only once at a time.
  if (listener->registered_) {
    log("EventDispatcher: listener '%s' is already registered; use clone() to add a copy",
        listener->getListenerID().c_str());
    return;
  }
  if (!listener->checkAvailable()) {
    log("EventDispatcher: listener '%s' lacks its callback; not added",
        listener->getListenerID().c_str());
    return;
  }
  listener->retain();
  listener->registered_ = true;
  // The number grows with each registration and breaks ties between equal priorities: a listener
  // removed and added again goes behind its peers.
  listener->sequence_ = nextSequence_++;
  listener->node_ = node;
  listener->fixedPriority_ = fixedPriority;
  // unregister() and setPriority() look the list up by the same ID, so the ID must not change
  // while the listener is registered.
  ListenerList& list = lists_[listener->getListenerID()];
  if (node) {
    list.sceneGraph.push_back(listener);
    nodeListeners_[node].push_back(listener);
    // A listener added to a node that is not running, or was paused earlier, starts paused and
    // stays so until resumeEventListenersForTarget() reaches that node.
    listener->paused_ = !node->isRunning() || isNodePaused(node);
  } else {
    listener->paused_ = false;
    insertFixed(list.fixed, listener);
  }
}

// Keeps the list sorted by priority, then by sequence. With priorities 1, 1 and 3 present, a newly
// registered listener of priority 1 lands third, just before the 3.
void EventDispatcher::insertFixed(std::vector<EventListener*>& fixed, EventListener* listener) {
  auto pos = std::lower_bound(
      fixed.begin(), fixed.end(), listener, [](const EventListener* a, const EventListener* b) {
        return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_
                                                      : a->sequence_ < b->sequence_;
      });
  fixed.insert(pos, listener);
}

// Takes a listener out of both indexes and gives up the dispatcher's reference. A running dispatch
// may still hold the pointer in its snapshot; clearing registered_ makes isDeliverable() skip it
// there.
void EventDispatcher::unregister(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  auto it = lists_.find(listener->getListenerID());
  if (it != lists_.end()) {
    ListenerList& list = it->second;
    eraseValue(listener->node_ ? list.sceneGraph : list.fixed, listener);
    // Empty lists are erased, so the dispatch methods can treat a missing ID as nobody listening
    // and return early.
    if (list.fixed.empty() && list.sceneGraph.empty()) lists_.erase(it);
  }
  if (listener->node_) {
    auto nit = nodeListeners_.find(listener->node_);
    if (nit != nodeListeners_.end()) {
      eraseValue(nit->second, listener);
      if (nit->second.empty()) nodeListeners_.erase(nit);
    }
  }
  // The flags change before the release, since that may destroy the listener. node_ is cleared
  // only now because the lookups above need it.
  listener->registered_ = false;
  listener->node_ = nullptr;
  releaseWhenIdle(listener);
}

// Gives up one reference, at once when idle, otherwise when the outermost scope ends. Anything a
// snapshot may point to has to be released this way.
void EventDispatcher::releaseWhenIdle(Ref* ref) {
  if (dispatchDepth_ > 0) {
    pendingRelease_.push_back(ref);
  } else {
    ref->release();
  }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  unregister(listener);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
  DispatchScope scope(*this);
  auto it = lists_.find(eventName);
  if (it == lists_.end()) return;
  // Victims are gathered first because unregister() edits the vectors walked here and may erase
  // the map entry itself. The type check matters because an event name can equal the listener ID
  // of another type.
  std::vector<EventListener*> victims;
  for (auto* l : it->second.fixed)
    if (l->getType() == EventListener::Type::CUSTOM) victims.push_back(l);
  for (auto* l : it->second.sceneGraph)
    if (l->getType() == EventListener::Type::CUSTOM) victims.push_back(l);
  for (auto* l : victims) unregister(l);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  DispatchScope scope(*this);
  std::vector<EventListener*> victims;
  for (auto& kv : lists_) {
    for (auto* l : kv.second.fixed)
      if (l->getType() == type) victims.push_back(l);
    for (auto* l : kv.second.sceneGraph)
      if (l->getType() == type) victims.push_back(l);
  }
  // Unregistering waits until the walk over lists_ is done, since it can erase entries of that
  // map.
  for (auto* l : victims) unregister(l);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
  if (!target) return;
  // Paused marks are kept by node address. A mark left behind would pause listeners added later to
  // this node, or to another node created at the same address.
  setNodePaused(target, false);
  auto it = nodeListeners_.find(target);
  if (it != nodeListeners_.end()) {
    DispatchScope scope(*this);
    // A copy, because unregister() shrinks the node's own vector and erases it along with the last
    // listener.
    std::vector<EventListener*> victims = it->second;
    for (auto* l : victims) unregister(l);
  }
  if (recursive) {
    std::vector<Node*> kids = target->getChildren();
    for (Node* c : kids) removeEventListenersForTarget(c, true);
  }
}

// Drops claims, active touches and listeners. When called from a callback, the objects stay valid
// until the outermost dispatch ends.
void EventDispatcher::removeAllEventListeners() {
  DispatchScope scope(*this);
  dropAllClaims();
  for (auto& t : activeTouches_) releaseWhenIdle(t.second);
  activeTouches_.clear();
  std::vector<EventListener*> victims;
  for (auto& kv : lists_) {
    victims.insert(victims.end(), kv.second.fixed.begin(), kv.second.fixed.end());
    victims.insert(victims.end(), kv.second.sceneGraph.begin(), kv.second.sceneGraph.end());
  }
  // Both indexes are emptied in one go instead of through unregister(). The victims then need the
  // same flag changes by hand, so that running dispatches skip them.
  lists_.clear();
  nodeListeners_.clear();
  for (auto* l : victims) {
    l->registered_ = false;
    l->node_ = nullptr;
  }
  for (auto* l : victims) releaseWhenIdle(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
  if (!target) return;
  // The mark is recorded even if the node has no listeners yet, so that addListener() can start
  // later ones paused.
  setNodePaused(target, true);
  auto it = nodeListeners_.find(target);
  if (it != nodeListeners_.end())
    for (auto* l : it->second) l->paused_ = true;
  if (recursive)
    for (Node* c : target->getChildren()) pauseEventListenersForTarget(c, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
  if (!target) return;
  // Clears the mark as well as the flags; otherwise the next listener added to this node would
  // start paused again.
  setNodePaused(target, false);
  auto it = nodeListeners_.find(target);
  if (it != nodeListeners_.end())
    for (auto* l : it->second) l->paused_ = false;
  if (recursive)
    for (Node* c : target->getChildren()) resumeEventListenersForTarget(c, true);
}

bool EventDispatcher::isNodePaused(const Node* node) const {
  return std::binary_search(pausedNodes_.begin(), pausedNodes_.end(), node);
}

// pausedNodes_ is sorted and holds a node at most once, which the binary search in isNodePaused()
// needs. Pausing twice and resuming once therefore leaves the node resumed.
void EventDispatcher::setNodePaused(Node* node, bool paused) {
  auto pos =
      std::lower_bound(pausedNodes_.begin(), pausedNodes_.end(), static_cast<const Node*>(node));
  bool present = pos != pausedNodes_.end() && *pos == node;
  if (paused && !present) {
    pausedNodes_.insert(pos, node);
  } else if (!paused && present) {
    pausedNodes_.erase(pos);
  }
}

// Moves a fixed listener to a new place in its list. A dispatch already running keeps the order of
// its snapshot.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
  if (!listener || !listener->registered_) return;
  if (listener->node_) {
    log("EventDispatcher: setPriority on a scene-graph listener ignored");
    return;
  }
  if (fixedPriority == 0) {
    log("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners; priority "
        "unchanged");
    return;
  }
  auto it = lists_.find(listener->getListenerID());
  if (it == lists_.end()) return;
  // Taken out before the priority changes, because insertFixed() searches by bisection and needs
  // the remaining list sorted. The sequence number stays, so an older listener goes ahead of
  // younger ones with the same new priority.
  eraseValue(it->second.fixed, listener);
  listener->fixedPriority_ = fixedPriority;
  insertFixed(it->second.fixed, listener);
}

// --- Queries ---------------------------------------------------------------------------

size_t EventDispatcher::getListenerCount(const std::string& listenerID) const {
  auto it = lists_.find(listenerID);
  return it == lists_.end() ? 0 : it->second.fixed.size() + it->second.sceneGraph.size();
}

size_t EventDispatcher::getListenerCountForTarget(const Node* target) const {
  auto it = nodeListeners_.find(target);
  return it == nodeListeners_.end() ? 0 : it->second.size();
}

// --- Ordering --------------------------------------------------------------------------

bool EventDispatcher::isDeliverable(const EventListener* l) const {
  if (!l->registered_ || !l->enabled_ || l->paused_) return false;
  return !l->node_ || l->node_->isRunning();
}

// Appends listeners in delivery order: negative fixed priorities, the scene graph from front to
// back, then positive ones. Fixed priorities -5, 1 and 3 give -5, scene graph, 1, 3. Listeners on
// nodes outside the running scene are not collected.
void EventDispatcher::collect(const std::string& listenerID, std::vector<EventListener*>& out) {
  auto it = lists_.find(listenerID);
  if (it == lists_.end()) return;
  const ListenerList& list = it->second;
  size_t i = 0;
  for (; i < list.fixed.size() && list.fixed[i]->fixedPriority_ < 0; ++i)
    out.push_back(list.fixed[i]);
  if (!list.sceneGraph.empty()) {
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
      // Counts the listeners still to be found, so the walk can stop before visiting the whole
      // tree. If some sit outside the running scene, the count never reaches 0 and the whole tree
      // is visited.
      size_t remaining = list.sceneGraph.size();
      collectSceneGraph(scene, listenerID, remaining, out);
    }
  }
  for (; i < list.fixed.size(); ++i) out.push_back(list.fixed[i]);
}

// Returns false once the last listener is found; each caller passes that up at once to end the
// walk.
bool EventDispatcher::collectSceneGraph(Node* node, const std::string& listenerID,
                                        size_t& remaining, std::vector<EventListener*>& out) {
  // Reverse of the draw order: children at z >= 0 last to first, the node, then the
  // children at z < 0 last to first.
  node->sortAllChildren();
  const std::vector<Node*>& kids = node->getChildren();
  size_t i = kids.size();
  for (; i > 0 && kids[i - 1]->getLocalZOrder() >= 0; --i)
    if (!collectSceneGraph(kids[i - 1], listenerID, remaining, out)) return false;
  auto it = nodeListeners_.find(node);
  if (it != nodeListeners_.end()) {
    for (EventListener* l : it->second) {
      // A node's vector mixes listener IDs, in the order they were added, and that is also their
      // delivery order within the node.
      if (l->getListenerID() != listenerID) continue;
      out.push_back(l);
      if (--remaining == 0) return false;
    }
  }
  for (; i > 0; --i)
    if (!collectSceneGraph(kids[i - 1], listenerID, remaining, out)) return false;
  return true;
}

// --- Dispatch --------------------------------------------------------------------------

void EventDispatcher::dispatchEvent(Event* event) {
  if (!event) return;
  switch (event->getType()) {
    // Touches are passed on even when the dispatcher is disabled, because dispatchTouch() still
    // has to drop the claims of ended touches. Custom events, unlike keys and touches, also go out
    // during a scene transition.
    case Event::Type::TOUCH:
      dispatchTouch(static_cast<EventTouch*>(event));
      break;
    case Event::Type::CUSTOM:
      if (enabled_) dispatchCustom(static_cast<EventCustom*>(event));
      break;
    case Event::Type::KEYBOARD:
      if (enabled_ && !Director::getInstance()->isInTransition())
        dispatchKeyboard(static_cast<EventKeyboard*>(event));
      break;
  }
}

void EventDispatcher::handleKeyReleased(EventKeyboard::KeyCode key) {
  EventKeyboard event(key);
  dispatchEvent(&event);
}

void EventDispatcher::dispatchKeyboard(EventKeyboard* event) {
  if (lists_.find(EventListenerKeyboard::LISTENER_ID) == lists_.end()) return;
  DispatchScope scope(*this);
  std::vector<EventListener*>& listeners = scope.snapshot();
  collect(EventListenerKeyboard::LISTENER_ID, listeners);
  for (EventListener* l : listeners) {
    // The ID alone does not prove the type, so the type is checked before the cast.
    if (l->getType() != EventListener::Type::KEYBOARD || !isDeliverable(l)) continue;
    event->setCurrentTarget(l->node_);
    static_cast<EventListenerKeyboard*>(l)->onKeyReleased(event->getKeyCode(), event);
    if (event->isStopped()) break;
  }
  event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  // With nobody listening, not even the event object is built.
  if (!enabled_ || lists_.find(eventName) == lists_.end()) return;
  EventCustom event(eventName);
  event.setUserData(userData);
  dispatchCustom(&event);
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
  if (lists_.find(event->getEventName()) == lists_.end()) return;
  DispatchScope scope(*this);
  std::vector<EventListener*>& listeners = scope.snapshot();
  collect(event->getEventName(), listeners);
  for (EventListener* l : listeners) {
    if (l->getType() != EventListener::Type::CUSTOM || !isDeliverable(l)) continue;
    event->setCurrentTarget(l->node_);
    static_cast<EventListenerCustom*>(l)->callback_(event);
    if (event->isStopped()) break;
  }
  // The event can outlive this call, so it must not keep pointing to the last listener's node.
  event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchTouch(EventTouch* event) {
  // Read once, so a callback that disables the dispatcher does not affect the other touches of
  // this event.
  const bool deliver = enabled_ && !Director::getInstance()->isInTransition();
  const EventTouch::EventCode code = event->getEventCode();
  // Copy: a callback may change the event's touches.
  const std::vector<Touch*> touches = event->getTouches();
  for (Touch* touch : touches) {
    if (!touch) continue;
    // Keeps the touch alive through the callbacks and the claim handling that follows them.
    touch->retain();
    switch (code) {
      case EventTouch::EventCode::BEGAN:
        // A began starts afresh: a claim left from an earlier use of the same Touch object would
        // send its moves to old claimers.
        dropClaim(touch);
        if (deliver && !event->isStopped()) dispatchTouchBegan(touch, event);
        break;
      case EventTouch::EventCode::MOVED:
        if (deliver && !event->isStopped()) dispatchClaimedTouch(touch, event);
        break;
      case EventTouch::EventCode::ENDED:
      case EventTouch::EventCode::CANCELLED:
        if (deliver && !event->isStopped()) dispatchClaimedTouch(touch, event);
        // Runs even if nothing was delivered, since a stopped event or a disabled dispatcher must
        // not leave a claim behind.
        dropClaim(touch);
        break;
    }
    touch->release();
  }
}

// Offers the touch to listeners in order and records those that accept it. Several may claim the
// same touch, until one that swallows touches accepts or the event is stopped.
void EventDispatcher::dispatchTouchBegan(Touch* touch, EventTouch* event) {
  DispatchScope scope(*this);
  std::vector<EventListener*>& listeners = scope.snapshot();
  collect(EventListenerTouchOneByOne::LISTENER_ID, listeners);
  for (EventListener* l : listeners) {
    if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE || !isDeliverable(l)) continue;
    auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
    event->setCurrentTarget(l->node_);
    const bool claimed = tl->onTouchBegan(touch, event);
    // A listener that removed itself inside its own callback gets no claim, even if it returned
    // true.
    if (claimed && l->registered_) {
      // Looked up after the callback, because a nested dispatch may have added or dropped claims
      // and moved the entries of claims_.
      TouchClaim* claim = findClaim(touch);
      if (!claim) {
        // The claim holds a reference to the touch because claims are matched by address: a freed
        // touch could give its address to a new one.
        touch->retain();
        claims_.push_back(TouchClaim{touch, {}});
        claim = &claims_.back();
      }
      // A second reference besides the registration's, so the pointer stays valid in the claim
      // after the listener is removed.
      l->retain();
      claim->claimers.push_back(l);
    }
    if ((claimed && tl->isSwallowTouches()) || event->isStopped()) break;
  }
  event->setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchClaimedTouch(Touch* touch, EventTouch* event) {
  TouchClaim* claim = findClaim(touch);
  if (!claim) return;
  DispatchScope scope(*this);
  std::vector<EventListener*>& listeners = scope.snapshot();
  listeners = claim->claimers;
  // The claim may be dropped by a callback; the scope keeps its claimers alive till the end.
  for (EventListener* l : listeners) {
    // A claimer that was removed, disabled or paused is passed over but stays in the claim; if
    // enabled or resumed in time, it receives later events again.
    if (!isDeliverable(l)) continue;
    auto* tl = static_cast<EventListenerTouchOneByOne*>(l);
    const std::function<void(Touch*, Event*)>* handler = nullptr;
    switch (event->getEventCode()) {
      case EventTouch::EventCode::MOVED:
        handler = &tl->onTouchMoved;
        break;
      case EventTouch::EventCode::ENDED:
        handler = &tl->onTouchEnded;
        break;
      case EventTouch::EventCode::CANCELLED:
        handler = &tl->onTouchCancelled;
        break;
      case EventTouch::EventCode::BEGAN:
        break;
    }
    // Handlers for moved, ended and cancelled are optional, so an empty one is skipped.
    if (handler && *handler) {
      event->setCurrentTarget(l->node_);
      (*handler)(touch, event);
    }
    if (tl->isSwallowTouches() || event->isStopped()) break;
  }
  event->setCurrentTarget(nullptr);
}

// The result points into a vector, so it is valid only until a claim is added or dropped.
EventDispatcher::TouchClaim* EventDispatcher::findClaim(const Touch* touch) {
  for (TouchClaim& c : claims_)
    if (c.touch == touch) return &c;
  return nullptr;
}

void EventDispatcher::dropClaim(const Touch* touch) {
  for (size_t i = 0; i < claims_.size(); ++i) {
    if (claims_[i].touch != touch) continue;
    // Moved out and erased before the releases, since a release may run code that changes claims_
    // again.
    TouchClaim claim = std::move(claims_[i]);
    claims_.erase(claims_.begin() + static_cast<std::ptrdiff_t>(i));
    for (EventListener* l : claim.claimers) releaseWhenIdle(l);
    releaseWhenIdle(claim.touch);
    return;
  }
}

void EventDispatcher::dropAllClaims() {
  std::vector<TouchClaim> claims;
  // Swapped out first for the same reason: claims_ is already empty when the releases start.
  claims.swap(claims_);
  for (TouchClaim& c : claims) {
    for (EventListener* l : c.claimers) releaseWhenIdle(l);
    releaseWhenIdle(c.touch);
  }
}

// --- Platform input --------------------------------------------------------------------

void EventDispatcher::handleTouchBegan(int id, const Vec2& location) {
  // If the id is still active, its old touch is cancelled first, so its claimers see an end before
  // the new began. The loop must stop there, because the cancel erases an entry of the vector
  // being walked.
  for (auto& t : activeTouches_) {
    if (t.first == id) {
      handleTouchCancelled(id, t.second->getLocation());
      break;
    }
  }
  auto* touch = new Touch();
  touch->setTouchInfo(id, location);
  activeTouches_.emplace_back(id, touch);
  sendTouch(id, location, EventTouch::EventCode::BEGAN);
}

void EventDispatcher::handleTouchMoved(int id, const Vec2& location) {
  sendTouch(id, location, EventTouch::EventCode::MOVED);
}

void EventDispatcher::handleTouchEnded(int id, const Vec2& location) {
  sendTouch(id, location, EventTouch::EventCode::ENDED);
}

void EventDispatcher::handleTouchCancelled(int id, const Vec2& location) {
  sendTouch(id, location, EventTouch::EventCode::CANCELLED);
}

// Common path for all four touch phases. Exactly one reference is held during the dispatch and
// given up at the end.
void EventDispatcher::sendTouch(int id, const Vec2& location, EventTouch::EventCode code) {
  SceneChanges::mark();
  auto it = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                         [id](const std::pair<int, Touch*>& t) { return t.first == id; });
  if (it == activeTouches_.end()) return;  // moved or ended without a began
  Touch* touch = it->second;
  const bool finished =
      code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
  if (finished) {
    // Erased before the dispatch, so a callback that calls removeAllEventListeners() does not
    // release this touch a second time, and a new began with this id finds it free.
    activeTouches_.erase(it);  // our reference moves to this call
  } else {
    touch->retain();
  }
  // For a began, handleTouchBegan() has already set the position.
  if (code != EventTouch::EventCode::BEGAN) touch->setTouchInfo(id, location);
  EventTouch event;
  event.setEventCode(code);
  event.setTouches({touch});
  dispatchTouch(&event);
  releaseWhenIdle(touch);
}

}  // namespace floe
