// The start of a game, the candidates, the player's move, new lines from below, drops from the
// top and every colour rule.
#include <cstdio>
#include <vector>

#include "audio/GKSoundHelper.h"
#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/base/Random.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"
#include "floe/nodes/Sprite.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"

namespace {

constexpr int kCandidateCount = 3;
constexpr float kSlideTime = 0.2f;
// Both the rise of a new line and the wait before addDropIce() use this time, so drops start when
// the rise is over.
constexpr float kLineTime = 0.6f;
constexpr float kDropTime = 0.3f;
// The centre of row 10: 45 + 90 * 10 = 945.
constexpr float kDropStartY = 945.f;

int successor(int color) { return color >= GKColorIce::kMaxColor ? GKColorIce::kMinColor : color + 1; }

void playSound(const char* path) { GKSoundHelper::GetInstance()->playSound(path, false); }

}  // namespace

// The order matters: the free cells and the board must exist before blocks are added, and both
// listeners before addThreeIce(), whose closing callback enables them.
void GKGameLayer::onStartGame() {
  initDefaultIndex();
  addBGAndLine();
  addTouchListener();
  if (GKGlobal::GetInstance()->getIsRecovery()) {
    addRecoveryIce();
  } else {
    addBaseIce();
  }
}

void GKGameLayer::addTouchListener() {
  floe::EventDispatcher* dispatcher = floe::Director::getInstance()->getEventDispatcher();

  _boardListener = floe::EventListenerTouchOneByOne::create();
  _boardListener->onTouchBegan = [this](floe::Touch* touch, floe::Event* event) {
    return TouchBegan(touch, event);
  };
  // Both listeners start disabled, so no touch is handled while the candidates slide in. From then
  // on enableBoard() opens the board for one move at a time.
  _boardListener->setEnabled(false);
  dispatcher->addEventListenerWithSceneGraphPriority(_boardListener, this);

  _candidateListener = floe::EventListenerTouchOneByOne::create();
  _candidateListener->onTouchBegan = [this](floe::Touch* touch, floe::Event* event) {
    return chooseCandidate(touch, event);
  };
  _candidateListener->setEnabled(false);
  dispatcher->addEventListenerWithSceneGraphPriority(_candidateListener, this);
}

void GKGameLayer::addBaseIce() {
  // Rows are filled from the top down and columns from the left, because isThisColorOk() looks
  // only above and to the left. Cell (2, 3) is checked against (3, 3), (4, 3) and (2, 2), (2, 1),
  // all filled by then, so the base starts without three in a line.
  for (int row = 4; row >= 0; --row) {
    for (int col = 0; col < kColumns; ++col) {
      const floe::Vec2 cell(static_cast<float>(row), static_cast<float>(col));
      addOneIce(getWantedColor(cell), cell);
    }
  }
  addThreeIce();
}

// Slides the three candidates and the marker in from beyond the right edge. The candidates are
// children of this layer, not of the board, and never enter _ices.
void GKGameLayer::addThreeIce() {
  const float right = GKGameHelper::GetInstance()->getScreenRight();
  const float restX = right * 0.8672f;
  const float outX = right * 1.1f;
  const bool restoring = GKGlobal::GetInstance()->getIsRecovery();

  for (int i = 0; i < kCandidateCount; ++i) {
    int color = 0;
    if (restoring) {
      char key[16];
      std::snprintf(key, sizeof key, "ColorIce_%d", i);
      color = GKUserData::GetInstance()->getIntForKey(key, 0);
      if (color == 0) floe::log("提示快有异常");
      if (!GKColorIce::isValidColor(color)) {
        // Damaged saved data: a colour without a picture becomes a fresh one.
        floe::log("GKGameLayer: stored candidate %d has colour %d; a random colour replaces it", i,
                  color);
        // Slot i is not in _candidates yet, so only the earlier slots count: the first two get any
        // colour, the third avoids a colour those two share.
        color = getLimitedColor(i, true);
      }
    } else {
      // If the first two are both colour 2, the third is anything but 2, so a new game never
      // offers three equal candidates.
      color = i < 2 ? getRandColor() : getLimitedColor(2, true);
    }
    GKColorIce* candidate = GKColorIce::create(color, floe::Vec2::ZERO);
    if (!candidate) {
      floe::log("GKGameLayer: candidate %d cannot be shown", i);
      continue;
    }
    candidate->setPosition(outX, 702.f - 129.f * i);
    if (auto* ring = floe::Sprite::createWithSpriteFrameName("GameScene_NormalBase.png")) {
      const floe::Size size = candidate->getContentSize();
      ring->setPosition(size.width / 2, size.height / 2);
      candidate->addChild(ring, -1);
    }
    addChild(candidate);
    _candidates.push_back(candidate);
    candidate->runAction(floe::MoveTo::create(kSlideTime, floe::Vec2(restX, candidate->getPositionY())));
  }

  _chooseMarker = floe::Sprite::createWithSpriteFrameName("GameScene_ChooseBase.png");
  // An empty sprite stands in because the marker also runs the callback that opens the game, and
  // chooseCandidate() moves it without a null test.
  if (!_chooseMarker) _chooseMarker = floe::Sprite::create();
  const float markerY = _candidates.empty() ? 702.f : _candidates.front()->getPositionY();
  _chooseMarker->setPosition(outX, markerY);
  addChild(_chooseMarker, -1);
  _chooseMarker->runAction(floe::Sequence::create(
      floe::MoveTo::create(kSlideTime, floe::Vec2(restX, markerY)), floe::CallFunc::create([this] {
        // Cleared only now, since onStartGame() and the candidate loop above both had to read it.
        GKGlobal::GetInstance()->setIsRecovery(false);
        if (_gameEnded) return;
        _candidateListener->setEnabled(true);
        if (GKGlobal::GetInstance()->getIsInDash()) {
          // The board stays closed during a dash; newIceAfterDash() opens it once the fresh base
          // is in place.
          addDashAction();
        } else {
          enableBoard();
        }
      })));
}

