#pragma once
// Runs actions at the same time, all starting together. It lasts as long as its longest part;
// the shorter parts complete in the frame where their own duration has passed and then wait.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "floe/actions/Action.h"

namespace floe {

class Spawn : public ActionInterval {
 public:
  // Null parts are skipped with a log line; a RepeatForever part is refused (null result).
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* create(FiniteTimeAction* first, FiniteTimeAction* second);
  bool init(const std::vector<FiniteTimeAction*>& actions);
  bool init(FiniteTimeAction* const* parts, size_t count);
  ~Spawn() override;

  Spawn* clone() const override;
  // The reversed parts; null when a part has no reverse.
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

  const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

 private:
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<char> finished_;
  unsigned generation_ = 0;
};

}  // namespace floe
