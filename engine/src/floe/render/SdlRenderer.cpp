/*
 * Draws through an accelerated SDL renderer in a window. drawTriangles uploads a texture on first
 * use, transforms the vertices and appends them to a batcher, which calls back into drawBatch to
 * issue the SDL call. Each texture keeps its handle for this renderer, and the uploaded set lists
 * those textures so that losing the device can clear them all. Work still in the batcher has to be
 * flushed before presenting, reading pixels or destroying a texture it uses.
 */
#include "floe/render/SdlRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "floe/base/Log.h"
#include "floe/render/Image.h"
#include "floe/render/SdlWindow.h"
#include "floe/render/Texture2D.h"
#include "floe/render/VertexBatcher.h"

namespace floe {
namespace {
// Stored on a texture that could not be uploaded, so it is not retried every frame.
void* const kFailedUpload = reinterpret_cast<void*>(uintptr_t(1));

SDL_BlendMode toSDL(BlendMode mode) {
  switch (mode) {
    case BlendMode::Additive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::None:
      return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
    default:
      return SDL_BLENDMODE_BLEND;
  }
}
}  // namespace

struct SdlRenderer::Impl {
  // The batcher keeps a raw pointer to the owner, which holds this Impl and so outlives it.
  explicit Impl(SdlRenderer* owner) : batcher([owner](const Batch& b) { owner->drawBatch(b); }) {}
  VertexBatcher batcher;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool ownsVideo = false;
  // Kept so that a device made again later has the same vsync choice as the first.
  Uint32 rendererFlags = 0;
  // Includes textures whose upload failed, so they too are forgotten with the device and get
  // another try on the next one.
  std::unordered_set<Texture2D*> uploaded;
};

SdlRenderer::SdlRenderer() : impl_(std::make_unique<Impl>(this)) {}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int width,
                                                       int height, const WindowOptions& options) {
  std::unique_ptr<SdlRenderer> r(new SdlRenderer());
  Impl& m = *r->impl_;
  m.window = openSdlWindow("SdlRenderer", title, width, height, options, m.ownsVideo);
  if (!m.window) return nullptr;  // the destructor ends SDL video if this started it
  m.rendererFlags = SDL_RENDERER_ACCELERATED;
  if (options.vsync) m.rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
  if (!r->createDevice()) return nullptr;
  // Has to follow createDevice, because the target height is 0 without a renderer. With a height
  // of 480, y = 0 maps to pixel row 480 and y = 480 to row 0.
  r->setViewTransform(AffineTransform{1.f, 0.f, 0.f, -1.f, 0.f, float(r->getTargetHeight())});
  return r;
}

