// The busiest frames of real play: a full board in the game scene (HUD, score, rival labels,
// prop buttons) while the first wave of a chain sends 20 blocks flying; update alone and update
// plus software drawing at 640 x 1136. Then the allocations of every frame of steady play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "GameRound.h"
#include "floe/core/Director.h"
#include "floe/render/Image.h"
#include "floe/render/SoftwareRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
  return values[at];
}

// Update alone (no renderer) or update and drawing into an off-screen software target.
std::unique_ptr<floe::SoftwareRenderer> useRenderer(bool render) {
  std::unique_ptr<floe::SoftwareRenderer> renderer;
  if (render) renderer = floe::SoftwareRenderer::createOffscreen(kWidth, kHeight);
  floe::Director::getInstance()->setRenderer(renderer.get());
  return renderer;
}

void busyChainFrames(benchmark::State& state, bool render) {
  std::unique_ptr<floe::SoftwareRenderer> renderer = useRenderer(render);
  if (render && !renderer) {
    state.SkipWithError("no off-screen renderer");
    return;
  }
  bench::GameRound round;
  int frameInRound = bench::GameRound::kBusyFrames;
  int fewestFlying = INT_MAX;
  std::vector<double> frameMs;
  for (auto _ : state) {
    if (frameInRound == bench::GameRound::kBusyFrames) {
      round.start();
      round.play();
      frameInRound = 0;
    }
    fewestFlying = std::min(fewestFlying, round.flying());
    const Clock::time_point begin = Clock::now();
    bench::GameRound::frame();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    state.SetIterationTime(seconds);
    frameMs.push_back(seconds * 1e3);
    ++frameInRound;
    // FLOE_BENCH_SHOT=file.png keeps the picture of the first round's middle frame, to look at
    // what is being measured.
    static const char* shot = std::getenv("FLOE_BENCH_SHOT");
    if (render && shot && frameMs.size() == bench::GameRound::kBusyFrames / 2) {
      floe::Image* image = renderer->newImage();
      if (image) {
        image->saveToFile(shot);
        image->release();
      }
    }
  }
  if (fewestFlying < bench::GameRound::kFirstWave) {
    state.SkipWithError("the chain did not keep 20 blocks flying in every measured frame");
  }
  state.counters["flying"] = fewestFlying;
  state.counters["median_ms"] = percentile(frameMs, 0.5);
  state.counters["p99_ms"] = percentile(frameMs, 0.99);
  state.counters["max_ms"] = percentile(frameMs, 1.0);
  floe::Director::getInstance()->reset();
  floe::Director::getInstance()->setRenderer(nullptr);
}

void BM_GameChainFrameUpdate(benchmark::State& state) { busyChainFrames(state, false); }
BENCHMARK(BM_GameChainFrameUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GameChainFrameUpdateRender(benchmark::State& state) { busyChainFrames(state, true); }
BENCHMARK(BM_GameChainFrameUpdateRender)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every frame of a round of steady play, drawn: from the move through the whole chain, the new
// line and the board at rest, then a second of the player thinking. Counts operator new per
// frame; the move itself (a touch between frames) is counted apart.
void BM_SteadyPlayAllocations(benchmark::State& state) {
  std::unique_ptr<floe::SoftwareRenderer> renderer = useRenderer(true);
  bench::GameRound round;
  // One round first, untimed and uncounted: textures uploaded and first-use caches filled.
  round.start();
  round.play();
  for (int i = 0; i < 600 && round.busy(); ++i) bench::GameRound::frame();
  uint64_t frames = 0, calls = 0, bytes = 0, moveCalls = 0, moveBytes = 0;
  uint64_t maxFrameCalls = 0, maxFrameBytes = 0, idleCalls = 0, idleFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    round.start();
    state.ResumeTiming();
    const bench::AllocationCount beforeMove = bench::allocationsSoFar();
    round.play();
    const bench::AllocationCount move = bench::allocationsSoFar() - beforeMove;
    moveCalls += move.calls;
    moveBytes += move.bytes;
    auto countFrame = [&](bool idle) {
      const bench::AllocationCount before = bench::allocationsSoFar();
      bench::GameRound::frame();
      const bench::AllocationCount used = bench::allocationsSoFar() - before;
      ++frames;
      calls += used.calls;
      bytes += used.bytes;
      maxFrameCalls = std::max(maxFrameCalls, used.calls);
      maxFrameBytes = std::max(maxFrameBytes, used.bytes);
      if (idle) {
        ++idleFrames;
        idleCalls += used.calls;
      }
    };
    for (int i = 0; i < 600 && round.busy(); ++i) countFrame(false);
    for (int i = 0; i < 60; ++i) countFrame(true);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames_per_round"] = static_cast<double>(frames) / n;
  state.counters["allocs_per_frame"] = static_cast<double>(calls) / static_cast<double>(frames);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
  state.counters["max_frame_allocs"] = static_cast<double>(maxFrameCalls);
  state.counters["max_frame_bytes"] = static_cast<double>(maxFrameBytes);
  state.counters["idle_allocs_per_frame"] = static_cast<double>(idleCalls) / static_cast<double>(idleFrames);
  state.counters["move_allocs"] = static_cast<double>(moveCalls) / n;
  state.counters["move_bytes"] = static_cast<double>(moveBytes) / n;
  floe::Director::getInstance()->reset();
  floe::Director::getInstance()->setRenderer(nullptr);
}
BENCHMARK(BM_SteadyPlayAllocations)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
