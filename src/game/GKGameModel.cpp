/*
 * Holds the rules of the game without any drawing. The blocks live in one list ordered by id;
 * _grid (the block in a cell) and _free (whether a cell is open) are kept in step with it for
 * quick lookups. The caller runs a move step by step and gets back ids, points and flags to show.
 * Random choices come from one generator, so the order of the draws is part of the result. While
 * recording, start keys, moves, props and relive answers go into _record. Once _ended is set, the
 * steps return empty results.
 */
#include "game/GKGameModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/GKGameRandom.h"
#include "game/GKGameStore.h"

namespace {

constexpr int kPriceLadder[] = {2, 7, 18, 50, 100};

// The colours form a ring: after kMaxColor comes kMinColor again.
int successor(int color) {
  return color >= GKGameModel::kMaxColor ? GKGameModel::kMinColor : color + 1;
}

// Walks from a random colour through its successors until `ok` accepts one. The rules exclude
// at most three colours, so the walk always ends; the bound only guards against a broken rule.
template <typename Ok>
int firstAcceptedColor(int start, Ok ok) {
  // If 2 is drawn and the rule refuses 2 and 3, the result is 4. The walk itself draws nothing, so
  // a colour costs one draw however many are refused.
  int color = start;
  for (int tries = 0; tries < GKGameModel::kMaxColor; ++tries) {
    if (ok(color)) return color;
    color = successor(color);
  }
  return color;
}

// Row 3, column 5 gives "35_CT". The two numbers are joined without a separator, so the keys stay
// distinct only while a column has a single digit.
std::string cellKey(int row, int col) {
  char key[24];
  std::snprintf(key, sizeof key, "%d%d_CT", row, col);
  return key;
}

std::string candidateKey(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "ColorIce_%d", i);
  return key;
}

// Takes patterns with up to three int places; arguments the pattern does not use are ignored, and
// a line longer than 159 characters is cut.
std::string format(const char* pattern, int a, int b = 0, int c = 0) {
  char line[160];
  std::snprintf(line, sizeof line, pattern, a, b, c);
  return line;
}

}  // namespace

// In _grid -1 stands for "no block", since ids are never negative. _free is filled separately,
// because a cell outside the visible rows has no block and is still not free.
GKGameModel::GKGameModel(GKGameRandom* random) : _random(random) {
  std::fill(std::begin(_grid), std::end(_grid), -1);
  std::fill(std::begin(_free), std::end(_free), false);
  resetFreeCells();
  // Room for every cell: the steps of a game then reuse these lists as they are.
  _falls.reserve(kGridRows * kColumns);
  _erasedScratch.reserve(kGridRows * kColumns);
}

void GKGameModel::log(const std::string& line) const {
  if (_log) _log(line);
}

// Both bounds can be drawn, as the callers pass size - 1 for a list. Random numbers should be
// taken through here, because _draws is the position that recordDrawState writes down.
int GKGameModel::draw(int lo, int hi) {
  ++_draws;
  return _random->next(lo, hi);
}

// --- Record ---

void GKGameModel::startRecord(const std::string& randomState, int bestScore, bool dash,
                              bool resumed) {
  // Recording has to start before startScore and the restore calls: readInt and readBool note a
  // key only while _recording is set.
  _record.clear();
  _record.randomState = randomState;
  _record.bestScore = bestScore;
  _record.dash = dash;
  _record.resumed = resumed;
  _recording = true;
}

void GKGameModel::recordDrawState(const std::string& state) {
  if (!_recording) return;
  GKGameRecord::Entry e;
  e.kind = GKGameRecord::Kind::DrawState;
  // This kind of entry is placed by the number of draws; moves, props and relive answers are
  // placed by the number of steps.
  e.step = _draws;
  e.state = state;
  _record.entries.push_back(std::move(e));
}

// The claimed score is the one at this moment, so this belongs after the last points are added.
void GKGameModel::finishRecord() {
  if (!_recording) return;
  _record.finished = true;
  _record.claimedScore = _score;
}

int GKGameModel::readInt(GKGameStore& store, const std::string& key, int fallback) {
  const int value = store.getInt(key, fallback);
  // Notes the value as read, fallback included and before the range checks, so starting again from
  // these keys runs into the same repairs.
  if (_recording) _record.startKeys.push_back({key, value});
  return value;
}

bool GKGameModel::readBool(GKGameStore& store, const std::string& key, bool fallback) {
  const bool value = store.getBool(key, fallback);
  if (_recording) _record.startKeys.push_back({key, value ? 1 : 0});
  return value;
}

// --- Start ---

