#pragma once
// The rules of one game, without pictures: the 5 × 11 board of colour codes (with the row a
// new line enters from, -1, and the row a block is pushed to, 11), the three candidates, score,
// rival target, prop prices, relive, dash, and the random numbers they draw. Each operation is
// one step of the game as the game layer runs it and returns what happened, for the layer to
// animate; the layer calls them in the order and at the moments it always did, so the numbers
// are drawn in the same order and a seed gives the same boards.
//
// Blocks keep the order they were made in: erased blocks fly off in that order, and same-colour
// groups are built in it (the erase rule looks at a group's members in the order they joined).
#include <functional>
#include <string>
#include <vector>

#include "game/GKGameRecord.h"

class GKGameRandom;
class GKGameStore;

class GKGameModel {
 public:
  static constexpr int kRows = 11;
  static constexpr int kColumns = 5;
  static constexpr int kCandidates = 3;
  static constexpr int kBaseRows = 5;
  static constexpr int kMinColor = 1;
  static constexpr int kMaxColor = 5;
  // Above this score the game ends; no game scores more than a few erases past it.
  static constexpr int kScoreCap = 20000;
  static constexpr int kMaxPlausibleScore = kScoreCap + 3 * 5 * 12;
  static constexpr int kPropReset = 1;
  static constexpr int kPropCut = 2;
  static constexpr int kReliveFirstRow = 6;

  static bool isValidColor(int color) { return color >= kMinColor && color <= kMaxColor; }

  struct Block {
    int id = 0;
    int row = 0;
    int col = 0;
    int color = 0;
  };
  struct Fall {
    int id = 0;
    int fromRow = 0;
    int toRow = 0;
    int col = 0;
  };
  struct Placed {
    bool accepted = false;
    bool added = false;  // a new block; otherwise the block there changed colour
    int id = -1;
    int color = 0;
  };
  struct EraseStep {
    bool ran = false;                      // false once the game has ended
    std::vector<std::vector<int>> groups;  // the groups erased, by block id
    std::vector<int> erased;               // every erased block, in block order
    int points = 0;
    bool scored = false;        // points counted (not after the end)
    bool passedTarget = false;  // the score reached the rival's
    bool ended = false;         // this step ended the game
    int blink = -1;             // nothing erased: the touched block, if still on the board
  };
  struct NewLineStep {
    bool ran = false;
    std::vector<int> added;  // the five new blocks, left to right
    bool alarm = false;      // a block reached the top row
    bool overflow = false;   // a block was pushed off the top
    bool ended = false;      // overflow after the relive was used
    bool offerRelive = false;
  };
  struct DropStep {
    bool ran = false;
    std::vector<int> qualifying;  // columns that could take a block
    std::vector<int> added;
  };
  struct Removal {
    bool ran = false;
    std::vector<int> removed;  // in block order
    int points = 0;
    bool scored = false;
    bool passedTarget = false;
    bool ended = false;
  };
  struct PropUse {
    bool applied = false;
    int oldPrice = 0;
    int newPrice = 0;
    std::vector<int> colors;  // Reset: the candidates' new colours
    Removal cut;              // Cut
  };
  struct DashClear {
    bool ran = false;
    std::vector<int> removed;  // in the order they go
    std::vector<int> waves;    // for each removed block: 0 for the top base row, 4 the bottom
    int points = 0;
    bool scored = false;
    bool passedTarget = false;
  };
  enum class RivalKind { NoRanking, NotListed, First, Rival };
  struct RankEntry {
    int uid = 0;
    int score = 0;
  };
  struct Rival {
    RivalKind kind = RivalKind::NoRanking;
    int index = -1;  // the rival's place in the ranking
  };

  explicit GKGameModel(GKGameRandom* random);

  // Log lines of the rules (damaged saved data, taken cells); none without a sink.
  void setLogSink(std::function<void(const std::string&)> sink) { _log = std::move(sink); }

  // --- Record ---
  // Starts keeping a record: the generator state now, the best score and the dash.
  void startRecord(const std::string& randomState, int bestScore, bool dash, bool resumed);
  bool isRecording() const { return _recording; }
  const GKGameRecord& record() const { return _record; }
  // The game's random numbers were drawn from elsewhere in between: the state before draw
  // number `draws()` of this game.
  void recordDrawState(const std::string& state);
  void finishRecord();
  long draws() const { return _draws; }
  long steps() const { return _steps; }

  // --- Start ---
  // How far above (or below) the best score lines start getting hard: one draw per game.
  void drawBaseTarget(int bestScore);
  // Score, relive and prices: resumed from the store's keys, or those of a new game. True when
  // a new game began (the platform hears of it).
  bool startScore(GKGameStore& store, bool resume);
  // Every cell of rows 0 to 10 free (blocks stay; the layer calls it on an empty board).
  void resetFreeCells();
  // Rows 4 to 0 filled with colours that make no line of three; the new block ids in order.
  std::vector<int> addBaseBoard();
  // The saved board; the new block ids in order.
  std::vector<int> restoreBoard(GKGameStore& store);
  // The three candidates: fresh, or the saved ones (a damaged one replaced by a fresh colour).
  // Each is a step: a prop used before them finds no candidates.
  void drawCandidates();
  void restoreCandidates(GKGameStore& store);
  // Keys of an unfinished game (the caller decides whether it is one and flushes).
  void save(GKGameStore& store) const;

  // --- The board ---
  // A block of a valid colour in a cell; its id, or -1 for a colour outside 1 to 5.
  int addBlock(int color, int row, int col);
  const std::vector<Block>& blocks() const { return _blocks; }
  // The first block in a cell (rows -1 to 11), or null.
  const Block* blockAt(int row, int col) const;
  const Block* blockById(int id) const;
  bool isFree(int row, int col) const;
  int freeCount() const;
  // The highest row of any block; 0 for an empty board.
  int maxRow() const;

