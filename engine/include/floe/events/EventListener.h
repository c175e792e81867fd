#pragma once
// Base of the listeners the EventDispatcher calls. A listener is registered with one
// dispatcher at a time, either with a fixed priority or with the scene-graph priority of a
// node. It does not retain that node: the node's destruction removes the listener.
#include <cstdint>
#include <string>

#include "floe/base/Ref.h"

namespace floe {

class Node;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, CUSTOM, KEYBOARD };

  Type getType() const { return type_; }
  // Listeners with the same id receive the same events (a custom listener's id is its event
  // name).
  const std::string& getListenerID() const { return listenerID_; }

  // A disabled listener stays registered but receives nothing.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Paused while its node is paused or not running.
  bool isPaused() const { return paused_; }
  bool isRegistered() const { return registered_; }
  // 0 for scene-graph listeners.
  int getFixedPriority() const { return fixedPriority_; }
  Node* getSceneGraphNode() const { return node_; }

  // Whether the listener has what it needs to be registered (its callbacks).
  virtual bool checkAvailable() const = 0;
  // An unregistered copy with the same callbacks and settings (autoreleased).
  virtual EventListener* clone() const = 0;

 protected:
  EventListener(Type type, std::string listenerID)
      : type_(type), listenerID_(std::move(listenerID)) {}
  void setListenerID(std::string id) { listenerID_ = std::move(id); }

 private:
  friend class EventDispatcher;

  Type type_;
  std::string listenerID_;
  bool enabled_ = true;
  bool paused_ = false;
  bool registered_ = false;
  int fixedPriority_ = 0;
  Node* node_ = nullptr;
  // Registration order, the tie-break between equal priorities.
  uint64_t sequence_ = 0;
};

}  // namespace floe