void GKGameModel::drawBaseTarget(int bestScore) {
  _bestScore = bestScore;
  // nextFloat does not pass through draw(), so this draw is counted by hand.
  ++_draws;
  const float factor = _random->nextFloat(0.8f, 1.3f);
  _baseTarget = static_cast<int>(factor * bestScore);
  if (_baseTarget < 100) _baseTarget = 100;
}

// Returns true for a new game and false for a resumed one. A resumed game takes score, prices and
// relive flag from the store; a new one only asks whether the free use of each prop is gone.
bool GKGameModel::startScore(GKGameStore& store, bool resume) {
  const int firstPrice = kPriceLadder[0];
  if (resume) {
    int score = readInt(store, "GameScore", 0);
    if (score < 0 || score > kMaxPlausibleScore) {
      log(format("GKGameLayer: saved score %d cannot come from a game; the game resumes at 0",
                 score));
      score = 0;
    }
    _score = score;
    _usedRelive = readBool(store, "UsedRelive", false);
    _resetPrice = readInt(store, "BuyReset", firstPrice);
    _cutPrice = readInt(store, "BuyCut", firstPrice);
    for (int* price : {&_resetPrice, &_cutPrice}) {
      // 0 is let through: it is the price of a prop whose free use is still open.
      if (*price < 0) {
        log(format("GKGameLayer: saved prop price %d is negative; %d is used", *price, firstPrice));
        *price = firstPrice;
      }
    }
    return false;
  }
  _score = 0;
  _resetPrice = readBool(store, "UsedReset", false) ? firstPrice : 0;
  _cutPrice = readBool(store, "UsedCut", false) ? firstPrice : 0;
  _usedRelive = false;
  return true;
}

// The grid has one extra row below the board (-1) and one above it (kRows). Both start closed, so
// lowestFreeRow and the column counts in drop() see only the playable rows.
void GKGameModel::resetFreeCells() {
  for (int row = -1; row <= kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) _free[slot(row, col)] = row >= 0 && row < kRows;
  }
}

// Fills from the highest base row down and from left to right. isThisColorOk looks only at the
// left and above, so those neighbours must already be there when a colour is chosen.
std::vector<int> GKGameModel::addBaseBoard() {
  std::vector<int> ids;
  for (int row = kBaseRows - 1; row >= 0; --row) {
    for (int col = 0; col < kColumns; ++col)
      ids.push_back(addBlock(getWantedColor(row, col), row, col));
  }
  return ids;
}

std::vector<int> GKGameModel::restoreBoard(GKGameStore& store) {
  std::vector<int> ids;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const int color = readInt(store, cellKey(row, col), 0);
      // 0 is how save() stores an open cell, so it is skipped without a log line.
      if (color == 0) continue;
      if (!isValidColor(color)) {
        log(format("GKGameLayer: saved cell (%d, %d) holds colour %d; it is left free", row, col,
                   color));
        continue;
      }
      ids.push_back(addBlock(color, row, col));
    }
  }
  return ids;
}

void GKGameModel::drawCandidates() {
  ++_steps;
  _candidates.clear();
  for (int i = 0; i < kCandidates; ++i) {
    // The first two colours are free. The third sees both of them and avoids their colour when
    // they are equal, so the three never start out all alike.
    _candidates.push_back(i < 2 ? getRandColor() : getLimitedColor(2, true));
  }
}

void GKGameModel::restoreCandidates(GKGameStore& store) {
  ++_steps;
  _candidates.clear();
  for (int i = 0; i < kCandidates; ++i) {
    int color = readInt(store, candidateKey(i), 0);
    if (color == 0) log("提示快有异常");
    if (!isValidColor(color)) {
      // Damaged saved data: a colour without a picture becomes a fresh one.
      log(format("GKGameLayer: stored candidate %d has colour %d; a random colour replaces it", i,
                 color));
      // Only the candidates restored so far are known here, so the first two are plain draws and
      // the third avoids a pair of equal colours before it.
      color = getLimitedColor(i, true);
    }
    _candidates.push_back(color);
  }
}

// Writes what startScore, restoreBoard and restoreCandidates read back. Block ids, the base target
// and the counters are not among the keys.
void GKGameModel::save(GKGameStore& store) const {
  store.setBool("UsedRelive", _usedRelive);
  store.setBool("Recovery", true);
  store.setInt("GameScore", _score);
  for (int i = 0; i < kCandidates; ++i) {
    // Before the candidates exist a 0 is stored; the restore then draws a fresh colour.
    store.setInt(candidateKey(i), i < static_cast<int>(_candidates.size()) ? _candidates[i] : 0);
  }
  store.setInt("BuyReset", _resetPrice);
  store.setInt("BuyCut", _cutPrice);
  for (int row = -1; row <= kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      // Open cells must be written as 0 too, otherwise blocks from an earlier save would return in
      // them.
      if (_free[slot(row, col)]) store.setInt(cellKey(row, col), 0);
    }
  }
  for (const Block& b : _blocks) {
    // Blocks entering from below or pushed off the top have no cell to keep.
    if (b.row < 0 || b.row >= kRows) continue;
    store.setInt(cellKey(b.row, b.col), b.color);
  }
}

