/*
 * Turns raw Mersenne Twister output into bounded ints and floats, and saves or restores the engine
 * as text so a sequence can continue exactly.
 */
#include "game/GKGameMtRandom.h"

#include <cmath>
#include <sstream>
#include <utility>

std::string GKGameMtRandom::stateText(const std::mt19937& engine) {
  std::ostringstream out;
  out << engine;
  return out.str();
}

bool GKGameMtRandom::setStateText(const std::string& text) {
  std::istringstream in(text);
  // Parsed into a spare engine, so damaged text leaves the current sequence untouched.
  std::mt19937 parsed;
  in >> parsed;
  if (in.fail()) return false;
  std::string rest;
  if (in >> rest) return false;
  _engine = parsed;
  return true;
}

int GKGameMtRandom::nextInt(std::mt19937& engine, int lo, int hi) {
  if (lo > hi) std::swap(lo, hi);
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  if (span > 0xFFFFFFFFull) return static_cast<int>(static_cast<int64_t>(engine()) + INT32_MIN);
  // Draws from the incomplete last span are repeated to keep results even: for 1 to 5, only x =
  // 4294967295 is redrawn.
  const uint64_t limit = (0x100000000ull / span) * span;
  uint64_t x;
  do {
    x = engine();
  } while (x >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(x % span));
}

float GKGameMtRandom::nextFloat(std::mt19937& engine, float lo, float hi) {
  if (!(hi > lo)) return lo;
  const float unit = static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f);
  const float v = lo + (hi - lo) * unit;
  // Rounding can lift v to hi, which is excluded.
  return v < hi ? v : std::nextafter(hi, lo);
}
