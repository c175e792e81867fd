/*
 * Keeps a list of running actions per node and steps them once per update, in the order the nodes
 * got their lists. An element retains its node, and each listed action is retained too. Actions
 * may add or remove others while update walks: a removal leaves the list at once, but an emptied
 * element stays in the map until the walk is over, which updating_ marks. Dropped elements go to
 * spare_ for reuse.
 */
#include "floe/actions/ActionManager.h"

#include <algorithm>

#include "floe/actions/Action.h"
#include "floe/base/Log.h"
#include "floe/core/Node.h"
#include "floe/core/SceneChanges.h"

namespace floe {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  if (action->getTarget() && action->getTarget() != target) {
    // One action object keeps one node's state; run a clone() on the second node.
    log("ActionManager: an action already running on another node is not started again");
    return;
  }
  auto it = targets_.find(target);
  if (it == targets_.end()) {
    // `paused` counts only when the node gets a new element; a node that already has one keeps its
    // current state.
    if (spare_.empty()) {
      Element e;
      e.paused = paused;
      e.order = nextOrder_++;
      it = targets_.emplace(target, std::move(e)).first;
    } else {
      // A dropped element with its storage: a node starting an action allocates nothing.
      Targets::node_type node = std::move(spare_.back());
      spare_.pop_back();
      node.key() = target;
      node.mapped().paused = paused;
      node.mapped().order = nextOrder_++;
      it = targets_.insert(std::move(node)).position;
    }
    // One retain per element, not per action; whoever drops the element releases the node.
    target->retain();
  }
  if (std::find(it->second.actions.begin(), it->second.actions.end(), action) !=
      it->second.actions.end())
    return;
  action->retain();
  it->second.actions.push_back(action);
  // update skips these, so an action added during the walk gets its first step in the next update.
  if (updating_) addedThisFrame_.push_back(action);
  // Starting comes last, when the action is already listed, so code run by the start can find or
  // remove it.
  action->startWithTarget(target);
}

void ActionManager::detach(Node* target, size_t index) {
  auto it = targets_.find(target);
  if (it == targets_.end() || index >= it->second.actions.size()) return;
  Action* a = it->second.actions[index];
  it->second.actions.erase(it->second.actions.begin() + static_cast<std::ptrdiff_t>(index));
  a->release();
  dropIfEmpty(target);
}

void ActionManager::dropIfEmpty(Node* target) {
  auto it = targets_.find(target);
  if (it == targets_.end() || !it->second.actions.empty()) return;
  if (updating_) {
    // The update loop still walks this element; it drops it afterwards.
    emptied_.push_back(target);
    return;
  }
  // Unlink first: the release may destroy the node.
  drop(it);
  target->release();
}

void ActionManager::drop(Targets::iterator it) {
  // The extracted map node still holds its old key, which addAction overwrites. Releasing the
  // target is left to the caller.
  if (spare_.size() < kMaxSpare) {
    spare_.push_back(targets_.extract(it));
  } else {
    targets_.erase(it);
  }
}

void ActionManager::removeAllActions() {
  // The keys are copied because each removal can change the map.
  std::vector<Node*> nodes;
  for (auto& kv : targets_) nodes.push_back(kv.first);
  for (Node* n : nodes) removeAllActionsFromTarget(n);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  std::vector<Action*> actions;
  // Taken out first, so that a stop calling back into the manager cannot disturb this loop.
  actions.swap(it->second.actions);
  for (Action* a : actions) {
    if (a->getTarget()) a->stop();
    a->release();
  }
  // The element keeps its storage for the next actions (a stop may have started some).
  auto again = targets_.find(target);
  if (again != targets_.end() && again->second.actions.empty()) {
    actions.clear();
    again->second.actions.swap(actions);
  }
  dropIfEmpty(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  // stop clears the target but not the original target, so an action that has already stopped is
  // still found.
  Node* target = action->getOriginalTarget();
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  auto& v = it->second.actions;
  auto pos = std::find(v.begin(), v.end(), action);
  if (pos == v.end()) return;
  if (action->getTarget()) action->stop();
  detach(target, static_cast<size_t>(pos - v.begin()));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  auto& v = it->second.actions;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i]->getTag() == tag) {
      if (v[i]->getTarget()) v[i]->stop();
      detach(target, i);
      return;
    }
  }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  while (getActionByTag(tag, target)) removeActionByTag(tag, target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto it = targets_.find(const_cast<Node*>(target));
  if (it == targets_.end()) return nullptr;
  for (Action* a : it->second.actions)
    if (a->getTag() == tag) return a;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  auto it = targets_.find(const_cast<Node*>(target));
  return it == targets_.end() ? 0 : it->second.actions.size();
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  for (auto& kv : targets_) n += kv.second.actions.size();
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  auto it = targets_.find(target);
  // The flag lives in the element, so pausing a node that has no actions leaves no trace.
  if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  auto it = targets_.find(target);
  if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::update(float dt) {
  order_.clear();
  for (auto& kv : targets_) order_.emplace_back(kv.second.order, kv.first);
  std::sort(order_.begin(), order_.end());

  updating_ = true;
  for (auto& [ord, target] : order_) {
    auto it = targets_.find(target);
    // A different order number means the element was replaced after the list was built.
    if (it == targets_.end() || it->second.order != ord || it->second.paused) continue;
    // Snapshot: an action may remove others (or its node) while it steps.
    running_.assign(it->second.actions.begin(), it->second.actions.end());
    for (Action* a : running_) a->retain();
    for (Action* a : running_) {
      auto cur = targets_.find(target);
      // Paused or dropped by an earlier action: the node's remaining actions are not stepped in
      // this update.
      if (cur == targets_.end() || cur->second.paused) break;
      auto& v = cur->second.actions;
      if (std::find(v.begin(), v.end(), a) == v.end()) continue;
      if (!addedThisFrame_.empty() &&
          std::find(addedThisFrame_.begin(), addedThisFrame_.end(), a) != addedThisFrame_.end())
        continue;
      a->step(dt);
      // A running action is taken to change what is drawn (a delay ends in one that does).
      SceneChanges::mark();
      cur = targets_.find(target);
      if (cur == targets_.end()) break;
      auto& after = cur->second.actions;
      auto pos = std::find(after.begin(), after.end(), a);
      // A finished action is stopped while still listed, then looked up again because stop may
      // have changed the list. `after` stays valid since dropIfEmpty only queues while updating_
      // is set.
      if (pos != after.end() && a->isDone()) {
        a->stop();
        auto again = std::find(after.begin(), after.end(), a);
        if (again != after.end()) detach(target, static_cast<size_t>(again - after.begin()));
      }
    }
    for (Action* a : running_) a->release();
    running_.clear();
  }
  // Cleared before the releases below, so that removals they cause drop their elements directly.
  updating_ = false;
  addedThisFrame_.clear();

  if (emptied_.empty()) return;
  std::vector<Node*>& emptied = emptiedScratch_;
  emptied.swap(emptied_);
  for (Node* n : emptied) {
    auto it = targets_.find(n);
    // A node may be queued twice or have got new actions since. Only an element that is still
    // empty is dropped, and after that a second entry finds nothing.
    if (it != targets_.end() && it->second.actions.empty()) {
      drop(it);
      n->release();
    }
  }
  emptied.clear();
}

}  // namespace floe