// --- The board ---

int GKGameModel::addBlock(int color, int row, int col) {
  // The extra rows count as inside the grid: newLine adds its blocks at row -1. A bad colour or
  // place gives -1, and the board stays unchanged.
  if (!isValidColor(color) || !inGrid(row, col)) return -1;
  Block b;
  // Ids only grow and new blocks go to the end of the list; this order is what the binary search
  // in blockById relies on.
  b.id = _nextId++;
  b.row = row;
  b.col = col;
  b.color = color;
  _blocks.push_back(b);
  // If the cell already has a block, the older one stays visible to blockAt and the new one exists
  // only in the list.
  if (_grid[slot(row, col)] < 0) _grid[slot(row, col)] = b.id;
  setFree(row, col, false);
  // Adding a block makes it the touched one, which a later erase step may blink. A caller that
  // does not want this puts the old value back, as drop() does.
  _lastTouched = b.id;
  return b.id;
}

// The pointer leads into _blocks, so it must not be kept across adding or removing a block.
const GKGameModel::Block* GKGameModel::blockAt(int row, int col) const {
  if (!inGrid(row, col)) return nullptr;
  const int id = _grid[slot(row, col)];
  return id < 0 ? nullptr : blockById(id);
}

const GKGameModel::Block* GKGameModel::blockById(int id) const {
  // Ids grow in block order, so a binary search finds one.
  auto it = std::lower_bound(_blocks.begin(), _blocks.end(), id,
                             [](const Block& b, int wanted) { return b.id < wanted; });
  return it != _blocks.end() && it->id == id ? &*it : nullptr;
}

bool GKGameModel::isFree(int row, int col) const {
  return inGrid(row, col) && _free[slot(row, col)];
}

int GKGameModel::freeCount() const {
  return static_cast<int>(std::count(std::begin(_free), std::end(_free), true));
}

void GKGameModel::setFree(int row, int col, bool free) {
  if (inGrid(row, col)) _free[slot(row, col)] = free;
}

// Gives 0 for an empty board as well as for one with only its bottom row filled.
int GKGameModel::maxRow() const {
  int top = 0;
  for (const Block& b : _blocks) top = std::max(top, b.row);
  return top;
}

// Must follow whenever rows change or blocks go. The list runs in id order, so where two blocks
// share a cell the older one wins, as in addBlock. _free is not touched and needs its own update.
void GKGameModel::rebuildGrid() {
  std::fill(std::begin(_grid), std::end(_grid), -1);
  for (const Block& b : _blocks) {
    if (inGrid(b.row, b.col) && _grid[slot(b.row, b.col)] < 0) _grid[slot(b.row, b.col)] = b.id;
  }
}

// _nextId runs on, so an id from before the clearing never comes to mean a new block.
void GKGameModel::clearBlocks() {
  _blocks.clear();
  rebuildGrid();
  resetFreeCells();
  _lastTouched = -1;
}

// Growing the list fills the places before i with kMinColor; the colour given is taken unchecked.
void GKGameModel::setCandidate(int i, int color) {
  if (i < 0) return;
  if (static_cast<int>(_candidates.size()) <= i)
    _candidates.resize(static_cast<size_t>(i) + 1, kMinColor);
  _candidates[static_cast<size_t>(i)] = color;
}

// Text picture of the lowest `count` rows with the highest row first: for a count of 3, a block in
// row 0 lands in the last string. Each colour is written as one digit, an empty cell as a dot.
std::vector<std::string> GKGameModel::rows(int count) const {
  std::vector<std::string> out(static_cast<size_t>(count), std::string(kColumns, '.'));
  for (const Block& b : _blocks) {
    if (b.row >= 0 && b.row < count)
      out[static_cast<size_t>(count - 1 - b.row)][static_cast<size_t>(b.col)] =
          static_cast<char>('0' + b.color);
  }
  return out;
}

// --- A move and the chain after it ---

