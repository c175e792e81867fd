#pragma once
// The engine's one random generator (a 32-bit Mersenne twister). Main-thread only: it has no
// lock. The same seed gives the same sequence on every platform, since the ranges are derived
// here rather than by the standard library's distributions, whose output differs between
// implementations.
#include <cstdint>
#include <random>

namespace floe {

// Uniform integer in [lo, hi], both ends included (the bounds may come in either order).
int random(int lo, int hi);
// Uniform float in [lo, hi); lo when the range is empty.
float random(float lo, float hi);
// Uniform float in [0, 1).
float rand_0_1();
// Restarts the sequence; the default seed mixes the time with std::random_device.
void randomSeed(uint32_t seed);
std::mt19937& randomEngine();
// How many numbers the functions above have handed out (and seeds set) since the start: a
// caller that keeps its own draws can tell whether anyone else drew in between.
uint64_t randomCount();

}  // namespace floe
