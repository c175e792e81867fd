// Same-colour groups, the erase rule, gravity and the chain, and the flight of erased blocks.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/GKSoundHelper.h"
#include "floe/actions/Actions.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "game/GKUpDownAction.h"

namespace {

constexpr float kFallTime = 0.3f;
constexpr float kEraseWait = 0.35f;
constexpr float kBlinkTime = 0.1f;
constexpr float kFlyTime = 0.6f;

// True for cells that share an edge: (2, 3) and (2, 4) do, while (2, 3) and (3, 4), one off both
// ways, do not.
bool edgeAdjacent(const GKColorIce* a, const GKColorIce* b) {
  const int dr = std::abs(a->getRow() - b->getRow());
  const int dc = std::abs(a->getColumn() - b->getColumn());
  return (dr == 0 && dc == 1) || (dr == 1 && dc == 0);
}

}  // namespace

// Checking the first member's colour is enough, because addIceToGroup only merges blocks of one
// colour.
bool GKGameLayer::isStandBy(GKColorIce* block, const std::vector<GKColorIce*>& group) const {
  if (group.empty() || group.front()->getColorType() != block->getColorType()) return false;
  return std::any_of(group.begin(), group.end(),
                     [block](const GKColorIce* member) { return edgeAdjacent(block, member); });
}

// A block may link groups that were apart until now, so the loop takes in each one it touches
// instead of stopping at the first. With same-colour blocks in columns 0 and 2 of a row, adding
// column 1 turns two groups into one of three.
void GKGameLayer::addIceToGroup(GKColorIce* block) {
  std::vector<GKColorIce*> merged{block};
  for (auto it = _groups.begin(); it != _groups.end();) {
    if (isStandBy(block, *it)) {
      merged.insert(merged.end(), it->begin(), it->end());
      it = _groups.erase(it);
    } else {
      ++it;
    }
  }
  _groups.push_back(std::move(merged));
}

void GKGameLayer::resetIceGroup() {
  _groups.clear();
  for (GKColorIce* ice : _ices) addIceToGroup(ice);
}

bool GKGameLayer::isInthisVector(GKColorIce* block, const std::vector<GKColorIce*>& list) const {
  return std::find(list.begin(), list.end(), block) != list.end();
}

// A group goes as a whole once it holds three in a straight line; an L of three has one neighbour
// each way and stays. A run seen from its end may be missed when its blocks are listed out of
// order, but each member takes a turn as the start, and the middle of three finds both neighbours
// in any order.
bool GKGameLayer::canVectorErase(const std::vector<GKColorIce*>& group) const {
  if (group.size() < 3) return false;
  for (const GKColorIce* m : group) {
    int lo = m->getColumn(), hi = lo;
    int bottom = m->getRow(), top = bottom;
    int across = 0, upDown = 0;
    for (const GKColorIce* other : group) {
      if (other == m) continue;
      if (other->getRow() == m->getRow()) {
        if (other->getColumn() == hi + 1) {
          hi = other->getColumn();
          ++across;
        } else if (other->getColumn() == lo - 1) {
          lo = other->getColumn();
          ++across;
        }
      }
      if (other->getColumn() == m->getColumn()) {
        if (other->getRow() == top + 1) {
          top = other->getRow();
          ++upDown;
        } else if (other->getRow() == bottom - 1) {
          bottom = other->getRow();
          ++upDown;
        }
      }
      if (across > 1 || upDown > 1) return true;
    }
  }
  return false;
}

