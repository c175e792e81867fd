#pragma once
// Where a game's random numbers come from. In play they are the engine's generator (shared
// with the rest of the game, so a seeded run gives the boards it always gave); a replay and
// the rule tests use GKGameMtRandom, which derives the same ranges from the same generator.
class GKGameRandom {
 public:
  virtual ~GKGameRandom() = default;
  // Uniform integer in [lo, hi], both ends included.
  virtual int next(int lo, int hi) = 0;
  // Uniform float in [lo, hi); lo when the range is empty.
  virtual float nextFloat(float lo, float hi) = 0;
};