bool SdlRenderer::createDevice() {
  Impl& m = *impl_;
  // Driver -1 honours SDL_HINT_RENDER_DRIVER, as the first creation did.
  m.renderer = SDL_CreateRenderer(m.window, -1, m.rendererFlags);
  SDL_RendererInfo info;
  // SDL may answer with a software renderer; it is destroyed and counted as a failure, so the
  // caller gets either an accelerated device or none.
  if (m.renderer && SDL_GetRendererInfo(m.renderer, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    SDL_DestroyRenderer(m.renderer);
    m.renderer = nullptr;
  }
  if (!m.renderer) {
    log("SdlRenderer: no accelerated renderer (%s)", SDL_GetError());
    return false;
  }
  return true;
}

// Safe to repeat: with no device left, the set is empty and there is nothing to destroy. Until
// deviceRestored succeeds, drawTriangles drops its calls and the target size reads as 0.
void SdlRenderer::deviceLost() {
  Impl& m = *impl_;
  // The pending batch names handles of the old device.
  m.batcher.clear();
  // SDL frees its textures with the renderer; the textures must forget them.
  for (Texture2D* t : m.uploaded) t->forgetRenderer(this);
  m.uploaded.clear();
  if (m.renderer) SDL_DestroyRenderer(m.renderer);
  m.renderer = nullptr;
}

bool SdlRenderer::deviceRestored() {
  if (impl_->renderer) return true;
  if (!createDevice()) return false;
  log("SdlRenderer: the device is back; textures are uploaded again as they are drawn");
  return true;
}

// On false the window remains but has no device; deviceRestored can be called again later.
bool SdlRenderer::resetDevice() {
  deviceLost();
  return deviceRestored();
}

bool SdlRenderer::hasDevice() const { return impl_->renderer != nullptr; }

SdlRenderer::~SdlRenderer() {
  Impl& m = *impl_;
  // The SDL renderer belongs to the window, so it goes first. This also makes textures that
  // outlive the renderer drop their handles.
  deviceLost();
  closeSdlWindow(m.window, m.ownsVideo);
}

SDL_Window* SdlRenderer::getWindow() const { return impl_->window; }
SDL_Renderer* SdlRenderer::getSDLRenderer() const { return impl_->renderer; }

int SdlRenderer::getTargetWidth() const {
  int w = 0, h = 0;
  if (!impl_->renderer) return 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return w;
}

int SdlRenderer::getTargetHeight() const {
  int w = 0, h = 0;
  if (!impl_->renderer) return 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return h;
}

void SdlRenderer::setViewTransform(const AffineTransform& designToPixel) {
  impl_->batcher.setViewTransform(designToPixel);
}

AffineTransform SdlRenderer::getViewTransform() const { return impl_->batcher.getViewTransform(); }

void SdlRenderer::beginFrame(const Color4B& c) {
  Impl& m = *impl_;
  // Drops whatever an unfinished frame left behind, so it cannot show up in this one.
  m.batcher.clear();
  if (!m.renderer) return;
  // SDL keeps the clip rectangle between frames; without this, a frame after the viewport is
  // removed would still be cut to the old picture.
  SDL_RenderSetClipRect(m.renderer, nullptr);
  // The fill below obeys the draw blend mode, and drawBatch may have left another one set. NONE
  // writes the colour and alpha as given.
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
  if (hasViewport()) {
    // Bars outside the picture are black; the picture is clipped to its own rectangle.
    const Rect& v = viewport_;
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    SDL_RenderClear(m.renderer);
    // Edges are rounded, not the size, so the picture ends on the pixel nearest its real edge.
    // With x = 10.4 and width 100.3 the edges are 10 and 111, giving 101 pixels, where rounding
    // the width alone would give 100.
    const int x0 = int(std::lround(v.origin.x)), y0 = int(std::lround(v.origin.y));
    const SDL_Rect port{x0, y0, int(std::lround(v.origin.x + v.size.width)) - x0,
                        int(std::lround(v.origin.y + v.size.height)) - y0};
    SDL_RenderSetClipRect(m.renderer, &port);
    // The clear colour is multiplied by its alpha: red 200 at alpha 128 is stored as 200 * 128 /
    // 255 = 100.
    SDL_SetRenderDrawColor(m.renderer, Uint8(c.r * c.a / 255), Uint8(c.g * c.a / 255),
                           Uint8(c.b * c.a / 255), c.a);
    SDL_RenderFillRect(m.renderer, &port);
    return;
  }
  SDL_SetRenderDrawColor(m.renderer, Uint8(c.r * c.a / 255), Uint8(c.g * c.a / 255),
                         Uint8(c.b * c.a / 255), c.a);
  SDL_RenderClear(m.renderer);
}

void SdlRenderer::endFrame() {
  flush();
  if (impl_->renderer) SDL_RenderPresent(impl_->renderer);
}

// Needs a live device. Pixels go up as four bytes each in R, G, B, A order, hence the row length
// of w * 4.
void* SdlRenderer::uploadTexture(Texture2D* texture) {
  Impl& m = *impl_;
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  void* handle = kFailedUpload;
  SDL_Texture* t =
      SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (t && SDL_UpdateTexture(t, nullptr, texture->getPixels().data(), w * 4) == 0) {
    handle = t;
    ++stats_.textureUploads;
  } else {
    log("SdlRenderer: cannot upload a %d x %d texture (%s): %s", w, h, texture->getPath().c_str(),
        SDL_GetError());
    if (t) SDL_DestroyTexture(t);
  }
  // Stored on success and on failure alike: a non-null handle is what stops drawTriangles from
  // uploading again.
  texture->setRendererHandle(this, handle);
  m.uploaded.insert(texture);
  return handle;
}

void SdlRenderer::releaseTextureHandle(Texture2D* texture, void* handle) {
  Impl& m = *impl_;
  // The batch may still refer to it.
  if (texture == m.batcher.batchTexture()) flush();
  // Taken out of the set so deviceLost does not later call a texture that has given up its handle.
  m.uploaded.erase(texture);
  if (handle && handle != kFailedUpload) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                const int* indices, size_t indexCount, BlendMode mode) {
  Impl& m = *impl_;
  if (!m.renderer) return;
  void* handle = nullptr;
  if (texture) {
    handle = texture->getRendererHandle(this);
    if (!handle) handle = uploadTexture(texture);
    // A texture that cannot be uploaded is skipped, not drawn as a plain coloured shape, which is
    // what a null handle would mean.
    if (handle == kFailedUpload) return;
  }
  if (!m.batcher.transform(vertices, vertexCount, indices, indexCount, texture != nullptr)) return;
  mode = VertexBatcher::effectiveMode(mode, texture, vertices, vertexCount);
  // Counted from the batcher's output for this call, not from the indices passed in.
  stats_.triangles += m.batcher.callIndices().size() / 3;
  m.batcher.append(texture, handle, mode, m.batcher.callVertices().data(),
                   m.batcher.callVertices().size(), m.batcher.callIndices().data(),
                   m.batcher.callIndices().size());
}

void SdlRenderer::flush() { impl_->batcher.flush(); }

// Called by the batcher with one run of triangles that share a texture and blend mode.
void SdlRenderer::drawBatch(const Batch& b) {
  Impl& m = *impl_;
  ++stats_.drawCalls;
  auto* texture = static_cast<SDL_Texture*>(b.handle);
  const SDL_BlendMode blend = toSDL(b.mode);
  if (texture) {
    // SDL takes the blend mode from the texture when there is one and from the renderer otherwise.
    // Both modes stay on the texture, so they are set for each batch in case the last one used
    // others.
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureScaleMode(texture, b.texture && b.texture->isAntiAlias() ? SDL_ScaleModeLinear
                                                                           : SDL_ScaleModeNearest);
  } else {
    SDL_SetRenderDrawBlendMode(m.renderer, blend);
  }
  const BatchVertex* v = b.vertices;
  // Position, colour and texture coordinates sit interleaved in BatchVertex, so all three arrays
  // step by the size of the whole struct.
  const int stride = int(sizeof(BatchVertex));
  static_assert(sizeof(Color4B) == sizeof(SDL_Color), "colours are handed to SDL as they are");
  if (SDL_RenderGeometryRaw(
          m.renderer, texture, &v->x, stride, reinterpret_cast<const SDL_Color*>(&v->color), stride,
          &v->u, stride, int(b.vertexCount), b.indices, int(b.indexCount), int(sizeof(int))) != 0)
    log("SdlRenderer: drawing failed: %s", SDL_GetError());
}

// Returns null without a device, with an empty target or when reading fails; otherwise the caller
// owns the reference and must release it.
Image* SdlRenderer::newImage() {
  flush();
  if (!impl_->renderer) return nullptr;
  const int w = getTargetWidth(), h = getTargetHeight();
  if (w <= 0 || h <= 0) return nullptr;
  // Widened before multiplying so the product is not computed in int; 1280 x 720 needs 3,686,400
  // bytes.
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) !=
      0) {
    log("SdlRenderer: cannot read the window's pixels: %s", SDL_GetError());
    return nullptr;
  }
  auto* image = new Image();
  if (!image->initWithRawData(std::move(px), w, h, true)) {
    image->release();
    return nullptr;
  }
  return image;
}

}  // namespace floe
