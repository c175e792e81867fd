#pragma once
// Runs the actions of every node, once per frame, from the Scheduler's update.
// A node with running actions is retained until they finish or are removed.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "floe/base/Ref.h"

namespace floe {

class Action;
class Node;

class ActionManager : public Ref {
 public:
  ActionManager();
  ~ActionManager() override;

  void addAction(Action* action, Node* target, bool paused);
  void removeAllActions();
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);

  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  void update(float dt);

 private:
  struct Element {
    std::vector<Action*> actions;  // retained
    bool paused = false;
    uint64_t order = 0;
  };
  using Targets = std::unordered_map<Node*, Element>;
  void detach(Node* target, size_t index);
  void dropIfEmpty(Node* target);
  // Takes an element out of targets_, keeping it (and its list's storage) in spare_.
  void drop(Targets::iterator it);

  // Spare elements kept at most: more than the nodes a busy scene moves at once.
  static constexpr size_t kMaxSpare = 256;

  Targets targets_;
  std::vector<Targets::node_type> spare_;
  uint64_t nextOrder_ = 0;
  bool updating_ = false;
  std::vector<Node*> emptied_;
  std::vector<Node*> emptiedScratch_;  // emptied_ as update() drops them
  // Added while a frame steps: they begin with the next frame, whatever their node's turn.
  std::vector<Action*> addedThisFrame_;
  // Kept between frames so stepping allocates nothing.
  std::vector<std::pair<uint64_t, Node*>> order_;
  std::vector<Action*> running_;
};

}  // namespace floe