GKGameModel::Placed GKGameModel::place(int row, int col, int candidate) {
  Placed placed;
  if (row < 0 || row >= kRows || col < 0 || col >= kColumns) return placed;
  if (candidate < 0 || candidate >= static_cast<int>(_candidates.size())) return placed;
  // Comes after the range checks, so a refused move leaves neither an entry nor a counted step.
  // The entry holds the step count from before the move.
  if (_recording) {
    GKGameRecord::Entry e;
    e.kind = GKGameRecord::Kind::Move;
    e.step = _steps;
    e.a = candidate;
    e.row = row;
    e.col = col;
    _record.entries.push_back(e);
  }
  ++_steps;
  placed.accepted = true;
  placed.color = _candidates[static_cast<size_t>(candidate)];
  // A taken cell is recoloured: the block keeps its id, and the number of blocks does not change.
  // The candidate keeps its colour until redrawCandidate is called.
  const Block* there = blockAt(row, col);
  if (there) {
    _lastTouched = there->id;
    placed.id = there->id;
    if (isValidColor(placed.color)) {
      for (Block& b : _blocks) {
        if (b.id == there->id) b.color = placed.color;
      }
    }
  } else {
    placed.added = true;
    placed.id = addBlock(placed.color, row, col);
    // Without a new block, the one touched before must not blink for this move.
    if (placed.id < 0) _lastTouched = -1;
  }
  return placed;
}

int GKGameModel::redrawCandidate(int candidate) {
  if (candidate < 0 || candidate >= static_cast<int>(_candidates.size())) return -1;
  // The old colour is ruled out as well, so with at least two other candidates the player sees a
  // change.
  const int color = getLimitedColor(candidate, false);
  _candidates[static_cast<size_t>(candidate)] = color;
  return color;
}

// Closes the gaps in each column from the bottom up; a block drops by the number of free cells
// below it. With rows 0 and 2 free, the block in row 1 lands in 0 and the one in row 3 in 1. The
// returned list is a reused member and is overwritten by the next call.
const std::vector<GKGameModel::Fall>& GKGameModel::fall() {
  std::vector<Fall>& falls = _falls;
  falls.clear();
  // Tells an empty list because nothing had to fall from an empty list because the game is over.
  _fallRan = false;
  if (_ended) return falls;
  _fallRan = true;
  ++_steps;
  for (int col = 0; col < kColumns; ++col) {
    int gap = 0;
    for (int row = 0; row < kRows; ++row) {
      if (isFree(row, col)) {
        ++gap;
        continue;
      }
      if (gap == 0) continue;
      const Block* at = blockAt(row, col);
      if (!at) continue;
      const int id = at->id;
      const int landing = row - gap;
      // The cell left behind lies at a row the loop has already passed, so it is not counted into
      // the gap a second time.
      setFree(row, col, true);
      setFree(landing, col, false);
      for (Block& b : _blocks) {
        if (b.id == id) b.row = landing;
      }
      // The cells above in this column are looked up next; this one and the landing change.
      _grid[slot(row, col)] = -1;
      if (_grid[slot(landing, col)] < 0) _grid[slot(landing, col)] = id;
      falls.push_back({id, row, landing, col});
    }
  }
  rebuildGrid();
  return falls;
}

// A group goes when it holds three in a straight line; an L of three or a two by two square does
// not. Each block is tried as the start, because a run grows only by a block that touches it at
// that moment. The middle block of a line touches both its neighbours directly, so for that one
// the order of the group does not matter.
bool GKGameModel::canGroupErase(const std::vector<int>& group) const {
  if (group.size() < 3) return false;
  for (int mid : group) {
    const Block* m = blockById(mid);
    int lo = m->col, hi = lo;
    int bottom = m->row, top = bottom;
    int across = 0, upDown = 0;
    for (int oid : group) {
      if (oid == mid) continue;
      const Block* other = blockById(oid);
      if (other->row == m->row) {
        if (other->col == hi + 1) {
          hi = other->col;
          ++across;
        } else if (other->col == lo - 1) {
          lo = other->col;
          ++across;
        }
      }
      if (other->col == m->col) {
        if (other->row == top + 1) {
          top = other->row;
          ++upDown;
        } else if (other->row == bottom - 1) {
          bottom = other->row;
          ++upDown;
        }
      }
      if (across > 1 || upDown > 1) return true;
    }
  }
  return false;
}

