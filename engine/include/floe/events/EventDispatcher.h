#pragma once
// Delivers events to listeners, synchronously, on the main thread.
//
// Order for one event: fixed-priority listeners below 0 (lowest value first), then
// scene-graph listeners with the top-most node in draw order first, then fixed priorities
// above 0. Equal fixed priorities keep registration order; 0 is reserved for scene-graph
// listeners. A scene-graph listener receives nothing while its node is paused, not running or
// outside the running scene; a disabled listener receives nothing.
//
// Listeners may be added or removed from inside a callback: a listener removed during a
// dispatch is not called again in it (it is released once the outermost dispatch returns); a
// listener added during a dispatch first hears the next event. Nested dispatches work.
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "floe/base/Geometry.h"
#include "floe/base/Ref.h"
#include "floe/events/EventKeyboard.h"
#include "floe/events/EventListener.h"
#include "floe/events/EventTouch.h"

namespace floe {

class Event;
class EventCustom;
class EventListenerCustom;
class Node;

class EventDispatcher : public Ref {
 public:
  EventDispatcher() = default;
  ~EventDispatcher() override;

  // --- Registration (the dispatcher retains the listener) ---------------------------------
  // Only on the Director's dispatcher: the node's destruction removes the listener there.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // fixedPriority 0 is refused (reserved for scene-graph listeners).
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  // A fixed-priority (1) listener of the custom event `eventName`; null if callback is empty.
  EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                              std::function<void(EventCustom*)> callback);

  void removeEventListener(EventListener* listener);
  void removeCustomEventListeners(const std::string& eventName);
  void removeEventListenersForType(EventListener::Type type);
  // Also forgets the node's paused state; the node's destructor calls this.
  void removeEventListenersForTarget(Node* target, bool recursive = false);
  // Also drops the touches in progress.
  void removeAllEventListeners();

  void pauseEventListenersForTarget(Node* target, bool recursive = false);
  void resumeEventListenersForTarget(Node* target, bool recursive = false);

  // For fixed-priority listeners only; 0 is refused.
  void setPriority(EventListener* listener, int fixedPriority);

  // --- Dispatch ---------------------------------------------------------------------------
  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

  // Platform input, locations in design (GL) coordinates. Ignored while the Director runs a
  // transition. A began for an id that never ended cancels the old touch first.
  void handleTouchBegan(int id, const Vec2& location);
  void handleTouchMoved(int id, const Vec2& location);
  void handleTouchEnded(int id, const Vec2& location);
  void handleTouchCancelled(int id, const Vec2& location);
  // A released key (EventKeyboard), ignored during a transition like touches.
  void handleKeyReleased(EventKeyboard::KeyCode key);

  // While disabled nothing is delivered (touches that end still release their claims).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // --- Queries (tests, tools) -------------------------------------------------------------
  // Registered listeners with this id: a custom event name, or
  // EventListenerTouchOneByOne::LISTENER_ID, EventListenerKeyboard::LISTENER_ID.
  size_t getListenerCount(const std::string& listenerID) const;
  bool hasEventListener(const std::string& listenerID) const {
    return getListenerCount(listenerID) > 0;
  }
  // Scene-graph listeners registered for this node.
  size_t getListenerCountForTarget(const Node* target) const;
  // Touches down (began, not yet ended or cancelled).
  size_t getActiveTouchCount() const { return activeTouches_.size(); }

 private:
  struct ListenerList {
    std::vector<EventListener*> fixed;       // sorted by (priority, registration)
    std::vector<EventListener*> sceneGraph;  // registration order
  };
  struct TouchClaim {
    Touch* touch = nullptr;                // retained
    std::vector<EventListener*> claimers;  // retained, in the order they claimed
  };
  class DispatchScope;

  void addListener(EventListener* listener, Node* node, int fixedPriority);
  void insertFixed(std::vector<EventListener*>& fixed, EventListener* listener);
  void unregister(EventListener* listener);
  // Releases now, or after the outermost dispatch when one is running.
  void releaseWhenIdle(Ref* ref);

  // The listeners of `listenerID` in delivery order.
  void collect(const std::string& listenerID, std::vector<EventListener*>& out);
  // Walks `node`'s subtree top-most first; false once `remaining` reaches 0.
  bool collectSceneGraph(Node* node, const std::string& listenerID, size_t& remaining,
                         std::vector<EventListener*>& out);
  bool isDeliverable(const EventListener* listener) const;

  void dispatchCustom(EventCustom* event);
  void dispatchTouch(EventTouch* event);
  void dispatchKeyboard(EventKeyboard* event);
  void dispatchTouchBegan(Touch* touch, EventTouch* event);
  void dispatchClaimedTouch(Touch* touch, EventTouch* event);
  TouchClaim* findClaim(const Touch* touch);
  void dropClaim(const Touch* touch);
  void dropAllClaims();
  void sendTouch(int id, const Vec2& location, EventTouch::EventCode code);

  bool isNodePaused(const Node* node) const;
  void setNodePaused(Node* node, bool paused);

  std::unordered_map<std::string, ListenerList> lists_;
  std::unordered_map<const Node*, std::vector<EventListener*>> nodeListeners_;
  // Paused nodes (sorted), so a listener added to one starts paused.
  std::vector<const Node*> pausedNodes_;
  std::vector<TouchClaim> claims_;
  std::vector<std::pair<int, Touch*>> activeTouches_;  // retained

  // One snapshot per nesting level, reused between dispatches; a deque keeps references
  // to outer levels valid while a nested dispatch adds one.
  std::deque<std::vector<EventListener*>> snapshots_;
  std::vector<Ref*> pendingRelease_;
  int dispatchDepth_ = 0;
  bool enabled_ = true;
  uint64_t nextSequence_ = 1;
};

}  // namespace floe