// Uses layer coordinates, where the candidates live, while TouchBegan() uses board coordinates. A
// touch that hits no candidate keeps the current choice. The player can switch even while the
// board is closed for a move, as this listener is a separate one.
bool GKGameLayer::chooseCandidate(floe::Touch* touch, floe::Event*) {
  const floe::Vec2 location = convertTouchToNodeSpace(touch);
  for (size_t i = 0; i < _candidates.size(); ++i) {
    if (_candidates[i]->getBoundingBox().containsPoint(location)) {
      playSound("SoundFiles/Eff_Switch.mp3");
      _chosenCandidate = static_cast<int>(i);
      _chooseMarker->setPosition(_candidates[i]->getPosition());
      break;
    }
  }
  return true;
}

bool GKGameLayer::TouchBegan(floe::Touch* touch, floe::Event*) {
  const floe::Vec2 location = _board->convertTouchToNodeSpace(touch);
  // Tested before the casts, which cut towards zero: x = -30 would otherwise count as column 0.
  if (location.x < 0 || location.y < 0) return true;
  const int col = static_cast<int>(location.x) / static_cast<int>(kCellSize);
  if (col >= kColumns) return true;
  // A touch at (200, 400) gives column 2 and row 4.
  const int row = static_cast<int>(location.y) / static_cast<int>(kCellSize);
  if (row < kRows && _chosenCandidate < static_cast<int>(_candidates.size())) {
    // Closes the board for the whole turn, so a second tap cannot change blocks while others are
    // moving. The turn must end in enableBoard() for play to go on.
    _boardListener->setEnabled(false);
    const floe::Vec2 cell(static_cast<float>(row), static_cast<float>(col));
    _lastTouched = getIceInIndex(cell);
    // Read before addOneRemindIce() recolours the candidate; read later, the move would use the
    // next colour instead of the one the player saw.
    const int color = _candidates[_chosenCandidate]->getColorType();
    if (_lastTouched) {
      // A tap on a block recolours it in place. A tap on an empty cell adds a block, possibly with
      // nothing under it, which is why moveDownIfOnAir() follows.
      _lastTouched->changeColor(color);
    } else {
      addOneIce(color, cell);
    }
    addOneRemindIce();
    moveDownIfOnAir();
  }
  playSound("SoundFiles/Eff_Sput.mp3");
  return true;
}

void GKGameLayer::addOneRemindIce() {
  if (_chosenCandidate < 0 || _chosenCandidate >= static_cast<int>(_candidates.size())) return;
  // The new colour differs from the one just used and from a colour the other two share: with 1,
  // 3, 3 and the first one chosen, it is neither 1 nor 3.
  _candidates[_chosenCandidate]->changeColor(getLimitedColor(_chosenCandidate, false));
}