GKGameModel::EraseStep GKGameModel::erase() {
  EraseStep step;
  if (_ended) return step;
  step.ran = true;
  ++_steps;

  // Same-colour groups of edge-adjacent blocks, built in block order: a block joins (and
  // merges) every group it touches; the merged group goes last, the new block first in it.
  // The lists keep their storage from one erase step to the next: the first `used` groups are
  // live, the rest are spare storage, and groups are only ever swapped, never freed.
  std::vector<std::vector<int>>& groups = _groups;
  size_t used = 0;
  for (const Block& block : _blocks) {
    // _merged holds spare storage from the swap of the round before, so it is emptied first.
    _merged.clear();
    _merged.push_back(block.id);
    size_t kept = 0;
    for (size_t g = 0; g < used; ++g) {
      const std::vector<int>& group = groups[g];
      // Blocks join only groups of their own colour, so the first block speaks for the whole
      // group.
      const Block* front = blockById(group.front());
      const bool joins =
          front->color == block.color && std::any_of(group.begin(), group.end(), [&](int id) {
            const Block* m = blockById(id);
            const int dr = std::abs(m->row - block.row);
            const int dc = std::abs(m->col - block.col);
            return (dr == 0 && dc == 1) || (dr == 1 && dc == 0);
          });
      if (joins) {
        _merged.insert(_merged.end(), group.begin(), group.end());
      } else {
        // The groups that stay keep their order.
        if (kept != g) std::swap(groups[kept], groups[g]);
        ++kept;
      }
    }
    used = kept;
    if (used == groups.size()) groups.emplace_back();
    std::swap(groups[used], _merged);
    ++used;
  }
  std::vector<int>& erased = _erasedScratch;
  erased.clear();
  for (size_t g = 0; g < used; ++g) {
    const std::vector<int>& group = groups[g];
    if (canGroupErase(group)) {
      // The whole group is erased, side blocks outside the line included. A line of three with one
      // more block of its colour at the side gives 4 points.
      erased.insert(erased.end(), group.begin(), group.end());
      step.groups.push_back(group);
    }
  }

  if (erased.empty()) {
    // Nothing to erase ends the chain here; the touched block blinks only if it still exists.
    if (_lastTouched >= 0 && blockById(_lastTouched)) step.blink = _lastTouched;
    return step;
  }

  _lastTouched = -1;
  step.points = static_cast<int>(erased.size());
  // The points go in before the end is checked, because addScore refuses them once _ended is set,
  // and before changeDropNum, which reads the new score.
  step.passedTarget = addScore(step.points, &step.scored);
  if (shouldEnd()) {
    step.ended = !_ended;
    _ended = true;
  }
  changeDropNum();
  // Needed for the binary search below. step.groups was filled before and keeps the blocks
  // together by group.
  std::sort(erased.begin(), erased.end());
  step.erased.reserve(erased.size());
  _blocks.erase(std::remove_if(_blocks.begin(), _blocks.end(),
                               [&](const Block& b) {
                                 if (!std::binary_search(erased.begin(), erased.end(), b.id))
                                   return false;
                                 // remove_if asks exactly once for each block, so collecting the
                                 // id and freeing the cell inside the test happen once. The ids
                                 // come out in block order, not in group order.
                                 step.erased.push_back(b.id);
                                 setFree(b.row, b.col, true);
                                 return true;
                               }),
                _blocks.end());
  rebuildGrid();
  return step;
}

// Adds a full row below the board and then lifts every block by one. Colours are chosen while the
// new row is still at -1, so the rules compare them with the present bottom row above.
GKGameModel::NewLineStep GKGameModel::newLine() {
  NewLineStep step;
  _lastTouched = -1;
  if (_ended) return step;
  step.ran = true;
  ++_steps;
  const bool hard = _score > _baseTarget;
  step.added.reserve(kColumns);
  for (int col = 0; col < kColumns; ++col) {
    int color;
    if (hard) {
      // In a hard game the counter runs in rounds of 40 across the lines: blocks 0 to 19 differ
      // from their left and upper neighbours, blocks 20 to 39 only avoid completing three in a
      // line.
      color = _hardBlockCounter % 40 > 19 ? getWantedColor(-1, col) : getWonderColor(-1, col);
      ++_hardBlockCounter;
    } else {
      color = getWantedColor(-1, col);
    }
    step.added.push_back(addBlock(color, -1, col));
  }

  // All cells are opened and then closed again from the lifted rows, since after the shift no old
  // entry can be relied on.
  resetFreeCells();
  for (Block& b : _blocks) {
    const int raised = b.row + 1;
    // A block from the top row kRows - 1 now stands at kRows, outside the board; one that arrives
    // at kRows - 1 only raises the alarm.
    if (raised >= kRows) {
      step.overflow = true;
    } else {
      setFree(raised, b.col, false);
    }
    if (raised == kRows - 1) step.alarm = true;
    b.row = raised;
  }
  rebuildGrid();

  // With the relive spent, an overflow ends the game. Otherwise the blocks above the board stay
  // where they are until relive() gives the answer.
  if (step.overflow) {
    if (_usedRelive) {
      step.ended = true;
      _ended = true;
    } else {
      step.offerRelive = true;
      _reliveOpen = true;
    }
  }
  return step;
}

