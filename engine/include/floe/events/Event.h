#pragma once
// Something the dispatcher delivers to listeners. Events live on the caller's stack for the
// length of one dispatch; listeners must not keep pointers to them.
namespace floe {

class Node;

class Event {
 public:
  enum class Type { TOUCH, CUSTOM, KEYBOARD };

  explicit Event(Type type) : type_(type) {}
  virtual ~Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Type getType() const { return type_; }

  // No listener after the current one receives this event.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

  // The node of the listener being called (null for fixed-priority listeners).
  Node* getCurrentTarget() const { return currentTarget_; }

 private:
  friend class EventDispatcher;
  void setCurrentTarget(Node* target) { currentTarget_ = target; }

  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

}  // namespace floe
