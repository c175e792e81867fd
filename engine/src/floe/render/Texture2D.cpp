/*
 * Keeps a picture's RGBA pixels in memory along with one handle per renderer that has bound the
 * texture. Both init methods copy their input and end in initWithPixels, which drops the old
 * handles, stores straight alpha and works out whether the picture is opaque. Renderers look up
 * and store their handles through bindings_, and the destructor gives back those that remain.
 */
#include "floe/render/Texture2D.h"

#include <algorithm>

#include "floe/base/Log.h"
#include "floe/core/SceneChanges.h"
#include "floe/render/Image.h"
#include "floe/render/Renderer.h"

namespace floe {
namespace {
// Divides colour by alpha, rounded to nearest: colour 64 at alpha 128 gives (64 * 255 + 64) / 128
// = 128. A colour above its alpha would exceed 255 and is clamped. Alpha 0 has no colour to
// recover, so it becomes black.
void unpremultiply(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    unsigned a = px[i + 3];
    if (a == 255) continue;
    if (a == 0) {
      px[i] = px[i + 1] = px[i + 2] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      unsigned v = (px[i + c] * 255u + a / 2) / a;
      px[i + c] = static_cast<uint8_t>(std::min(v, 255u));
    }
  }
}
}  // namespace

Texture2D* Texture2D::create(Image* image) {
  auto* t = new (std::nothrow) Texture2D();
  if (t && t->initWithImage(image)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

Texture2D* Texture2D::createWithData(const uint8_t* rgba, int width, int height,
                                     bool premultipliedAlpha) {
  auto* t = new (std::nothrow) Texture2D();
  if (t && t->initWithData(rgba, width, height, premultipliedAlpha)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() { releaseAllHandles(); }

bool Texture2D::initWithImage(Image* image) {
  if (!image || image->isEmpty()) {
    log("Texture2D: no image to make a texture of");
    return false;
  }
  std::vector<uint8_t> copy(image->getPixels());
  return initWithPixels(std::move(copy), image->getWidth(), image->getHeight(),
                        image->hasPremultipliedAlpha());
}

bool Texture2D::initWithData(const uint8_t* rgba, int width, int height,
                             bool premultipliedAlpha) {
  if (!rgba || width <= 0 || height <= 0) {
    log("Texture2D: invalid pixel data (%d x %d)", width, height);
    return false;
  }
  std::vector<uint8_t> copy(rgba, rgba + size_t(width) * size_t(height) * 4);
  return initWithPixels(std::move(copy), width, height, premultipliedAlpha);
}

bool Texture2D::initWithPixels(std::vector<uint8_t>&& rgba, int width, int height,
                               bool premultipliedAlpha) {
  // Four bytes per pixel, so a 2 x 2 picture needs exactly 16. A mismatch returns before the old
  // contents are touched.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    log("Texture2D: %zu bytes do not make a %d x %d RGBA picture", rgba.size(), width, height);
    return false;
  }
  // The handles stand for the old pixels, so they go before the new ones arrive.
  releaseAllHandles();
  SceneChanges::mark();
  pixels_ = std::move(rgba);
  // Kept straight so every backend blends the same way (the software one has no
  // premultiplied blend mode).
  if (premultipliedAlpha) unpremultiply(pixels_);
  width_ = width;
  height_ = height;
  premultipliedAlpha_ = premultipliedAlpha;
  opaque_ = true;
  // Looks at alpha bytes only and stops at the first that is not 255.
  for (size_t i = 3; i < pixels_.size() && opaque_; i += 4) opaque_ = pixels_[i] == 255;
  return true;
}

void Texture2D::setAntiAliasTexParameters() { antiAlias_ = true; }
void Texture2D::setAliasTexParameters() { antiAlias_ = false; }

void* Texture2D::getRendererHandle(const Renderer* renderer) const {
  for (const Binding& b : bindings_)
    if (b.renderer == renderer) return b.handle;
  return nullptr;
}

void Texture2D::setRendererHandle(Renderer* renderer, void* handle) {
  for (Binding& b : bindings_) {
    if (b.renderer == renderer) {
      // Storing the same handle again must not release it, since it stays in use.
      if (b.handle && b.handle != handle) renderer->releaseTextureHandle(this, b.handle);
      b.handle = handle;
      return;
    }
  }
  bindings_.push_back({renderer, handle});
}

// Drops the binding without releasing the handle, unlike releaseAllHandles.
void Texture2D::forgetRenderer(const Renderer* renderer) {
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(),
                                 [renderer](const Binding& b) { return b.renderer == renderer; }),
                  bindings_.end());
}

void Texture2D::releaseAllHandles() {
  std::vector<Binding> bindings;
  // Emptying the member first means that a renderer changing bindings_ during its release call
  // cannot disturb the loop.
  bindings.swap(bindings_);
  for (const Binding& b : bindings) b.renderer->releaseTextureHandle(this, b.handle);
}

}  // namespace floe