GKGameModel::DropStep GKGameModel::drop() {
  DropStep step;
  if (_ended) return step;
  step.ran = true;
  ++_steps;
  // Returns before anything is drawn, so a game below the first score mark uses no random numbers
  // here.
  if (_dropNum == 0) return step;
  int freeInColumn[kColumns] = {};
  for (int row = -1; row <= kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      if (_free[slot(row, col)]) ++freeInColumn[col];
    }
  }
  const int top = maxRow();
  for (int col = 0; col < kColumns; ++col) {
    // The filled cells of a column are compared with the highest row, so only columns shorter than
    // the tallest one qualify. For heights 4, 2 and 4 the highest row is 3, and only the column
    // with 2 gets a block. On a level board none does.
    if (kRows - freeInColumn[col] <= top) step.qualifying.push_back(col);
  }
  std::vector<int> picked;
  std::vector<int> qualifying = step.qualifying;
  // Columns are drawn without repetition by removing each pick from the copy. If there are no more
  // columns than blocks to drop, all are taken and nothing is drawn.
  if (_dropNum < static_cast<int>(qualifying.size())) {
    for (int n = 0; n < _dropNum; ++n) {
      const int at = draw(0, static_cast<int>(qualifying.size()) - 1);
      picked.push_back(qualifying[static_cast<size_t>(at)]);
      qualifying.erase(qualifying.begin() + at);
    }
  } else {
    picked = qualifying;
  }
  // Dropped blocks are not the player's: the touched block stays what it was.
  const int touched = _lastTouched;
  for (int col : picked) {
    // The number of filled cells is also the first open row, which holds as long as the column has
    // no gaps; the caller should let the blocks fall first.
    const int row = kRows - freeInColumn[col];
    const int id = addBlock(getDropColor(row, col), row, col);
    if (id >= 0) step.added.push_back(id);
  }
  _lastTouched = touched;
  return step;
}

// The number follows from the score alone, and each mark belongs to the higher step: 4999 gives 1,
// 5000 gives 2. It takes effect at the next drop().
void GKGameModel::changeDropNum() {
  if (_score < 3000) {
    _dropNum = 0;
  } else if (_score < 5000) {
    _dropNum = 1;
  } else if (_score < 7000) {
    _dropNum = 2;
  } else if (_score < 9000) {
    _dropNum = 3;
  } else {
    _dropNum = 4;
  }
}

// --- Props, relive, dash ---

GKGameModel::PropUse GKGameModel::useProp(int prop) {
  PropUse use;
  if ((prop != kPropReset && prop != kPropCut) || _ended) return use;
  // The entry is written before price and candidates change, and neither changes the step count,
  // so the entry sits right after the last counted step.
  recordProp(prop);
  use.applied = true;
  use.oldPrice = changePrice(prop);
  use.newPrice = price(prop);
  if (prop == kPropReset) {
    use.colors = reset();
  } else {
    use.cut = cut();
  }
  return use;
}

void GKGameModel::recordProp(int prop) {
  if (!_recording) return;
  GKGameRecord::Entry e;
  e.kind = GKGameRecord::Kind::Prop;
  e.step = _steps;
  e.a = prop;
  _record.entries.push_back(e);
}

// Moves to the first step above the present price and returns the old one. From 0 this runs 2, 7,
// 18, 50, 100; at 100 no step is higher and the price stays.
int GKGameModel::changePrice(int prop) {
  int& price = prop == kPropCut ? _cutPrice : _resetPrice;
  const int old = price;
  for (int step : kPriceLadder) {
    if (step > price) {
      price = step;
      break;
    }
  }
  return old;
}

std::vector<int> GKGameModel::reset() {
  std::vector<int> colors;
  if (_ended) return colors;
  // Collected before any candidate changes, so "unused" refers to the colours the player had until
  // now.
  std::vector<int> unused;
  for (int color = kMinColor; color <= kMaxColor; ++color) {
    if (std::find(_candidates.begin(), _candidates.end(), color) == _candidates.end())
      unused.push_back(color);
  }
  for (size_t i = 0; i < _candidates.size(); ++i) {
    int color;
    // The first candidate gets a colour that was not on offer, so a reset brings at least one new
    // colour; the others may repeat.
    if (i == 0 && !unused.empty()) {
      color = unused[static_cast<size_t>(draw(0, static_cast<int>(unused.size()) - 1))];
    } else {
      color = getRandColor();
    }
    _candidates[i] = color;
    colors.push_back(color);
  }
  return colors;
}

// kRows as the answer means a full board; a removal from that row then takes only blocks standing
// above it.
int GKGameModel::lowestFreeRow() const {
  for (int row = -1; row <= kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      if (_free[slot(row, col)]) return row;
    }
  }
  return kRows;
}

GKGameModel::Removal GKGameModel::cut() {
  if (_ended) return Removal();
  Removal removal = removeFromRow(lowestFreeRow());
  removal.passedTarget = addScore(removal.points, &removal.scored);
  return removal;
}

