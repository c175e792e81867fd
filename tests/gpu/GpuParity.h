#pragma once
// What the GPU comparisons share: the OpenGL ES 2 window, a window frame of a scene read back,
// and the comparison with the software target within the tolerance GpuParityTest.cpp explains.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "floe/base/Color.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/render/Image.h"
#include "floe/render/SdlRenderer.h"
#include "support/RenderHelpers.h"

namespace gpu_parity {

using floe::Color4B;

constexpr int kWidth = 360, kHeight = 640;  // a 16:9 phone at a small scale (0.563)

struct Tolerance {
  int levels;             // what a pixel away from edges may differ by, per channel
  double strayShare;      // share of those pixels that may still differ by more ...
  int strayLevels;        // ... but never by more than this
  int edgeContrast;       // a neighbour this far apart (levels) makes a pixel an edge pixel ...
  int edgeReach;          // ... when it lies within this many pixels (a filter's footprint when
                          // drawn at about half size)
  double edgeMeanLevels;  // the mean difference over edge pixels
};
constexpr Tolerance kTolerance{6, 0.01, 48, 24, 2, 48.0};

inline int channelDistance(const Color4B& p, const Color4B& q) {
  return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
}

struct Difference {
  int maxInside = 0;
  size_t inside = 0, strays = 0;  // pixels away from edges, and those beyond the tolerance
  size_t edges = 0;
  double edgeMean = 0.0;
};

inline bool isEdge(const floe::Image* soft, int x, int y, int contrast, int reach) {
  const Color4B c = floe_test::pixel(soft, x, y);
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= soft->getWidth() || ny >= soft->getHeight()) continue;
      if (channelDistance(c, floe_test::pixel(soft, nx, ny)) > contrast) return true;
    }
  }
  return false;
}

inline Difference compare(const floe::Image* soft, const floe::Image* gpu, const Tolerance& t) {
  Difference d;
  const int w = soft->getWidth(), h = soft->getHeight();
  double edgeSum = 0.0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int m = channelDistance(floe_test::pixel(soft, x, y), floe_test::pixel(gpu, x, y));
      if (isEdge(soft, x, y, t.edgeContrast, t.edgeReach)) {
        ++d.edges;
        edgeSum += m;
      } else {
        ++d.inside;
        d.maxInside = std::max(d.maxInside, m);
        if (m > t.levels) ++d.strays;
      }
    }
  }
  d.edgeMean = d.edges ? edgeSum / double(d.edges) : 0.0;
  return d;
}

// Where the pictures of a failed comparison go (the test's folder, or GPU_PARITY_OUT).
inline std::string outPath(const std::string& name) {
  const char* dir = std::getenv("GPU_PARITY_OUT");
  return std::string(dir && *dir ? dir : ".") + "/" + name;
}

// A hidden window of the test size drawn by SDL's OpenGL ES 2 renderer (null when none opens).
inline std::unique_ptr<floe::SdlRenderer> openWindow() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  floe::WindowOptions options;
  options.hidden = true;
  options.vsync = false;
  return floe::SdlRenderer::createWindow("floe GPU parity", kWidth, kHeight, options);
}

// The one window of the test process: SDL's video is started once, as in a real run, and the
// window lives until the process ends (null when none opens).
inline floe::SdlRenderer* sharedWindow() {
  static floe::SdlRenderer* window = openWindow().release();
  return window;
}

// One window frame of the scene with the Director's view, read back before it is presented;
// the caller releases it.
inline floe::Image* drawGpu(floe::SdlRenderer* window, floe::Scene* scene) {
  floe::Director* d = floe::Director::getInstance();
  floe::Renderer* previous = d->getRenderer();
  d->setRenderer(window);
  window->setViewTransform(d->getDesignToTarget(window->getViewport()));
  window->beginFrame(Color4B(0, 0, 0, 255));
  scene->visit(window, floe::AffineTransform::identity());
  floe::Image* gpu = window->newImage();  // the back buffer, before it is presented
  window->endFrame();
  d->setRenderer(previous);
  return gpu;
}

inline void expectWithinTolerance(const std::string& name, const floe::Image* soft,
                                  const floe::Image* gpu) {
  ASSERT_EQ(gpu->getWidth(), soft->getWidth());
  ASSERT_EQ(gpu->getHeight(), soft->getHeight());
  const Difference diff = compare(soft, gpu, kTolerance);
  const double strayShare = double(diff.strays) / double(std::max<size_t>(1, diff.inside));
  std::printf(
      "%s: away from edges largest difference %d levels, %zu of %zu beyond %d; "
      "%zu edge pixels, mean difference %.1f\n",
      name.c_str(), diff.maxInside, diff.strays, diff.inside, kTolerance.levels, diff.edges,
      diff.edgeMean);
  const bool failed = strayShare > kTolerance.strayShare ||
                      diff.maxInside > kTolerance.strayLevels ||
                      diff.edgeMean > kTolerance.edgeMeanLevels;
  if (failed || std::getenv("GPU_PARITY_KEEP")) {
    soft->saveToFile(outPath(name + "-software.png"));
    gpu->saveToFile(outPath(name + "-gles2.png"));
  }
  EXPECT_LE(strayShare, kTolerance.strayShare)
      << name << ": " << diff.strays << " pixels away from edges differ by more than "
      << kTolerance.levels << " levels (largest " << diff.maxInside << ")";
  EXPECT_LE(diff.maxInside, kTolerance.strayLevels) << name << ": a pixel away from edges";
  EXPECT_LE(diff.edgeMean, kTolerance.edgeMeanLevels) << name << ": edges differ too much";
}

}  // namespace gpu_parity