// One step of the chain: erase, wait, let blocks fall, come back here, until nothing is erased and
// the next line comes. Groups are rebuilt each time because falls change the neighbours.
void GKGameLayer::eraseOrNot() {
  if (_gameEnded) return;
  resetIceGroup();
  std::vector<GKColorIce*> erased;
  for (auto it = _groups.begin(); it != _groups.end();) {
    if (canVectorErase(*it)) {
      erased.insert(erased.end(), it->begin(), it->end());
      it = _groups.erase(it);
    } else {
      ++it;
    }
  }

  if (!erased.empty()) {
    _lastTouched = nullptr;
    GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Sclear.mp3", false);
    // Points come first, since maybeGoDie reads the score. If the game ends there, the removal
    // below still finishes and the delayed step returns at once.
    addScore(static_cast<int>(erased.size()), false);
    maybeGoDie();
    changeDropNum();
    // Erased blocks leave _ices before they fly off, because the flight ends by removing the node.
    // Their cells are free at once, so gravity can run after 0.35 seconds while the flight lasts
    // 0.6.
    std::vector<GKColorIce*> kept;
    kept.reserve(_ices.size());
    std::vector<GKColorIce*> leaving;
    for (GKColorIce* ice : _ices) {
      if (isInthisVector(ice, erased)) {
        leaving.push_back(ice);
      } else {
        kept.push_back(ice);
      }
    }
    _ices.swap(kept);
    for (GKColorIce* ice : leaving) {
      _freeCells.push_back(ice->getIceIndex());
      runUpDownAction(ice);
    }
    runAction(floe::Sequence::create(floe::DelayTime::create(kEraseWait),
                                     floe::CallFunc::create([this] { moveDownIfOnAir(); })));
    return;
  }

  // The player's move erased nothing: the touched block blinks before the next line comes.
  if (_lastTouched && isInthisVector(_lastTouched, _ices)) {
    _lastTouched->runAction(floe::Blink::create(kBlinkTime, 1));
    runAction(floe::Sequence::create(floe::DelayTime::create(kBlinkTime), floe::CallFunc::create([this] {
                                       _lastTouched = nullptr;
                                       addOneLineIce();
                                     })));
    return;
  }
  _lastTouched = nullptr;
  addOneLineIce();
}

// Scans each column from row 0 upward, where gap counts the free cells met so far. With rows 0 and
// 2 free and blocks in 1 and 3, the lower block drops one row to 0 and the upper one two rows to
// 1. In a cell, x is the row and y the column.
void GKGameLayer::moveDownIfOnAir() {
  if (_gameEnded) return;
  bool fell = false;
  for (int col = 0; col < kColumns; ++col) {
    int gap = 0;
    for (int row = 0; row < kRows; ++row) {
      const floe::Vec2 cell(static_cast<float>(row), static_cast<float>(col));
      if (isThisIndexAvilable(cell)) {
        ++gap;
        continue;
      }
      if (gap == 0) continue;
      GKColorIce* ice = getIceInIndex(cell);
      if (!ice) continue;
      const floe::Vec2 landing(static_cast<float>(row - gap), static_cast<float>(col));
      _freeCells.push_back(cell);
      deleteIndex(landing);
      ice->setIceIndex(landing);
      ice->runAction(floe::MoveBy::create(kFallTime, floe::Vec2(0, -kCellSize * gap)));
      fell = true;
    }
  }
  if (!fell) {
    eraseOrNot();
    return;
  }
  // Each fall takes kFallTime whatever its height, so one delay covers them all.
  runAction(floe::Sequence::create(floe::DelayTime::create(kFallTime), floe::CallFunc::create([this] {
                                     GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Sdown.mp3", false);
                                     eraseOrNot();
                                   })));
}

// Callers must have taken the block out of _ices, as RemoveSelf drops the node after kFlyTime. The
// toggle sends successive blocks to opposite sides.
void GKGameLayer::runUpDownAction(GKColorIce* block) {
  const float vx = _upDownToggle ? -20.f : 20.f;
  _upDownToggle = !_upDownToggle;
  block->setLocalZOrder(10);
  block->runAction(floe::Sequence::create(
      floe::Spawn::create(floe::RotateBy::create(kFlyTime, 180.f),
                          GKUpDownAction::create(kFlyTime, floe::Vec2(vx, 35.f), -9.8f)),
      floe::RemoveSelf::create()));
}