// Takes the answer to the offer made by newLine. Both answers are recorded, a refusal ends the
// game with no blocks removed, and a relive clears the upper rows and scores them.
GKGameModel::Removal GKGameModel::relive(bool used) {
  Removal removal;
  if (_ended) return removal;
  if (_recording) {
    GKGameRecord::Entry e;
    e.kind = GKGameRecord::Kind::Relive;
    e.step = _steps;
    e.a = used ? 1 : 0;
    _record.entries.push_back(e);
  }
  _reliveOpen = false;
  // With the flag set, the next overflow in newLine ends the game instead of making another offer.
  _usedRelive = used;
  if (!used) {
    _ended = true;
    removal.ended = true;
    return removal;
  }
  removal = removeFromRow(kReliveFirstRow);
  removal.passedTarget = addScore(removal.points, &removal.scored);
  return removal;
}

// Takes out the blocks at firstRow and higher, whatever their colour, at one point each. Nothing
// remains above them, so no fall is needed afterwards. The points are only reported; cut() and
// relive() add them.
GKGameModel::Removal GKGameModel::removeFromRow(int firstRow) {
  Removal removal;
  removal.ran = true;
  _blocks.erase(std::remove_if(_blocks.begin(), _blocks.end(),
                               [&](const Block& b) {
                                 if (b.row < firstRow) return false;
                                 // A chain in progress may still blink its last touched block; it
                                 // must not be this one.
                                 if (b.id == _lastTouched) _lastTouched = -1;
                                 // A block pushed off the top has no playable cell, and row kRows
                                 // must not become free.
                                 if (b.row < kRows) setFree(b.row, b.col, true);
                                 removal.removed.push_back(b.id);
                                 // Checked for each block as it goes, but `ended` is set only by
                                 // the one that turns the game over.
                                 if (shouldEnd() && !_ended) {
                                   _ended = true;
                                   removal.ended = true;
                                 }
                                 return true;
                               }),
                _blocks.end());
  rebuildGrid();
  if (!removal.removed.empty()) changeDropNum();
  removal.points = static_cast<int>(removal.removed.size());
  return removal;
}

// Clears the base rows for half the best score, not for points by block: a best score of 1001
// gives 500. Blocks above those rows stay.
GKGameModel::DashClear GKGameModel::dashClear(int bestScore) {
  DashClear dash;
  if (_ended) return dash;
  dash.ran = true;
  ++_steps;
  for (int row = kBaseRows - 1; row >= 0; --row) {
    _blocks.erase(std::remove_if(_blocks.begin(), _blocks.end(),
                                 [&](const Block& b) {
                                   if (b.row != row) return false;
                                   if (b.id == _lastTouched) _lastTouched = -1;
                                   setFree(b.row, b.col, true);
                                   dash.removed.push_back(b.id);
                                   // The wave is the order in which the rows go, counted from the
                                   // top: with three base rows, row 2 is wave 0 and row 0 is wave
                                   // 2.
                                   dash.waves.push_back(kBaseRows - 1 - row);
                                   return true;
                                 }),
                  _blocks.end());
  }
  rebuildGrid();
  dash.points = bestScore / 2;
  dash.passedTarget = addScore(dash.points, &dash.scored);
  changeDropNum();
  return dash;
}

std::vector<int> GKGameModel::dashRefill() {
  std::vector<int> ids;
  if (_ended) return ids;
  ++_steps;
  // Goes from the top down and from left to right for the colour rule, as addBaseBoard does.
  for (int row = kBaseRows - 1; row >= 0; --row) {
    for (int col = 0; col < kColumns; ++col) {
      if (!isFree(row, col)) {
        log(format("GKGameLayer: cell (%d, %d) is taken; the dash leaves it as it is", row, col));
        continue;
      }
      ids.push_back(addBlock(getWantedColor(row, col), row, col));
    }
  }
  return ids;
}

// --- Score and rival ---

bool GKGameModel::addScore(int points, bool* scored) {
  *scored = false;
  if (_ended) {
    log(format("GKGameLayer: %d points after the end of the game are not counted", points));
    return false;
  }
  *scored = true;
  // `points` may be 0 and still counts as scored; only the end of the game refuses it.
  _score += points;
  // True for the step that reaches the target. With a target of 500, going from 490 to 505 reports
  // it and from 505 to 510 does not. A target of 0 means that nobody is being chased.
  return _targetScore > 0 && _score >= _targetScore && _targetScore >= _score - points;
}

