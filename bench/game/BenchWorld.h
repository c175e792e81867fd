#pragma once
// The world the game's benchmarks run in, as the game's unit tests build it: the scripted fake
// host, a temporary writable folder and store file, the generated assets, silent audio, English,
// a 640 x 1136 frame, and the atlases and animation the main menu loads before any game.
#include <string>

namespace bench {

// Sets everything up once per process; later calls do nothing. Log lines are dropped (the drop
// rule logs every column it considers) unless TUMBLO_BENCH_LOG is set.
void prepareWorld();

// The generated asset root (with a trailing '/').
const std::string& assetRoot();

}  // namespace bench
