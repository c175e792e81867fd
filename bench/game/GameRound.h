#pragma once
// One round of real play for the frame benchmarks: a saved game with a full board (rows 0 to 9)
// is resumed in a new game scene (game layer, HUD, rival labels), the player recolours one
// block and a chain starts: 20 blocks fly off at once, the rest falls, two more waves follow.
#include <cstddef>

class GKGameLayer;

namespace bench {

class GameRound {
 public:
  // Blocks the first wave sends flying.
  static constexpr int kFirstWave = 20;
  // Frames of the first wave's flight (0.6 s at 60 frames per second) that every measurement
  // stays within.
  static constexpr int kBusyFrames = 30;

  // Resumes the game and runs until the board takes touches.
  void start();
  // The player's move that starts the chain (between frames, as the engine delivers touches).
  void play();
  // One frame of the engine's loop (scheduler, actions, drawing when a renderer is set).
  static void frame();
  // True while any block moves, flies, or a step of the chain is pending.
  bool busy() const;

  // Blocks still on the board's node that no longer belong to the board model (flying off).
  int flying() const;
  GKGameLayer* layer() const { return _layer; }

 private:
  GKGameLayer* _layer = nullptr;
};

}  // namespace bench
