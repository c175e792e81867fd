#pragma once
// A 32-bit Mersenne twister with the engine's range derivation: the same state gives the same
// numbers as the engine's generator. Its state reads and writes as text, which is how a game
// record keeps "the seed" of a game that began in the middle of the engine's sequence.
#include <cstdint>
#include <random>
#include <string>

#include "game/GKGameRandom.h"

class GKGameMtRandom : public GKGameRandom {
 public:
  explicit GKGameMtRandom(uint32_t seed = 0) : _engine(seed) {}

  int next(int lo, int hi) override { return nextInt(_engine, lo, hi); }
  float nextFloat(float lo, float hi) override { return nextFloat(_engine, lo, hi); }

  // Text of the generator state (the standard library's format: 624 words and a position).
  static std::string stateText(const std::mt19937& engine);
  std::string stateText() const { return stateText(_engine); }
  // False (state unchanged) when the text is not a whole generator state.
  bool setStateText(const std::string& text);
  void seed(uint32_t seed) { _engine.seed(seed); }

  // The engine's derivations, on any generator.
  static int nextInt(std::mt19937& engine, int lo, int hi);
  static float nextFloat(std::mt19937& engine, float lo, float hi);

 private:
  std::mt19937 _engine;
};