// Expects the ranking with the best player first, since it searches upward from the player's own
// place. With 900, 700 and the player's 400, a score of 300 chases 700, and a score of 750 has
// passed that and chases 900.
GKGameModel::Rival GKGameModel::chooseRival(const std::vector<RankEntry>& ranks, int myId) {
  // Cleared first, so every outcome except Rival leaves the game without a target.
  _targetScore = 0;
  Rival rival;
  if (ranks.empty()) return rival;
  int me = -1;
  for (size_t i = 0; i < ranks.size(); ++i) {
    if (ranks[i].uid == myId) {
      me = static_cast<int>(i);
      break;
    }
  }
  if (me < 0) {
    rival.kind = RivalKind::NotListed;
    return rival;
  }
  // Stands for place one and also for the case that no one listed above has more than the present
  // score.
  rival.kind = RivalKind::First;
  if (me == 0) return rival;
  int chased = -1;
  // The player's own listed score has not been passed yet, so the place directly above is next.
  if (ranks[static_cast<size_t>(me)].score > _score) {
    chased = me - 1;
  } else {
    for (int i = me - 1; i >= 0; --i) {
      if (ranks[static_cast<size_t>(i)].score > _score) {
        chased = i;
        break;
      }
    }
  }
  if (chased < 0) return rival;
  rival.kind = RivalKind::Rival;
  rival.index = chased;
  _targetScore = ranks[static_cast<size_t>(chased)].score;
  return rival;
}

// --- Colour rules ---

int GKGameModel::getRandColor() { return draw(kMinColor, kMaxColor); }

int GKGameModel::getWantedColor(int row, int col) {
  return firstAcceptedColor(getRandColor(), [&](int c) { return isThisColorOk(c, row, col); });
}

// Stricter than getWantedColor: even one equal neighbour at the left or above is refused, so the
// new block starts no pair there.
int GKGameModel::getWonderColor(int row, int col) {
  return firstAcceptedColor(getRandColor(), [&](int c) { return isNoSameColorHere(c, row, col); });
}

int GKGameModel::getDropColor(int row, int col) {
  return firstAcceptedColor(getRandColor(), [&](int c) { return dropThisColorOk(c, row, col); });
}

int GKGameModel::getLimitedColor(int index, bool allowSame) {
  std::vector<int> others;
  for (size_t i = 0; i < _candidates.size(); ++i) {
    if (static_cast<int>(i) != index) others.push_back(_candidates[i]);
  }
  int color = getRandColor();
  // With fewer than two other candidates no pair can form, and the first draw stands, even when
  // allowSame is false.
  if (others.size() < 2) return color;
  const bool hasOwn = index >= 0 && index < static_cast<int>(_candidates.size());
  const int own = hasOwn ? _candidates[static_cast<size_t>(index)] : 0;
  auto accepted = [&](int c) {
    // Refuses the colour that would make three equal candidates; two equal ones are allowed.
    if (others[0] == others[1] && c == others[0]) return false;
    if (!allowSame && hasOwn && c == own) return false;
    return true;
  };
  // Four fresh draws, then the successors: at most two colours are excluded.
  for (int retry = 1; !accepted(color) && retry <= 4 + kMaxColor; ++retry) {
    // Unlike the walk in firstAcceptedColor, this may use up to four draws more, so the number of
    // draws depends on the colours refused.
    color = retry <= 4 ? getRandColor() : successor(color);
  }
  return color;
}

// Refuses a colour that would complete three in a line with the two blocks at the left or the two
// above. The right side and the cells below are not looked at, so it fits only boards filled from
// left to right and from the top down.
bool GKGameModel::isThisColorOk(int color, int row, int col) const {
  if (col > 1) {
    const Block* a = blockAt(row, col - 1);
    const Block* b = blockAt(row, col - 2);
    if (a && b && a->color == color && b->color == color) return false;
  }
  if (row < 9) {
    const Block* a = blockAt(row + 1, col);
    const Block* b = blockAt(row + 2, col);
    if (a && b && a->color == color && b->color == color) return false;
  }
  return true;
}

bool GKGameModel::isNoSameColorHere(int color, int row, int col) const {
  if (col > 0) {
    const Block* left = blockAt(row, col - 1);
    if (left && left->color == color) return false;
  }
  if (row < 10) {
    const Block* above = blockAt(row + 1, col);
    if (above && above->color == color) return false;
  }
  return true;
}

// A dropped block lands among finished columns, so both sides count. One equal block at the left
// and one at the right make 1 + 1 + 1 = 3 and are refused, and so are two equal blocks directly
// below.
bool GKGameModel::dropThisColorOk(int color, int row, int col) const {
  auto run = [&](int step) {
    int length = 0;
    for (int c = col + step;; c += step) {
      // Outside the grid blockAt returns null, which also ends the run at the edge of the board.
      const Block* b = blockAt(row, c);
      if (!b || b->color != color) break;
      ++length;
    }
    return length;
  };
  const int left = run(-1);
  const int right = run(1);
  if (left >= 2 || left + 1 + right >= 3) return false;
  if (row > 1) {
    const Block* a = blockAt(row - 1, col);
    const Block* b = blockAt(row - 2, col);
    if (a && b && a->color == color && b->color == color) return false;
  }
  return true;
}