// Fills row -1 with five blocks, then raises every block by one row. The new blocks are coloured
// before the rise, so the rules compare them with rows 0 and 1, their future neighbours above.
void GKGameLayer::addOneLineIce() {
  if (_gameEnded) return;
  GKGlobal* global = GKGlobal::GetInstance();
  const bool hard = global->getCurrentScore() > _baseTarget;
  for (int col = 0; col < kColumns; ++col) {
    const floe::Vec2 cell(-1.f, static_cast<float>(col));
    int color;
    if (hard) {
      // The counter moves only in hard play, five per line: values 0 to 19 use the stricter
      // getWonderColor() for four lines, 20 to 39 the normal rule for the next four, and so on.
      color = _hardBlockCounter % 40 > 19 ? getWantedColor(cell) : getWonderColor(cell);
      ++_hardBlockCounter;
    } else {
      color = getWantedColor(cell);
    }
    addOneIce(color, cell);
  }

  // Occupancy is rebuilt from nothing because all blocks move at once. Freeing and taking cells
  // block by block could free a cell that a neighbour had just moved into.
  initDefaultIndex();
  bool overflow = false;
  bool alarm = false;
  for (GKColorIce* ice : _ices) {
    const floe::Vec2 raised(ice->getIceIndex().x + 1, ice->getIceIndex().y);
    if (raised.x >= kRows) {
      // A block from row 10 reaches row 11, which is not a board cell, so there is nothing to take
      // from the free list.
      overflow = true;
    } else {
      deleteIndex(raised);
    }
    if (static_cast<int>(raised.x) == kRows - 1) alarm = true;
    // The index changes at once while the picture needs 0.6 seconds, so the model is ahead of the
    // screen until the rise ends.
    ice->setIceIndex(raised);
    ice->runAction(floe::MoveBy::create(kLineTime, floe::Vec2(0, kCellSize)));
  }
  if (alarm) playSound("SoundFiles/Eff_Alarm.mp3");

  // Scheduled before the overflow is handled; if the game ends below, addDropIce() sees _gameEnded
  // when it runs and does nothing.
  runAction(floe::Sequence::create(floe::DelayTime::create(kLineTime),
                                   floe::CallFunc::create([this] { addDropIce(); })));

  if (overflow) {
    // The first overflow offers a relive; once that has been used, the next one ends the game.
    if (global->getUsedRelive()) {
      GameOver();
    } else {
      addReliveLayer();
    }
  }
}

void GKGameLayer::addDropIce() {
  if (_gameEnded) return;
  if (_dropNum == 0) {
    // With nothing to drop, the turn ends here and the board must be opened at once, as no later
    // callback would do it.
    enableBoard();
    return;
  }
  int freeInColumn[kColumns] = {};
  for (const floe::Vec2& cell : _freeCells) {
    const int col = static_cast<int>(cell.y);
    if (col >= 0 && col < kColumns) ++freeInColumn[col];
  }
  const int maxRow = getMaxX();
  std::vector<int> qualifying;
  for (int col = 0; col < kColumns; ++col) {
    // In a column without gaps, the number of blocks is also the row a drop lands in. With a
    // highest row of 6, a column of 4 blocks passes and takes row 4, while the tallest one, with
    // 7, fails.
    if (kRows - freeInColumn[col] <= maxRow) {
      floe::log("第%d列可以降落冰块", col);
      qualifying.push_back(col);
    }
  }
  std::vector<int> picked;
  if (_dropNum < static_cast<int>(qualifying.size())) {
    for (int n = 0; n < _dropNum; ++n) {
      const int at = floe::random(0, static_cast<int>(qualifying.size()) - 1);
      picked.push_back(qualifying[at]);
      // Removing each drawn column means no column gets two drops in one turn. When _dropNum is
      // not below the number of qualifying columns, each of them gets one.
      qualifying.erase(qualifying.begin() + at);
    }
  } else {
    picked = qualifying;
  }
  if (picked.empty()) {
    enableBoard();
    return;
  }
  for (int col : picked) {
    const floe::Vec2 cell(static_cast<float>(kRows - freeInColumn[col]), static_cast<float>(col));
    // Each drop joins _ices before the next colour is picked, so drops landing side by side are
    // checked against each other as well.
    const int color = getDropColor(cell);
    GKColorIce* ice = GKColorIce::create(color, cell);
    // A failed block costs only its own drop; the cell stays free and the board still opens below.
    if (!ice) continue;
    const floe::Vec2 target = cellCenter(cell);
    ice->setPosition(target.x, kDropStartY);
    _board->addChild(ice);
    deleteIndex(cell);
    _ices.push_back(ice);
    ice->runAction(floe::MoveTo::create(kDropTime, target));
  }
  runAction(floe::Sequence::create(floe::DelayTime::create(kDropTime),
                                   floe::CallFunc::create([this] { enableBoard(); })));
}

// The limits belong to the higher step: 4999 gives one drop, 5000 gives two. The result is stored,
// so a new score has no effect on drops until this is called again.
void GKGameLayer::changeDropNum() {
  const int score = GKGlobal::GetInstance()->getCurrentScore();
  if (score < 3000) {
    _dropNum = 0;
  } else if (score < 5000) {
    _dropNum = 1;
  } else if (score < 7000) {
    _dropNum = 2;
  } else if (score < 9000) {
    _dropNum = 3;
  } else {
    _dropNum = 4;
  }
}

int GKGameLayer::getRandColor() { return floe::random(GKColorIce::kMinColor, GKColorIce::kMaxColor); }

