#pragma once
// Headless drawing for tests: the Director draws into an off-screen target of the frame size;
// pixels are read back and compared.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "floe/base/Color.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/render/Image.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/render/Texture2D.h"

namespace floe {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace floe

namespace floe_test {

inline bool near(const floe::Color4B& a, const floe::Color4B& b, int tolerance = 1) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Pixel (x, y) with the origin at the top-left corner.
inline floe::Color4B pixel(const floe::Image* image, int x, int y) {
  const uint8_t* p = image->getData() + (size_t(y) * size_t(image->getWidth()) + size_t(x)) * 4;
  return floe::Color4B(p[0], p[1], p[2], p[3]);
}

// A texture of one colour.
inline floe::Texture2D* solidTexture(int w, int h, const floe::Color4B& c) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  return floe::Texture2D::createWithData(px.data(), w, h);
}

// A picture with soft edges, as real pictures have: colours ramp across and down (`seed` shifts
// them), `alpha` inside, `edgeAlpha` on a two-pixel border.
inline floe::Texture2D* softEdgedTexture(int w, int h, uint32_t seed, uint8_t alpha,
                                         uint8_t edgeAlpha) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(x * 255 / w + seed * 40);
      p[1] = uint8_t(y * 255 / h + seed * 70);
      p[2] = uint8_t(128 + seed * 30);
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      p[3] = edge ? edgeAlpha : alpha;
    }
  }
  return floe::Texture2D::createWithData(px.data(), w, h);
}

// A texture whose quarters have their own colours (top-left, top-right, bottom-left,
// bottom-right), so turns and flips show.
inline floe::Texture2D* quarterTexture(int w, int h, const floe::Color4B quarters[4]) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const floe::Color4B& c = quarters[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
      uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return floe::Texture2D::createWithData(px.data(), w, h);
}

// The Director set up to draw into an off-screen target; restores the defaults afterwards.
class HeadlessDirector {
 public:
  HeadlessDirector(int width, int height, floe::ResolutionPolicy policy =
                                              floe::ResolutionPolicy::FIXED_HEIGHT)
      : renderer_(floe::SoftwareRenderer::createOffscreen(width, height)) {
    floe::Director* d = floe::Director::getInstance();
    d->reset();
    d->setFrameSize(float(width), float(height));
    d->setDesignResolutionSize(640.f, 1136.f, policy);
    d->setRenderer(renderer_.get());
    d->setClearColor(floe::Color4B(0, 0, 0, 255));
  }
  ~HeadlessDirector() {
    floe::Director* d = floe::Director::getInstance();
    d->reset();
    d->setRenderer(nullptr);
    d->setFrameSize(640.f, 1136.f);
    d->setDesignResolutionSize(640.f, 1136.f, floe::ResolutionPolicy::FIXED_HEIGHT);
    d->setClearColor(floe::Color4B(0, 0, 0, 255));
    safeRelease(image_);
  }
  HeadlessDirector(const HeadlessDirector&) = delete;
  HeadlessDirector& operator=(const HeadlessDirector&) = delete;

  floe::SoftwareRenderer* renderer() const { return renderer_.get(); }

  // A new running scene.
  floe::Scene* scene() {
    floe::Scene* s = floe::Scene::create();
    floe::Director::getInstance()->runWithScene(s);
    return s;
  }

  // Draws the running scene and returns its pixels (valid until the next draw).
  const floe::Image* draw() {
    floe::Director::getInstance()->drawScene();
    safeRelease(image_);
    image_ = renderer_->newImage();
    return image_;
  }

  const floe::RenderStats& stats() const { return renderer_->getStats(); }

 private:
  std::unique_ptr<floe::SoftwareRenderer> renderer_;
  floe::Image* image_ = nullptr;
};

}  // namespace floe_test
