/*
 * Starts a model from the record's generator state and start keys, then works through the entries.
 * For each action the runner advances the model step by step to the noted step count, and the
 * action is applied there. Draw states are no actions: they are gathered beforehand and given to
 * the generator wrapper, which loads them as the draws go by. The first entry that does not fit
 * ends the run with its reason.
 */
#include "game/GKGameReplay.h"

#include <string>
#include <vector>

#include "game/GKGameMapStore.h"
#include "game/GKGameModel.h"
#include "game/GKGameMtRandom.h"
#include "game/GKGameRecord.h"

namespace {

// The record's generator, moved to a noted state where the game's numbers were interleaved
// with someone else's.
class ReplayRandom : public GKGameRandom {
 public:
  // The entries are pointed to, not copied, so the record must stay alive and unchanged while this
  // generator is in use.
  ReplayRandom(GKGameMtRandom* base, std::vector<const GKGameRecord::Entry*> states)
      : _base(base), _states(std::move(states)) {}
  int next(int lo, int hi) override {
    before();
    return _base->next(lo, hi);
  }
  float nextFloat(float lo, float hi) override {
    before();
    return _base->nextFloat(lo, hi);
  }
  bool failed() const { return _failed; }

 private:
  // Both kinds of draw pass through here and share one count. _at only moves forward, so the
  // states must stand in the order of their draws. A draw has no way to report an error, so an
  // unreadable state is noted in _failed and run looks at it after the last step.
  void before() {
    ++_draws;
    while (_at < _states.size() && _states[_at]->step <= _draws) {
      if (_states[_at]->step == _draws && !_base->setStateText(_states[_at]->state)) _failed = true;
      ++_at;
    }
  }
  GKGameMtRandom* _base;
  std::vector<const GKGameRecord::Entry*> _states;
  size_t _at = 0;
  long _draws = 0;
  bool _failed = false;
};

// The step the game owes next; Rest means it waits for an action. A move that erases once runs
// Fall, Erase, Fall, Erase, NewLine, Drop, Rest.
enum class Next { Rest, Fall, Erase, NewLine, Drop, DashClear, DashRefill, Candidates };

class Runner {
 public:
  Runner(GKGameModel& model, const GKGameRecord& record) : _model(model), _record(record) {}

  // The game's start up to its first rest or step.
  void start(GKGameMapStore& store) {
    // Whatever these calls draw comes from one sequence of numbers, so another order could give a
    // different game from the same state.
    _model.drawBaseTarget(_record.bestScore);
    _model.startScore(store, _record.resumed);
    _model.resetFreeCells();
    if (_record.resumed) {
      _model.restoreBoard(store);
      _next = Next::Candidates;
    } else {
      _model.addBaseBoard();
      _model.drawCandidates();
      _next = _record.dash ? Next::DashClear : Next::Rest;
    }
  }

  // One pending step, and what comes after it.
  void step(GKGameMapStore& store) {
    switch (_next) {
      case Next::Rest:
        return;
      // Only a resumed game comes this way: its board is restored in start and its candidates one
      // step later, while a new game draws its candidates in start.
      case Next::Candidates:
        _model.restoreCandidates(store);
        _next = _record.dash ? Next::DashClear : Next::Rest;
        return;
      case Next::DashClear:
        _model.dashClear(_record.bestScore);
        _next = Next::DashRefill;
        return;
      case Next::DashRefill:
        _model.dashRefill();
        _next = Next::Rest;
        return;
      case Next::Fall:
        _model.fall();
        _next = Next::Erase;
        return;
      case Next::Erase: {
        const GKGameModel::EraseStep erase = _model.erase();
        _next = !erase.erased.empty() ? Next::Fall : Next::NewLine;
        return;
      }
      case Next::NewLine:
        _model.newLine();
        _next = Next::Drop;
        return;
      case Next::Drop:
        _model.drop();
        _next = Next::Rest;
        return;
    }
  }

  Next next() const { return _next; }
  void setNext(Next next) { _next = next; }
  // An ended game is not busy even with a step pending, which is what stops the loops in run.
  bool busy() const { return _next != Next::Rest && !_model.isEnded(); }

 private:
  GKGameModel& _model;
  const GKGameRecord& _record;
  Next _next = Next::Rest;
};

}  // namespace

GKGameReplay::Result GKGameReplay::run(const GKGameRecord& record) {
  Result result;
  GKGameMtRandom base;
  if (!base.setStateText(record.randomState)) {
    result.error = "the record's random state cannot be read";
    return result;
  }
  std::vector<const GKGameRecord::Entry*> states;
  for (const GKGameRecord::Entry& e : record.entries) {
    if (e.kind == GKGameRecord::Kind::DrawState) states.push_back(&e);
  }
  ReplayRandom random(&base, states);
  GKGameModel model(&random);
  GKGameMapStore store;
  for (const GKGameRecord::StartKey& k : record.startKeys) store.setInt(k.key, k.value);

  Runner runner(model, record);
  runner.start(store);
  auto fail = [&](size_t index, const std::string& why) {
    result.error = "entry " + std::to_string(index + 1) + ": " + why;
    return result;
  };
  for (size_t i = 0; i < record.entries.size(); ++i) {
    const GKGameRecord::Entry& e = record.entries[i];
    if (e.kind == GKGameRecord::Kind::DrawState) continue;
    while (runner.busy() && model.steps() < e.step) runner.step(store);
    // The loop above also stops when the game comes to rest. A move noted at step 9 fails here if
    // the game rests at 7, and so does one noted at 5 when the game is already past it.
    if (model.steps() != e.step)
      return fail(i, "the game is at step " + std::to_string(model.steps()) + ", not " +
                         std::to_string(e.step));
    if (model.isEnded()) return fail(i, "after the end of the game");
    switch (e.kind) {
      case GKGameRecord::Kind::Move: {
        if (runner.busy() || model.isReliveOpen())
          return fail(i, "a move while the board takes no touches");
        const GKGameModel::Placed placed = model.place(e.row, e.col, e.a);
        if (!placed.accepted) return fail(i, "a move outside the board or without that candidate");
        // The redraw comes before the chain's first step, so its draws stand ahead of any the
        // chain makes.
        model.redrawCandidate(e.a);
        ++result.moves;
        runner.setNext(Next::Fall);
        break;
      }
      case GKGameRecord::Kind::Prop:
        // There is no check for a running chain: a prop may land between two of its steps, and the
        // pending step stays as it was.
        if (!model.useProp(e.a).applied) return fail(i, "no such prop");
        break;
      case GKGameRecord::Kind::Relive:
        if (!model.isReliveOpen()) return fail(i, "a relive answer without an offer");
        model.relive(e.a != 0);
        break;
      case GKGameRecord::Kind::DrawState:
        break;
    }
  }
  while (runner.busy()) runner.step(store);
  // Looked at only after the last chain has run, since its steps may draw too.
  if (random.failed()) {
    result.error = "a random state in the record cannot be read";
    return result;
  }
  // The score is the one the model reached; claimedScore is not compared here.
  result.ok = true;
  result.score = model.score();
  result.ended = model.isEnded();
  result.rows = model.rows(GKGameModel::kRows);
  return result;
}
