#include "floe/base/Random.h"

#include <chrono>
#include <cmath>

namespace floe {

std::mt19937& randomEngine() {
  static std::mt19937 engine([] {
    uint32_t seed = static_cast<uint32_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      seed ^= device();
    } catch (...) {
      // No entropy source: the clock alone still varies between runs.
    }
    return seed;
  }());
  return engine;
}

namespace {
uint64_t gCount = 0;
}  // namespace

uint64_t randomCount() { return gCount; }

void randomSeed(uint32_t seed) {
  ++gCount;
  randomEngine().seed(seed);
}

int random(int lo, int hi) {
  ++gCount;
  if (lo > hi) std::swap(lo, hi);
  std::mt19937& engine = randomEngine();
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  if (span > 0xFFFFFFFFull) return static_cast<int>(static_cast<int64_t>(engine()) + INT32_MIN);
  // Rejection keeps every value equally likely.
  uint64_t limit = (0x100000000ull / span) * span;
  uint64_t x;
  do {
    x = engine();
  } while (x >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(x % span));
}

float rand_0_1() {
  ++gCount;
  // 24 random bits fill a float's mantissa exactly, so 1.0 can never come out.
  return static_cast<float>(randomEngine()() >> 8) * (1.0f / 16777216.0f);
}

float random(float lo, float hi) {
  if (!(hi > lo)) {
    ++gCount;
    return lo;
  }
  float v = lo + (hi - lo) * rand_0_1();
  // Rounding of the product can land on hi itself.
  return v < hi ? v : std::nextafter(hi, lo);
}

}  // namespace floe