namespace {

// Walks from a random colour through its successors until `ok` accepts one. The rules exclude
// at most three colours, so the walk always ends; the bound only guards against a broken rule.
template <typename Ok>
int firstAcceptedColor(int start, Ok ok) {
  int color = start;
  for (int tries = 0; tries < GKColorIce::kMaxColor; ++tries) {
    if (ok(color)) return color;
    color = successor(color);
  }
  return color;
}

}  // namespace

// Avoids completing three in a line to the left or above, but allows pairs.
int GKGameLayer::getWantedColor(const floe::Vec2& cell) {
  return firstAcceptedColor(getRandColor(), [&](int c) { return isThisColorOk(c, cell); });
}

// Avoids even a single equal neighbour to the left or above, so new lines bring fewer ready pairs.
int GKGameLayer::getWonderColor(const floe::Vec2& cell) {
  return firstAcceptedColor(getRandColor(), [&](int c) { return isNoSameColorHere(c, cell); });
}

int GKGameLayer::getDropColor(const floe::Vec2& cell) {
  return firstAcceptedColor(getRandColor(), [&](int c) { return dropThisColorOk(c, cell); });
}

int GKGameLayer::getLimitedColor(int index, bool allowSame) {
  std::vector<int> others;
  for (size_t i = 0; i < _candidates.size(); ++i) {
    if (static_cast<int>(i) != index) others.push_back(_candidates[i]->getColorType());
  }
  int color = getRandColor();
  // With fewer than two other candidates there is no shared colour to avoid, and the draw is
  // returned as it is, even when allowSame is false.
  if (others.size() < 2) return color;
  const bool hasOwn = index >= 0 && index < static_cast<int>(_candidates.size());
  const int own = hasOwn ? _candidates[index]->getColorType() : 0;
  auto accepted = [&](int c) {
    if (others[0] == others[1] && c == others[0]) return false;
    if (!allowSame && hasOwn && c == own) return false;
    return true;
  };
  // Four fresh draws, then the successors: at most two colours are excluded.
  for (int retry = 1; !accepted(color) && retry <= 4 + GKColorIce::kMaxColor; ++retry) {
    // Random draws could keep hitting an excluded colour; stepping through the successors is sure
    // to leave it.
    color = retry <= 4 ? getRandColor() : successor(color);
  }
  return color;
}

bool GKGameLayer::isThisColorOk(int color, const floe::Vec2& cell) const {
  const float row = cell.x;
  const float col = cell.y;
  if (col > 1) {
    const GKColorIce* a = getIceInIndex(floe::Vec2(row, col - 1));
    const GKColorIce* b = getIceInIndex(floe::Vec2(row, col - 2));
    if (a && b && a->getColorType() == color && b->getColorType() == color) return false;
  }
  // Row + 2 must stay within row 10. Row -1 passes too, and is compared with rows 0 and 1.
  if (row < 9) {
    const GKColorIce* a = getIceInIndex(floe::Vec2(row + 1, col));
    const GKColorIce* b = getIceInIndex(floe::Vec2(row + 2, col));
    if (a && b && a->getColorType() == color && b->getColorType() == color) return false;
  }
  return true;
}

bool GKGameLayer::isNoSameColorHere(int color, const floe::Vec2& cell) const {
  const float row = cell.x;
  const float col = cell.y;
  if (col > 0) {
    const GKColorIce* left = getIceInIndex(floe::Vec2(row, col - 1));
    if (left && left->getColorType() == color) return false;
  }
  if (row < 10) {
    const GKColorIce* above = getIceInIndex(floe::Vec2(row + 1, col));
    if (above && above->getColorType() == color) return false;
  }
  return true;
}

// A drop can land between existing blocks, so both sides count, unlike in isThisColorOk(). It
// lands on top of its column, so only the two blocks below matter vertically.
bool GKGameLayer::dropThisColorOk(int color, const floe::Vec2& cell) const {
  const float row = cell.x;
  const float col = cell.y;
  auto run = [&](float step) {
    int length = 0;
    for (float c = col + step;; c += step) {
      // Past either side of the board getIceInIndex() returns null, which ends the loop without a
      // bound of its own.
      const GKColorIce* ice = getIceInIndex(floe::Vec2(row, c));
      if (!ice || ice->getColorType() != color) break;
      ++length;
    }
    return length;
  };
  const int left = run(-1.f);
  const int right = run(1.f);
  // With one matching block on each side the sum is 1 + 1 + 1 = 3, so the colour is refused
  // although neither side has a pair.
  if (left >= 2 || left + 1 + right >= 3) return false;
  if (row > 1) {
    const GKColorIce* a = getIceInIndex(floe::Vec2(row - 1, col));
    const GKColorIce* b = getIceInIndex(floe::Vec2(row - 2, col));
    if (a && b && a->getColorType() == color && b->getColorType() == color) return false;
  }
  return true;
}
