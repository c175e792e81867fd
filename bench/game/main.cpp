// The game's benchmarks in one binary, so one run measures them side by side.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
