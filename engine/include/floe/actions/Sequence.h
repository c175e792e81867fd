#pragma once
// Runs actions one after the other. Each part starts (and takes its start values) when the one
// before it completes; instant parts run in the frame where the part before them completes.
// Driven through update(t), so an ease may wrap a whole sequence.
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "floe/actions/Action.h"

namespace floe {

class Sequence : public ActionInterval {
 public:
  // Null parts are skipped with a log line; a RepeatForever part is refused (null result).
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* create(FiniteTimeAction* first, FiniteTimeAction* second);
  bool init(const std::vector<FiniteTimeAction*>& actions);
  bool init(FiniteTimeAction* const* parts, size_t count);
  ~Sequence() override;

  Sequence* clone() const override;
  // The reversed parts in reverse order; null when a part has no reverse.
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

  const std::vector<FiniteTimeAction*>& getActions() const { return actions_; }

 private:
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<double> ends_;                // end of each part, in seconds from the start
  size_t lastTimed_ = 0;                    // the last part with a duration
  size_t current_ = 0;
  bool currentStarted_ = false;
  unsigned generation_ = 0;  // changes on start and stop, which a part may cause
};

}  // namespace floe
