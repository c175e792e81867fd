#pragma once
// What it takes to play one game again: the random generator's state when the game began,
// the settings it began with (the best score, the dash, every store key the start read) and
// each accepted move, prop use and relive answer in order, with the model's step count at that
// moment so an action taken during a chain lands between the same two steps. Text, one entry
// a line; the end line holds the score the game claimed.
#include <string>
#include <vector>

class GKGameRecord {
 public:
  enum class Kind { Move, Prop, Relive, DrawState };
  struct Entry {
    Kind kind = Kind::Move;
    long step = 0;      // model steps taken before it (for DrawState: the game's draws before it)
    int a = 0;          // Move: candidate; Prop: prop (1 Reset, 2 Cut); Relive: 1 paid, 0 declined
    int row = 0;        // Move only
    int col = 0;        // Move only
    std::string state;  // DrawState only: generator state before that draw
  };
  struct StartKey {
    std::string key;
    int value = 0;
  };

  static constexpr int kVersion = 1;

  std::string randomState;
  int bestScore = 0;
  bool dash = false;
  bool resumed = false;  // the game went on from a saved one (its keys are in startKeys)
  std::vector<StartKey> startKeys;
  std::vector<Entry> entries;
  bool finished = false;
  int claimedScore = 0;

  void clear() { *this = GKGameRecord(); }

  std::string toText() const;
  // False with a reason for anything that is not a whole record of this version; `out` is
  // then unchanged.
  static bool fromText(const std::string& text, GKGameRecord* out, std::string* error);
};
