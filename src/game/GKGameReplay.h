#pragma once
// Plays a game record again through the model alone, running each step of a chain as the game
// layer does, and says where the game ended up. A record the rules do not allow (a move during
// a chain or the relive offer, a relive answer without an offer, a step count the game never
// reaches, anything after the end) fails with the reason.
#include <string>
#include <vector>

class GKGameRecord;

class GKGameReplay {
 public:
  struct Result {
    bool ok = false;
    std::string error;
    int score = 0;
    bool ended = false;
    int moves = 0;
    // The board from the top row (10) down, '.' free, '1' to '5' a colour.
    std::vector<std::string> rows;
  };

  static Result run(const GKGameRecord& record);
};
