// The busiest frames of real play: a full board in the game scene (HUD, score, rival labels,
// prop buttons) while the first wave of a chain sends 20 blocks flying; update alone and update
// plus software drawing at phone sizes from 640 x 1136 to 1440 x 3200, each beside its floor
// (a fill plus a source-over of one full screen, timed in the same run). Then the idle frame,
// the frame through a window, and the allocations of every frame of steady play.
#include <benchmark/benchmark.h>

#include <SDL.h>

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
#include "floe/render/SdlRenderer.h"
#include "floe/render/SoftRaster.h"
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

double secondsSince(Clock::time_point begin) {
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The least a frame of this size can cost: every pixel cleared, then one full-screen layer of
// translucent pixels blended over it by the same rasteriser. Sampled between the rounds of a
// measurement, so it shares the machine's load with the frames it is compared with.
class FloorProbe {
 public:
  FloorProbe(int width, int height) : width_(width), height_(height) {
    const size_t n = size_t(width) * size_t(height);
    if (!target_.reserve(n, 2048) || !layer_.reserve(n)) return;
    // Straight ARGB with alpha varying along the row: no pixel takes a shortcut.
    for (size_t i = 0; i < n; ++i)
      layer_.data()[i] = (uint32_t(64 + i % 128) << 24) | 0x00806040u;
    ready_ = true;
  }
  void sample() {
    if (!ready_) return;
    const floe::soft::Target t{target_.data(), width_, height_, width_};
    const Clock::time_point begin = Clock::now();
    floe::soft::fill(t, 0xFF102030u);
    floe::soft::drawPixels(t, 0, 0, layer_.data(), width_, height_, width_, floe::soft::Tint{},
                           floe::soft::Blend::Alpha);
    benchmark::DoNotOptimize(target_.data()[size_t(width_) * size_t(height_) / 2]);
    samples_.push_back(secondsSince(begin) * 1e3);
  }
  double medianMs() const { return percentile(samples_, 0.5); }

 private:
  int width_, height_;
  floe::soft::PixelStore target_, layer_;
  bool ready_ = false;
  std::vector<double> samples_;
};

// Update alone (no renderer) or update and drawing into an off-screen software target.
std::unique_ptr<floe::SoftwareRenderer> useRenderer(bool render, int width = kWidth,
                                                    int height = kHeight) {
  std::unique_ptr<floe::SoftwareRenderer> renderer;
  floe::Director::getInstance()->setFrameSize(float(width), float(height));
  if (render) renderer = floe::SoftwareRenderer::createOffscreen(width, height);
  floe::Director::getInstance()->setRenderer(renderer.get());
  return renderer;
}

void busyChainFrames(benchmark::State& state, bool render, int width = kWidth, int height = kHeight,
                     bool keepBackdrop = true) {
  std::unique_ptr<floe::SoftwareRenderer> renderer = useRenderer(render, width, height);
  if (render && !renderer) {
    state.SkipWithError("no off-screen renderer");
    return;
  }
  if (renderer) renderer->setKeepsBackdrop(keepBackdrop);
  uint64_t restored = 0;
  bench::GameRound round;
  int frameInRound = bench::GameRound::kBusyFrames;
  int fewestFlying = INT_MAX;
  std::vector<double> frameMs;
  std::unique_ptr<FloorProbe> floor;
  if (render) floor = std::make_unique<FloorProbe>(width, height);
  for (auto _ : state) {
    if (frameInRound == bench::GameRound::kBusyFrames) {
      round.start();
      round.play();
      frameInRound = 0;
      if (floor) {
        floor->sample();
        floor->sample();
      }
    }
    fewestFlying = std::min(fewestFlying, round.flying());
    const uint64_t restoredBefore = renderer ? renderer->getRestoredFrames() : 0;
    const Clock::time_point begin = Clock::now();
    bench::GameRound::frame();
    const double seconds = secondsSince(begin);
    state.SetIterationTime(seconds);
    frameMs.push_back(seconds * 1e3);
    ++frameInRound;
    if (renderer) restored += renderer->getRestoredFrames() - restoredBefore;
    // FLOE_BENCH_SHOT=file.png keeps the picture of the first round's middle frame, to look at
    // what is being measured.
    static const char* shot = std::getenv("FLOE_BENCH_SHOT");
    if (render && shot && width == kWidth && frameMs.size() == bench::GameRound::kBusyFrames / 2) {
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
  if (renderer && !frameMs.empty())
    state.counters["backdrop_kept_share"] = double(restored) / double(frameMs.size());
  if (floor) {
    const double floorMs = floor->medianMs();
    state.counters["floor_ms"] = floorMs;
    state.counters["floor_ratio"] = floorMs > 0.0 ? percentile(frameMs, 0.5) / floorMs : 0.0;
  }
  floe::Director::getInstance()->reset();
  floe::Director::getInstance()->setRenderer(nullptr);
  floe::Director::getInstance()->setFrameSize(float(kWidth), float(kHeight));
}

void BM_GameChainFrameUpdate(benchmark::State& state) { busyChainFrames(state, false); }
BENCHMARK(BM_GameChainFrameUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Phone sizes: the design size, 720p, 1080p and a tall 1440p screen. The third argument: 1 as
// the game draws (a frame's leading draws, the same as the last frames', come from the picture
// kept of them), 0 with every draw made in every frame.
void BM_GameChainFrameUpdateRender(benchmark::State& state) {
  busyChainFrames(state, true, int(state.range(0)), int(state.range(1)), state.range(2) != 0);
}
BENCHMARK(BM_GameChainFrameUpdateRender)
    ->Args({640, 1136, 1})
    ->Args({720, 1280, 1})
    ->Args({1080, 1920, 1})
    ->Args({1440, 3200, 1})
    ->Args({640, 1136, 0})
    ->Args({720, 1280, 0})
    ->Args({1080, 1920, 0})
    ->Args({1440, 3200, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A frame of the game scene with nothing moving (the board at rest, the player thinking), a
// renderer set as in a window run: the frame runs its timers and draws nothing.
void BM_GameIdleFrame(benchmark::State& state) {
  std::unique_ptr<floe::SoftwareRenderer> renderer = useRenderer(true);
  bench::GameRound round;
  round.start();
  for (int i = 0; i < 120; ++i) bench::GameRound::frame();
  floe::Director* d = floe::Director::getInstance();
  const uint64_t drawnBefore = d->getDrawnFrames();
  for (auto _ : state) bench::GameRound::frame();
  state.counters["drawn_frames"] = double(d->getDrawnFrames() - drawnBefore);
  d->reset();
  d->setRenderer(nullptr);
}
BENCHMARK(BM_GameIdleFrame)->Unit(benchmark::kMicrosecond);

// The busiest frame through a window, presented: SDL's accelerated renderer when the video
// driver has one (range 0), the own rasteriser's window with its one upload (range 1). Each
// frame ends with a one-pixel read-back, so the time includes the work the GPU or the driver
// still had queued.
void BM_GameChainFrameWindow(benchmark::State& state) {
  const bool gpu = state.range(0) == 0;
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video driver");
    return;
  }
  floe::WindowOptions options;
  options.hidden = true;
  options.vsync = false;
  std::unique_ptr<floe::Renderer> renderer;
  SDL_Renderer* sdl = nullptr;
  if (gpu) {
    auto r = floe::SdlRenderer::createWindow("bench", kWidth, kHeight, options);
    if (r) sdl = r->getSDLRenderer();
    renderer = std::move(r);
  } else {
    renderer = floe::SoftwareRenderer::createWindow("bench", kWidth, kHeight, options);
  }
  if (!renderer) {
    state.SkipWithError(gpu ? "no accelerated renderer with this video driver" : "no window");
    return;
  }
  floe::Director* d = floe::Director::getInstance();
  d->setFrameSize(float(renderer->getTargetWidth()), float(renderer->getTargetHeight()));
  d->setRenderer(renderer.get());
  bench::GameRound round;
  int frameInRound = bench::GameRound::kBusyFrames;
  std::vector<double> frameMs;
  for (auto _ : state) {
    if (frameInRound == bench::GameRound::kBusyFrames) {
      round.start();
      round.play();
      frameInRound = 0;
    }
    const Clock::time_point begin = Clock::now();
    bench::GameRound::frame();
    if (sdl) {
      Uint32 px = 0;
      SDL_Rect one{0, 0, 1, 1};
      SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    }
    const double seconds = secondsSince(begin);
    state.SetIterationTime(seconds);
    frameMs.push_back(seconds * 1e3);
    ++frameInRound;
  }
  state.counters["median_ms"] = percentile(frameMs, 0.5);
  state.counters["p99_ms"] = percentile(frameMs, 0.99);
  d->reset();
  d->setRenderer(nullptr);
  renderer.reset();
  d->setFrameSize(float(kWidth), float(kHeight));
}
BENCHMARK(BM_GameChainFrameWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