  // --- A move and the chain after it ---
  // The chosen candidate's colour into a cell of rows 0 to 10: the block there changes colour,
  // or a new block stands there (gravity follows in fall()).
  Placed place(int row, int col, int candidate);
  // The candidate just used gets a new colour; -1 when there is no such candidate.
  int redrawCandidate(int candidate);
  // Every block above a gap moves down; empty when nothing fell. Valid until the next fall().
  const std::vector<Fall>& fall();
  bool fallRan() const { return _fallRan; }
  EraseStep erase();
  NewLineStep newLine();
  DropStep drop();

  // --- Props, relive, dash ---
  int price(int prop) const { return prop == kPropCut ? _cutPrice : _resetPrice; }
  // A prop bought or free: recorded, its price moves up its ladder, then Reset or Cut. False
  // (nothing happens) after the end.
  PropUse useProp(int prop);
  // The pieces of useProp, for the layer that animates each.
  void recordProp(int prop);
  // The old price; the new one is price(prop).
  int changePrice(int prop);
  // New candidate colours: the first one a colour none of them shows, if there is one.
  std::vector<int> reset();
  // Everything at or above the lowest free row goes (no points counted here).
  int lowestFreeRow() const;
  Removal cut();
  // Sends every block at or above a row off the board (no points counted here); the game ends
  // on the way when the score is already past the cap.
  Removal removeFromRow(int firstRow);
  // Counts points unless the game has ended (`scored` false then); whether the score reached
  // the rival's.
  bool addScore(int points, bool* scored);
  // The answer to the relive offer: paid clears rows 6 and up (and counts them), declined ends
  // the game.
  Removal relive(bool used);
  void setReliveOpen(bool open) { _reliveOpen = open; }
  bool isReliveOpen() const { return _reliveOpen; }
  bool usedRelive() const { return _usedRelive; }
  // The base rows fly off and half the best score counts at once.
  DashClear dashClear(int bestScore);
  std::vector<int> dashRefill();

  // --- Score, rival, end ---
  int score() const { return _score; }
  int dropNum() const { return _dropNum; }
  int baseTarget() const { return _baseTarget; }
  int hardBlockCounter() const { return _hardBlockCounter; }
  int targetScore() const { return _targetScore; }
  const std::vector<int>& candidates() const { return _candidates; }
  int bestScore() const { return _bestScore; }
  // The rival the player chases next, from the cached ranking.
  Rival chooseRival(const std::vector<RankEntry>& ranks, int myId);
  void clearTarget() { _targetScore = 0; }
  bool isEnded() const { return _ended; }
  void end() { _ended = true; }

  // For tests and tools that set a position up.
  void setScore(int score) { _score = score; }
  void setBaseTarget(int target) { _baseTarget = target; }
  void setDropNum(int n) { _dropNum = n; }
  void setHardBlockCounter(int n) { _hardBlockCounter = n; }
  void setCandidate(int i, int color);
  void setPrices(int reset, int cut) {
    _resetPrice = reset;
    _cutPrice = cut;
  }
  void setUsedRelive(bool used) { _usedRelive = used; }
  void clearBlocks();
  // Rows of text from the top row down ('.' free, '1' to '5' a colour), the board's rows 0 to
  // `count - 1`.
  std::vector<std::string> rows(int count = kRows) const;

  // The colour rules (public for the rule tests).
  int getRandColor();
  int getWantedColor(int row, int col);
  int getWonderColor(int row, int col);
  int getDropColor(int row, int col);
  int getLimitedColor(int index, bool allowSame);
  bool isThisColorOk(int color, int row, int col) const;
  bool isNoSameColorHere(int color, int row, int col) const;
  bool dropThisColorOk(int color, int row, int col) const;
  // Whether a same-colour group holds a line of three (members in the order they joined).
  bool canGroupErase(const std::vector<int>& group) const;
  void changeDropNum();

 private:
  static constexpr int kGridRows = kRows + 2;  // rows -1 to 11
  static int slot(int row, int col) { return (row + 1) * kColumns + col; }
  static bool inGrid(int row, int col) {
    return row >= -1 && row <= kRows && col >= 0 && col < kColumns;
  }

  int draw(int lo, int hi);
  void log(const std::string& line) const;
  int readInt(GKGameStore& store, const std::string& key, int fallback);
  bool readBool(GKGameStore& store, const std::string& key, bool fallback);
  void setFree(int row, int col, bool free);
  void rebuildGrid();
  void removeAt(std::vector<size_t>* positions);
  bool shouldEnd() const { return _score > kScoreCap; }

  GKGameRandom* _random;
  std::function<void(const std::string&)> _log;

  std::vector<Block> _blocks;
  std::vector<std::vector<int>> _groups;  // scratch of erase()
  std::vector<int> _merged;               // scratch of erase()
  std::vector<int> _erasedScratch;        // scratch of erase()
  std::vector<Fall> _falls;               // the last fall()
  int _grid[kGridRows * kColumns];
  bool _free[kGridRows * kColumns];
  int _nextId = 1;
  int _lastTouched = -1;

  std::vector<int> _candidates;
  int _score = 0;
  int _bestScore = 0;
  int _baseTarget = 100;
  int _hardBlockCounter = 0;
  int _dropNum = 0;
  int _targetScore = 0;
  int _resetPrice = 0;
  int _cutPrice = 0;
  bool _usedRelive = false;
  bool _reliveOpen = false;
  bool _ended = false;
  bool _fallRan = false;

  bool _recording = false;
  GKGameRecord _record;
  long _draws = 0;
  long _steps = 0;
};
