#include "floe/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "floe/base/Log.h"
#include "floe/render/Image.h"
#include "floe/render/SoftRaster.h"
#include "floe/render/Texture2D.h"

namespace floe {
namespace {
// Stored on a texture this renderer could not upload, so it is not retried every frame.
void* const kFailedUpload = reinterpret_cast<void*>(uintptr_t(1));
// Software blits are fastest when textures share the surface's layout.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

// Corners closer than this (pixels) are taken to be on one line.
constexpr float kSnap = 0.01f;

bool same(float a, float b) { return std::fabs(a - b) < kSnap; }

// SDL's software renderer turns two triangles forming an axis-aligned rectangle into a
// pixel-exact copy, but only when they share the top-left/bottom-right diagonal (otherwise it
// rasterises them, up to a texel off), and it copies texture coordinates turned by 90° as if
// they were not turned. This pass snaps such rectangles to exact corners and splits them along
// that diagonal (the picture is the same, only exact), and reports the pairs whose texture
// coordinates are turned (offsets of their first index), to be drawn from an upright copy.
// SDL takes whole texels from texture coordinates by truncation: a coordinate meant to be on
// a texel boundary (k / size, rarely exact in float) must not land just below it.
float onTexel(float coord, int size) {
  const float texels = coord * float(size);
  const float k = std::round(texels);
  if (std::fabs(texels - k) > kSnap) return coord;
  float c = k / float(size);
  while (c * float(size) < k) c = std::nextafter(c, 2.f);
  return c;
}

void prepareRectangles(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices,
                       std::vector<size_t>* turned, int texW, int texH) {
  for (size_t t = 0; t + 6 <= indices.size(); t += 6) {
    int* p = &indices[t];
    int shared[2] = {-1, -1}, n = 0, a = -1, b = -1;
    for (int i = 0; i < 3; ++i) {
      if (p[i] == p[3] || p[i] == p[4] || p[i] == p[5]) {
        if (n < 2) shared[n] = p[i];
        ++n;
      } else {
        a = p[i];
      }
    }
    if (n != 2 || a < 0 || shared[0] == shared[1]) continue;
    for (int i = 3; i < 6; ++i)
      if (p[i] != shared[0] && p[i] != shared[1]) b = p[i];
    if (b < 0 || b == a) continue;
    SDL_Vertex& s0 = vertices[size_t(shared[0])];
    SDL_Vertex& s1 = vertices[size_t(shared[1])];
    SDL_Vertex& va = vertices[size_t(a)];
    SDL_Vertex& vb = vertices[size_t(b)];
    // The other two corners: one shares x with s0 and y with s1, the other the reverse.
    SDL_Vertex* withS0x;
    SDL_Vertex* withS1x;
    auto corner = [&](const SDL_Vertex& v, const SDL_Vertex& x, const SDL_Vertex& y) {
      return same(v.position.x, x.position.x) && same(v.position.y, y.position.y);
    };
    if (corner(va, s0, s1) && corner(vb, s1, s0)) {
      withS0x = &va;
      withS1x = &vb;
    } else if (corner(vb, s0, s1) && corner(va, s1, s0)) {
      withS0x = &vb;
      withS1x = &va;
    } else {
      continue;
    }
    if (same(s0.position.x, s1.position.x) || same(s0.position.y, s1.position.y)) continue;
    // SDL truncates a copy's float rectangle to whole pixels, position and size apart, so
    // neighbours could gap or overlap; corners on whole pixels cover what pixel-centre sampling
    // covers and make neighbours meet exactly.
    s0.position = SDL_FPoint{std::floor(s0.position.x + 0.5f), std::floor(s0.position.y + 0.5f)};
    s1.position = SDL_FPoint{std::floor(s1.position.x + 0.5f), std::floor(s1.position.y + 0.5f)};
    withS0x->position = SDL_FPoint{s0.position.x, s1.position.y};
    withS1x->position = SDL_FPoint{s1.position.x, s0.position.y};
    if (texW > 0 && texH > 0) {
      for (SDL_Vertex* v : {&s0, &s1, &va, &vb}) {
        v->tex_coord.x = onTexel(v->tex_coord.x, texW);
        v->tex_coord.y = onTexel(v->tex_coord.y, texH);
      }
    }
    const bool mainDiagonal = (s1.position.x > s0.position.x) == (s1.position.y > s0.position.y);
    if (!mainDiagonal) {
      const int s0i = shared[0], s1i = shared[1];
      p[0] = a;
      p[1] = s0i;
      p[2] = b;
      p[3] = a;
      p[4] = b;
      p[5] = s1i;
    }
    // Along the vertical edge s0 -> withS0x only v may change, unless the picture is turned.
    if (turned && std::fabs(withS0x->tex_coord.x - s0.tex_coord.x) > 1e-6f) turned->push_back(t);
  }
}

// Copies kept at most: a few full-screen stretches.
constexpr size_t kStretchBudget = 24u << 20;
// A copy is made for a region drawn the same way this many frames in a row (a region scaled by
// an animation changes size every frame and stays with SDL), and dropped when not drawn for
// kStretchIdleFrames.
constexpr int kStretchFramesBeforeCopy = 2;
constexpr uint64_t kStretchIdleFrames = 120;

// A picture as the own rasteriser holds it (off-screen target): ARGB8888, straight alpha, and
// an SDL surface over the same pixels for SDL's linear stretch.
struct SoftTexture {
  int w = 0, h = 0;
  soft::PixelStore pixels;
  SDL_Surface* surface = nullptr;
  ~SoftTexture() {
    if (surface) SDL_FreeSurface(surface);
  }
  soft::Picture picture() const { return soft::Picture{pixels.data(), w, h}; }
  size_t bytes() const { return pixels.capacity() * 4; }
};

soft::Blend toSoft(BlendMode mode) {
  switch (mode) {
    case BlendMode::Additive:
      return soft::Blend::Additive;
    case BlendMode::None:
      return soft::Blend::None;
    case BlendMode::Alpha:
    default:
      return soft::Blend::Alpha;
  }
}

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
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  // The off-screen target's pixels (the surface is made over them).
  soft::PixelStore targetPixels;
  SDL_Renderer* renderer = nullptr;
  bool ownsVideo = false;

  bool explicitView = false;
  AffineTransform explicitTransform;
  Rect viewport;  // empty: the whole target
  AffineTransform view;

  // The batch being collected; reused from frame to frame.
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  Texture2D* batchTexture = nullptr;
  void* batchHandle = nullptr;
  BlendMode batchMode = BlendMode::Alpha;

  // Plain coloured geometry is drawn with one white texel: SDL's software path blends
  // untextured triangles less exactly than textured ones.
  void* white = nullptr;

  bool software = false;
  // An off-screen target is drawn by the own rasteriser (SoftRaster) straight into `surface`;
  // handles are then SoftTextures. SDL's renderer on it only reads the pixels back.
  bool own = false;
  // Where a region stretched with linear filtering is stretched before it is blended (own
  // rasteriser; grown as needed, reused).
  SDL_Surface* stretchScratch = nullptr;

  // Released SoftTextures kept with their storage for the next uploads (a label drawn anew
  // with text of the same size releases one and uploads one), newest last.
  std::vector<SoftTexture*> spare;
  size_t spareBytes = 0;
  static constexpr size_t kSpareCount = 8;
  static constexpr size_t kSpareBytes = 4u << 20;

  // The smallest spare that holds `pixels` without growing, taken out of the list, or a new one.
  SoftTexture* takeSpare(size_t pixels) {
    size_t best = spare.size();
    for (size_t i = 0; i < spare.size(); ++i) {
      const size_t c = spare[i]->pixels.capacity();
      if (c >= pixels && (best == spare.size() || c < spare[best]->pixels.capacity())) best = i;
    }
    if (best == spare.size()) return new SoftTexture();
    SoftTexture* t = spare[best];
    spareBytes -= t->bytes();
    spare.erase(spare.begin() + std::ptrdiff_t(best));
    return t;
  }
  void keepSpare(SoftTexture* t) {
    if (t->surface) SDL_FreeSurface(t->surface);
    t->surface = nullptr;
    const size_t bytes = t->bytes();
    if (bytes > kSpareBytes) {
      delete t;
      return;
    }
    spare.push_back(t);
    spareBytes += bytes;
    while (spare.size() > kSpareCount || spareBytes > kSpareBytes) {
      spareBytes -= spare.front()->bytes();
      delete spare.front();
      spare.erase(spare.begin());
    }
  }

  // A picture in the renderer's layout (ARGB8888 rows `pitch` bytes apart) as a handle: an SDL
  // texture, or a SoftTexture for the own rasteriser. Null when that fails.
  void* makeHandle(int w, int h, const void* argb, int pitch) {
    if (own) {
      SoftTexture* t = takeSpare(size_t(w) * size_t(h));
      t->w = w;
      t->h = h;
      if (!t->pixels.reserve(size_t(w) * size_t(h))) {
        delete t;
        return nullptr;
      }
      for (int y = 0; y < h; ++y)
        std::memcpy(t->pixels.data() + size_t(y) * size_t(w),
                    static_cast<const uint8_t*>(argb) + size_t(y) * size_t(pitch), size_t(w) * 4);
      t->surface = SDL_CreateRGBSurfaceWithFormatFrom(t->pixels.data(), w, h, 32, w * 4, kPixelFormat);
      if (!t->surface) {
        keepSpare(t);
        return nullptr;
      }
      return t;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    if (SDL_UpdateTexture(t, nullptr, argb, pitch) != 0) {
      SDL_DestroyTexture(t);
      return nullptr;
    }
    return t;
  }
  void destroyHandle(void* handle) {
    if (!handle || handle == kFailedUpload) return;
    if (own) {
      keepSpare(static_cast<SoftTexture*>(handle));
    } else {
      SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
    }
  }

  std::unordered_set<Texture2D*> uploaded;
  std::vector<uint8_t> convertBuffer;
  // The picture of an upright copy being made (reused).
  std::vector<uint8_t> uprightPixels;
  bool loggedBadIndex = false;

  // One call's geometry in target pixels, before it joins the batch.
  std::vector<SDL_Vertex> callVertices;
  std::vector<int> callIndices;
  std::vector<size_t> turned;

  // Upright copies of turned texture regions (software renderer only), by texture and the
  // texel positions of the region's top-left, top-right and bottom-left corners on screen.
  struct UprightKey {
    Texture2D* texture;
    int c[6];
    bool operator==(const UprightKey& o) const {
      return texture == o.texture && std::equal(c, c + 6, o.c);
    }
  };
  struct UprightHash {
    size_t operator()(const UprightKey& k) const {
      size_t h = std::hash<const void*>()(k.texture);
      for (int v : k.c) h = h * 1000003u ^ std::hash<int>()(v);
      return h;
    }
  };
  std::unordered_map<UprightKey, void*, UprightHash> upright;

  // Stretched copies (software renderer only) of texture regions drawn scaled with linear
  // filtering, by texture, source rectangle and size on screen. For such a copy SDL stretches the
  // region into a temporary surface and blends that, every frame; a kept copy is the same
  // stretch, made once, and blends the same pixels without the stretch.
  struct StretchKey {
    Texture2D* texture;
    int r[6];  // source x, y, w, h; size on screen w, h
    bool operator==(const StretchKey& o) const {
      return texture == o.texture && std::equal(r, r + 6, o.r);
    }
  };
  struct StretchHash {
    size_t operator()(const StretchKey& k) const {
      size_t h = std::hash<const void*>()(k.texture);
      for (int v : k.r) h = h * 1000003u ^ std::hash<int>()(v);
      return h;
    }
  };
  struct Stretch {
    void* copy = nullptr;
    uint64_t lastFrame = 0;
    int framesInARow = 0;
    size_t bytes = 0;
  };
  std::unordered_map<StretchKey, Stretch, StretchHash> stretched;
  size_t stretchedBytes = 0;
  uint64_t frame = 0;
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->view = getViewTransform();
  impl_->own = impl_->surface != nullptr;
  impl_->spare.reserve(Impl::kSpareCount + 1);
  // Room for a busy frame's batches from the start, so they do not grow during play.
  impl_->vertices.reserve(2048);
  impl_->indices.reserve(3072);
  impl_->callVertices.reserve(256);
  impl_->callIndices.reserve(384);
  const Uint32 white = 0xFFFFFFFFu;
  impl_->white = impl_->makeHandle(1, 1, &white, 4);
  if (impl_->white) {
    if (!impl_->own)
      SDL_SetTextureScaleMode(static_cast<SDL_Texture*>(impl_->white), SDL_ScaleModeNearest);
  } else {
    log("SdlRenderer: cannot make the white texel: %s", SDL_GetError());
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(impl_->renderer, &info) == 0)
    impl_->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
  if (width <= 0 || height <= 0 || width > Image::kMaxDimension ||
      height > Image::kMaxDimension) {
    log("SdlRenderer: invalid off-screen size %d x %d", width, height);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  if (impl->targetPixels.reserve(size_t(width) * size_t(height), 2048))
    impl->surface = SDL_CreateRGBSurfaceWithFormatFrom(impl->targetPixels.data(), width, height,
                                                       32, width * 4, kPixelFormat);
  if (!impl->surface) {
    log("SdlRenderer: cannot make a %d x %d surface: %s", width, height, SDL_GetError());
    return nullptr;
  }
  impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer) {
    log("SdlRenderer: cannot make a software renderer: %s", SDL_GetError());
    SDL_FreeSurface(impl->surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int width,
                                                       int height,
                                                       const WindowOptions& options) {
  if (width <= 0 || height <= 0) {
    log("SdlRenderer: invalid window size %d x %d", width, height);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log("SdlRenderer: cannot start SDL video: %s", SDL_GetError());
      return nullptr;
    }
    impl->ownsVideo = true;
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
  if (!impl->window) {
    log("SdlRenderer: cannot open a window: %s", SDL_GetError());
    if (impl->ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  if (!options.software) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    impl->renderer = SDL_CreateRenderer(impl->window, -1, rflags);
    if (!impl->renderer) log("SdlRenderer: no accelerated renderer (%s); using software", SDL_GetError());
  }
  if (options.software) {
    // Otherwise SDL presents the software window through an OpenGL texture, loading a GL driver.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl->renderer) {
    log("SdlRenderer: cannot make a renderer: %s", SDL_GetError());
    SDL_DestroyWindow(impl->window);
    if (impl->ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

SdlRenderer::~SdlRenderer() {
  // SDL frees its textures with the renderer (the own rasteriser's are freed here); the
  // textures must forget them.
  Impl& m = *impl_;
  for (Texture2D* t : m.uploaded) {
    if (m.own) m.destroyHandle(t->getRendererHandle(this));
    t->forgetRenderer(this);
  }
  m.uploaded.clear();
  if (m.own) {
    for (auto& u : m.upright) m.destroyHandle(u.second);
    for (auto& s : m.stretched) m.destroyHandle(s.second.copy);
    m.destroyHandle(m.white);
  }
  for (SoftTexture* t : m.spare) delete t;
  m.spare.clear();
  if (m.stretchScratch) SDL_FreeSurface(m.stretchScratch);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlRenderer::isOffscreen() const { return impl_->surface != nullptr; }
SDL_Window* SdlRenderer::getWindow() const { return impl_->window; }
SDL_Renderer* SdlRenderer::getSDLRenderer() const { return impl_->renderer; }

int SdlRenderer::getTargetWidth() const {
  if (impl_->surface) return impl_->surface->w;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return w;
}

int SdlRenderer::getTargetHeight() const {
  if (impl_->surface) return impl_->surface->h;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  return h;
}

void SdlRenderer::setViewTransform(const AffineTransform& designToPixel) {
  impl_->explicitView = true;
  impl_->explicitTransform = designToPixel;
}

void SdlRenderer::useDirectorView() { impl_->explicitView = false; }

void SdlRenderer::setViewport(const Rect& pixels) { impl_->viewport = pixels; }

Rect SdlRenderer::getViewport() const {
  const Rect& v = impl_->viewport;
  if (v.size.width > 0.f && v.size.height > 0.f) return v;
  return Rect(0.f, 0.f, float(getTargetWidth()), float(getTargetHeight()));
}

AffineTransform SdlRenderer::getViewTransform() const {
  if (impl_->explicitView) return impl_->explicitTransform;
  const DesignView& v = getDesignView();
  const Size& frame = v.frame;
  const Size& win = v.win;
  const float sx = v.scaleX, sy = v.scaleY;
  // The win area sits centred in the frame (letterbox bars with SHOW_ALL, the design with
  // FIT_DESIGN on a tall frame).
  const float offX = (frame.width - win.width * sx) / 2.f;
  const float offY = (frame.height - win.height * sy) / 2.f;
  const Rect port = getViewport();
  const float bottom = port.origin.y + port.size.height;
  // A viewport larger than the frame (high-density window) scales the whole picture.
  const float kx = frame.width > 0.f ? port.size.width / frame.width : 1.f;
  const float ky = frame.height > 0.f ? port.size.height / frame.height : 1.f;
  AffineTransform t;
  t.a = sx * kx;
  t.b = 0.f;
  t.c = 0.f;
  t.d = -sy * ky;
  t.tx = port.origin.x + offX * kx;
  t.ty = bottom - offY * ky;
  return t;
}

void SdlRenderer::beginFrame(const Color4B& c) {
  ++impl_->frame;
  if (impl_->frame % kStretchIdleFrames == 0) dropIdleStretches();
  impl_->vertices.clear();
  impl_->indices.clear();
  impl_->batchTexture = nullptr;
  impl_->batchHandle = nullptr;
  impl_->view = getViewTransform();
  if (impl_->own) {
    SDL_Surface* s = impl_->surface;
    const uint32_t a = c.a;
    const uint32_t clear = (a << 24) | (uint32_t(c.r) * a / 255u << 16) |
                           (uint32_t(c.g) * a / 255u << 8) | (uint32_t(c.b) * a / 255u);
    auto* pixels = static_cast<uint32_t*>(s->pixels);
    const int stride = s->pitch / 4;
    const Rect& v = impl_->viewport;
    if (v.size.width > 0.f && v.size.height > 0.f) {
      // Black bars around the picture's rectangle.
      soft::fill(soft::Target{pixels, s->w, s->h, stride}, 0xFF000000u);
      const int x0 = std::clamp(int(std::lround(v.origin.x)), 0, s->w);
      const int y0 = std::clamp(int(std::lround(v.origin.y)), 0, s->h);
      const int x1 = std::clamp(int(std::lround(v.origin.x + v.size.width)), x0, s->w);
      const int y1 = std::clamp(int(std::lround(v.origin.y + v.size.height)), y0, s->h);
      soft::fill(soft::Target{pixels + size_t(y0) * size_t(stride) + size_t(x0), x1 - x0, y1 - y0,
                              stride},
                 clear);
      return;
    }
    soft::fill(soft::Target{pixels, s->w, s->h, stride}, clear);
    return;
  }
  SDL_RenderSetClipRect(impl_->renderer, nullptr);
  // The target holds premultiplied colour.
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  const Rect& v = impl_->viewport;
  if (v.size.width > 0.f && v.size.height > 0.f) {
    // Bars outside the picture are black; the picture is clipped to its own rectangle.
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
    const int x0 = int(std::lround(v.origin.x)), y0 = int(std::lround(v.origin.y));
    const SDL_Rect port{x0, y0, int(std::lround(v.origin.x + v.size.width)) - x0,
                        int(std::lround(v.origin.y + v.size.height)) - y0};
    SDL_RenderSetClipRect(impl_->renderer, &port);
    SDL_SetRenderDrawColor(impl_->renderer, Uint8(c.r * c.a / 255), Uint8(c.g * c.a / 255),
                           Uint8(c.b * c.a / 255), c.a);
    SDL_RenderFillRect(impl_->renderer, &port);
    return;
  }
  SDL_SetRenderDrawColor(impl_->renderer, Uint8(c.r * c.a / 255), Uint8(c.g * c.a / 255),
                         Uint8(c.b * c.a / 255), c.a);
  SDL_RenderClear(impl_->renderer);
}

void SdlRenderer::endFrame() {
  flush();
  if (impl_->window) {
    SDL_RenderPresent(impl_->renderer);
  } else {
    SDL_RenderFlush(impl_->renderer);
  }
}

void* SdlRenderer::uploadTexture(Texture2D* texture) {
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  void* handle = kFailedUpload;
  impl_->convertBuffer.resize(size_t(w) * size_t(h) * 4);
  void* t = nullptr;
  if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, texture->getPixels().data(), w * 4,
                        kPixelFormat, impl_->convertBuffer.data(), w * 4) != 0 ||
      !(t = impl_->makeHandle(w, h, impl_->convertBuffer.data(), w * 4))) {
    log("SdlRenderer: cannot upload a %d x %d texture (%s): %s", w, h,
        texture->getPath().c_str(), SDL_GetError());
  } else {
    handle = t;
    ++stats_.textureUploads;
  }
  texture->setRendererHandle(this, handle);
  impl_->uploaded.insert(texture);
  return handle;
}

void SdlRenderer::releaseTextureHandle(Texture2D* texture, void* handle) {
  // The batch may still refer to it.
  if (texture == impl_->batchTexture) flush();
  impl_->uploaded.erase(texture);
  impl_->destroyHandle(handle);
  for (auto it = impl_->upright.begin(); it != impl_->upright.end();) {
    if (it->first.texture == texture) {
      impl_->destroyHandle(it->second);
      it = impl_->upright.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = impl_->stretched.begin(); it != impl_->stretched.end();) {
    if (it->first.texture == texture) {
      impl_->destroyHandle(it->second.copy);
      impl_->stretchedBytes -= it->second.bytes;
      it = impl_->stretched.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::dropIdleStretches() {
  Impl& m = *impl_;
  for (auto it = m.stretched.begin(); it != m.stretched.end();) {
    if (m.frame - it->second.lastFrame > kStretchIdleFrames) {
      m.destroyHandle(it->second.copy);
      m.stretchedBytes -= it->second.bytes;
      it = m.stretched.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                const int* indices, size_t indexCount, BlendMode mode) {
  if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
  Impl& m = *impl_;
  const size_t triIndices = indexCount - indexCount % 3;
  for (size_t i = 0; i < triIndices; ++i) {
    if (indices[i] < 0 || size_t(indices[i]) >= vertexCount) {
      if (!m.loggedBadIndex) {
        log("SdlRenderer: index %d out of %zu vertices; geometry dropped", indices[i], vertexCount);
        m.loggedBadIndex = true;
      }
      return;
    }
  }
  void* handle = m.white;
  if (texture) {
    void* h = texture->getRendererHandle(this);
    if (!h) h = uploadTexture(texture);
    if (h == kFailedUpload) return;
    handle = h;
  }
  if (!handle) return;

  // Opaque pictures not faded need no blending, which the software path does per pixel.
  if (mode == BlendMode::Alpha && texture && texture->isOpaque()) {
    bool faded = false;
    for (size_t i = 0; i < vertexCount && !faded; ++i) faded = vertices[i].color.a != 255;
    if (!faded) mode = BlendMode::None;
  }

  const AffineTransform& v = m.view;
  m.callVertices.clear();
  m.callIndices.assign(indices, indices + triIndices);
  for (size_t i = 0; i < vertexCount; ++i) {
    const Vertex& in = vertices[i];
    SDL_Vertex out;
    out.position.x = v.a * in.x + v.c * in.y + v.tx;
    out.position.y = v.b * in.x + v.d * in.y + v.ty;
    out.color = SDL_Color{in.color.r, in.color.g, in.color.b, in.color.a};
    out.tex_coord.x = texture ? in.u : 0.5f;
    out.tex_coord.y = texture ? in.v : 0.5f;
    m.callVertices.push_back(out);
  }
  stats_.triangles += triIndices / 3;

  if (!m.software) {
    appendToBatch(texture, handle, mode, m.callVertices.data(), m.callVertices.size(),
                  m.callIndices.data(), m.callIndices.size());
    return;
  }
  m.turned.clear();
  prepareRectangles(m.callVertices, m.callIndices, texture ? &m.turned : nullptr,
                    texture ? texture->getPixelsWide() : 0, texture ? texture->getPixelsHigh() : 0);
  size_t start = 0;
  size_t nextTurned = 0;
  const bool stretchable = texture && texture->isAntiAlias();
  for (size_t t = 0; t + 6 <= m.callIndices.size(); t += 6) {
    const bool turned = nextTurned < m.turned.size() && m.turned[nextTurned] == t;
    void* copy = nullptr;
    if (turned) {
      ++nextTurned;
    } else if (!stretchable || !(copy = stretchedCopy(texture, &m.callIndices[t]))) {
      continue;
    }
    if (t > start)
      appendToBatch(texture, handle, mode, m.callVertices.data(), m.callVertices.size(),
                    m.callIndices.data() + start, t - start);
    if (turned) {
      drawTurnedRectangle(texture, handle, mode, &m.callIndices[t]);
    } else {
      drawStretchedCopy(texture, copy, mode, &m.callIndices[t]);
    }
    start = t + 6;
  }
  if (start < m.callIndices.size())
    appendToBatch(texture, handle, mode, m.callVertices.data(), m.callVertices.size(),
                  m.callIndices.data() + start, m.callIndices.size() - start);
}

void SdlRenderer::appendToBatch(Texture2D* texture, void* handle, BlendMode mode,
                                const SDL_Vertex* vertices, size_t vertexCount,
                                const int* indices, size_t indexCount) {
  Impl& m = *impl_;
  if (handle != m.batchHandle || mode != m.batchMode) {
    flush();
    m.batchTexture = texture;
    m.batchHandle = handle;
    m.batchMode = mode;
  }
  const int base = int(m.vertices.size());
  m.vertices.insert(m.vertices.end(), vertices, vertices + vertexCount);
  for (size_t i = 0; i < indexCount; ++i) m.indices.push_back(base + indices[i]);
}

void SdlRenderer::drawTurnedRectangle(Texture2D* texture, void* handle, BlendMode mode,
                                      const int* pair) {
  Impl& m = *impl_;
  // The four corners on screen.
  const SDL_Vertex* tl = nullptr;
  const SDL_Vertex* tr = nullptr;
  const SDL_Vertex* br = nullptr;
  const SDL_Vertex* bl = nullptr;
  float minX = 1e30f, minY = 1e30f;
  for (int i = 0; i < 6; ++i) {
    const SDL_FPoint& p = m.callVertices[size_t(pair[i])].position;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
  }
  for (int i = 0; i < 6; ++i) {
    const SDL_Vertex& c = m.callVertices[size_t(pair[i])];
    const bool left = c.position.x == minX, top = c.position.y == minY;
    (top ? (left ? tl : tr) : (left ? bl : br)) = &c;
  }
  const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
  void* upright = nullptr;
  if (tl && tr && br && bl) {
    // Texel positions of the corners; a region not on whole texels keeps SDL's rasteriser.
    float c[6] = {tl->tex_coord.x * tw, tl->tex_coord.y * th, tr->tex_coord.x * tw,
                  tr->tex_coord.y * th, bl->tex_coord.x * tw, bl->tex_coord.y * th};
    int texels[6];
    bool whole = true;
    for (int i = 0; i < 6; ++i) {
      texels[i] = int(std::lround(c[i]));
      whole = whole && std::fabs(c[i] - float(texels[i])) < kSnap;
    }
    if (whole) upright = uprightCopy(texture, texels);
  }
  if (!upright) {
    // Unpaired triangles: SDL rasterises them (nearly exact) instead of copying them wrong.
    SDL_Vertex loose[6];
    for (int i = 0; i < 6; ++i) loose[i] = m.callVertices[size_t(pair[i])];
    static const int kLoose[6] = {0, 1, 2, 3, 4, 5};
    appendToBatch(texture, handle, mode, loose, 6, kLoose, 6);
    return;
  }
  SDL_Vertex quad[4] = {*tl, *tr, *br, *bl};
  quad[0].tex_coord = SDL_FPoint{0.f, 0.f};
  quad[1].tex_coord = SDL_FPoint{1.f, 0.f};
  quad[2].tex_coord = SDL_FPoint{1.f, 1.f};
  quad[3].tex_coord = SDL_FPoint{0.f, 1.f};
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  appendToBatch(texture, upright, mode, quad, 4, kQuad, 6);
}

namespace {

// The corners of a pair of triangles SDL copies as a rectangle: four distinct vertices on the
// corners of an axis-aligned rectangle at whole pixels, both triangles holding the diagonal
// from the top-left to the bottom-right corner, one colour. Indices into `v` (tl, tr, br, bl).
bool copiedRectangle(const std::vector<SDL_Vertex>& v, const int* pair, int corners[4]) {
  int ids[4];
  int n = 0;
  for (int i = 0; i < 6; ++i) {
    if (std::find(ids, ids + n, pair[i]) != ids + n) continue;
    if (n == 4) return false;
    ids[n++] = pair[i];
  }
  if (n != 4) return false;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (int id : ids) {
    const SDL_FPoint& p = v[size_t(id)].position;
    if (p.x != std::floor(p.x) || p.y != std::floor(p.y)) return false;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  if (!(maxX > minX) || !(maxY > minY)) return false;
  int found[4] = {-1, -1, -1, -1};
  for (int id : ids) {
    const SDL_FPoint& p = v[size_t(id)].position;
    const bool left = p.x == minX, top = p.y == minY;
    if (!left && p.x != maxX) return false;
    if (!top && p.y != maxY) return false;
    int& slot = found[top ? (left ? 0 : 1) : (left ? 3 : 2)];
    if (slot >= 0) return false;
    slot = id;
  }
  for (int tri = 0; tri < 6; tri += 3) {
    const int* p = pair + tri;
    auto has = [p](int id) { return p[0] == id || p[1] == id || p[2] == id; };
    if (!has(found[0]) || !has(found[2])) return false;
  }
  const SDL_Color& c = v[size_t(found[0])].color;
  for (int id : found) {
    const SDL_Color& o = v[size_t(id)].color;
    if (o.r != c.r || o.g != c.g || o.b != c.b || o.a != c.a) return false;
  }
  std::copy_n(found, 4, corners);
  return true;
}

}  // namespace

void* SdlRenderer::stretchedCopy(Texture2D* texture, const int* pair) {
  Impl& m = *impl_;
  int corners[4];
  if (!copiedRectangle(m.callVertices, pair, corners)) return nullptr;
  const SDL_Vertex& tl = m.callVertices[size_t(corners[0])];
  const SDL_Vertex& br = m.callVertices[size_t(corners[2])];
  // Not flipped, inside the texture.
  if (!(tl.tex_coord.x < br.tex_coord.x) || !(tl.tex_coord.y < br.tex_coord.y) ||
      tl.tex_coord.x < 0.f || tl.tex_coord.y < 0.f || br.tex_coord.x > 1.f || br.tex_coord.y > 1.f)
    return nullptr;
  const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
  // The source and target rectangles as SDL takes them from the two corners.
  SDL_Rect s;
  s.x = int(tl.tex_coord.x * float(tw));
  s.y = int(tl.tex_coord.y * float(th));
  s.w = int(br.tex_coord.x * float(tw) - float(s.x));
  s.h = int(br.tex_coord.y * float(th) - float(s.y));
  const int dx = int(tl.position.x), dy = int(tl.position.y);
  const int dw = int(br.position.x - tl.position.x), dh = int(br.position.y - tl.position.y);
  if (s.w <= 0 || s.h <= 0 || s.x + s.w > tw || s.y + s.h > th) return nullptr;
  // Unscaled copies need nothing; SDL stretches copies crossing the target's edge otherwise.
  if (s.w == dw && s.h == dh) return nullptr;
  if (dx < 0 || dy < 0 || dx + dw > getTargetWidth() || dy + dh > getTargetHeight()) return nullptr;

  Impl::StretchKey key{texture, {s.x, s.y, s.w, s.h, dw, dh}};
  Impl::Stretch& e = m.stretched[key];
  if (e.copy) {
    e.lastFrame = m.frame;
    return e.copy;
  }
  if (e.lastFrame == m.frame) return nullptr;
  e.framesInARow = e.lastFrame + 1 == m.frame ? e.framesInARow + 1 : 1;
  e.lastFrame = m.frame;
  const size_t bytes = size_t(dw) * size_t(dh) * 4;
  if (e.framesInARow < kStretchFramesBeforeCopy || m.stretchedBytes + bytes > kStretchBudget)
    return nullptr;

  // The texture's pixels as the renderer holds them, stretched by SDL as it would for the copy.
  m.convertBuffer.resize(size_t(tw) * size_t(th) * 4);
  if (SDL_ConvertPixels(tw, th, SDL_PIXELFORMAT_RGBA32, texture->getPixels().data(), tw * 4,
                        kPixelFormat, m.convertBuffer.data(), tw * 4) != 0)
    return nullptr;
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(m.convertBuffer.data(), tw, th, 32, tw * 4, kPixelFormat);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, kPixelFormat);
  void* copy = nullptr;
  if (source && out && SDL_SoftStretchLinear(source, &s, out, nullptr) == 0)
    copy = m.makeHandle(dw, dh, out->pixels, out->pitch);
  if (out) SDL_FreeSurface(out);
  if (source) SDL_FreeSurface(source);
  if (!copy) return nullptr;
  e.copy = copy;
  e.bytes = bytes;
  m.stretchedBytes += bytes;
  ++stats_.textureUploads;
  return copy;
}

void SdlRenderer::drawStretchedCopy(Texture2D* texture, void* copy, BlendMode mode,
                                    const int* pair) {
  Impl& m = *impl_;
  int corners[4];
  if (!copiedRectangle(m.callVertices, pair, corners)) return;
  SDL_Vertex quad[4];
  const SDL_FPoint uv[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  for (int i = 0; i < 4; ++i) {
    quad[i] = m.callVertices[size_t(corners[i])];
    quad[i].tex_coord = uv[i];
  }
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  appendToBatch(texture, copy, mode, quad, 4, kQuad, 6);
}

void* SdlRenderer::uprightCopy(Texture2D* texture, const int* c) {
  Impl& m = *impl_;
  Impl::UprightKey key{texture, {}};
  std::copy_n(c, 6, key.c);
  auto found = m.upright.find(key);
  if (found != m.upright.end()) return found->second;
  // Screen x runs from the top-left corner's texel to the top-right one's, y to the
  // bottom-left one's; one of each pair of steps is zero for a turned region.
  const int dxU = c[2] - c[0], dxV = c[3] - c[1];
  const int dyU = c[4] - c[0], dyV = c[5] - c[1];
  const int w = std::abs(dxU) + std::abs(dxV), h = std::abs(dyU) + std::abs(dyV);
  const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
  if (w <= 0 || h <= 0 || w > tw + th || h > tw + th) return nullptr;
  std::vector<uint8_t>& px = m.uprightPixels;
  px.resize(size_t(w) * size_t(h) * 4);
  const uint8_t* src = texture->getPixels().data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float fx = (x + 0.5f) / float(w), fy = (y + 0.5f) / float(h);
      int su = int(std::floor(float(c[0]) + fx * float(dxU) + fy * float(dyU)));
      int sv = int(std::floor(float(c[1]) + fx * float(dxV) + fy * float(dyV)));
      su = std::clamp(su, 0, tw - 1);
      sv = std::clamp(sv, 0, th - 1);
      std::copy_n(src + (size_t(sv) * size_t(tw) + size_t(su)) * 4, 4,
                  px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4);
    }
  }
  m.convertBuffer.resize(px.size());
  void* t = nullptr;
  if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4, kPixelFormat,
                        m.convertBuffer.data(), w * 4) != 0 ||
      !(t = m.makeHandle(w, h, m.convertBuffer.data(), w * 4)))
    return nullptr;
  ++stats_.textureUploads;
  m.upright.emplace(key, t);
  return t;
}

void SdlRenderer::flush() {
  Impl& m = *impl_;
  if (m.indices.empty()) return;
  if (m.own) {
    drawBatchOwn();
    ++stats_.drawCalls;
    m.vertices.clear();
    m.indices.clear();
    return;
  }
  SDL_Texture* handle = static_cast<SDL_Texture*>(m.batchHandle);
  const SDL_BlendMode blend = toSDL(m.batchMode);
  if (handle) {
    SDL_SetTextureBlendMode(handle, blend);
    if (m.batchTexture) {
      SDL_SetTextureScaleMode(handle, m.batchTexture->isAntiAlias()
                                                 ? SDL_ScaleModeLinear
                                                 : SDL_ScaleModeNearest);
    }
  } else {
    SDL_SetRenderDrawBlendMode(m.renderer, blend);
  }
  if (SDL_RenderGeometry(m.renderer, handle, m.vertices.data(), int(m.vertices.size()),
                         m.indices.data(), int(m.indices.size())) != 0) {
    log("SdlRenderer: drawing failed: %s", SDL_GetError());
  }
  ++stats_.drawCalls;
  m.vertices.clear();
  m.indices.clear();
}

void SdlRenderer::drawBatchOwn() {
  Impl& m = *impl_;
  const auto* tex = static_cast<const SoftTexture*>(m.batchHandle);
  SDL_Surface* s = m.surface;
  if (!tex || !s) return;
  const soft::Target target{static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
  const soft::Picture picture = tex->picture();
  const soft::Blend blend = toSoft(m.batchMode);
  const bool linear = m.batchTexture && m.batchTexture->isAntiAlias();
  const size_t triangles = m.indices.size() / 3;
  for (size_t t = 0; t < triangles; ++t) {
    const int* tri = &m.indices[t * 3];
    // A rectangle drawn scaled with linear filtering: stretched the way SDL stretches it (and
    // as the kept stretched copies are made), then blended.
    int corners[4];
    if (t + 1 < triangles && copiedRectangle(m.vertices, tri, corners)) {
      const SDL_Vertex& tl = m.vertices[size_t(corners[0])];
      const SDL_Vertex& br = m.vertices[size_t(corners[2])];
      SDL_Rect src;
      src.x = int(tl.tex_coord.x * float(tex->w));
      src.y = int(tl.tex_coord.y * float(tex->h));
      src.w = int(br.tex_coord.x * float(tex->w) - float(src.x));
      src.h = int(br.tex_coord.y * float(tex->h) - float(src.y));
      const int dw = int(br.position.x - tl.position.x), dh = int(br.position.y - tl.position.y);
      const bool inside = tl.tex_coord.x >= 0.f && tl.tex_coord.y >= 0.f && src.w > 0 &&
                          src.h > 0 && src.x + src.w <= tex->w && src.y + src.h <= tex->h;
      if (linear && inside && (src.w != dw || src.h != dh)) {
        SDL_Surface*& scratch = m.stretchScratch;
        if (!scratch || scratch->w < dw || scratch->h < dh) {
          const int sw = std::max(dw, scratch ? scratch->w : 0);
          const int sh = std::max(dh, scratch ? scratch->h : 0);
          if (scratch) SDL_FreeSurface(scratch);
          scratch = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, kPixelFormat);
        }
        SDL_Rect dst{0, 0, dw, dh};
        if (scratch && SDL_SoftStretchLinear(tex->surface, &src, scratch, &dst) == 0) {
          const SDL_Color& c = tl.color;
          soft::drawPixels(target, int(tl.position.x), int(tl.position.y),
                           static_cast<const uint32_t*>(scratch->pixels), dw, dh,
                           scratch->pitch / 4, soft::Tint{c.r, c.g, c.b, c.a}, blend);
        }
        ++t;
        continue;
      }
      // Drawn one texel a pixel: whole rows copied, without the triangles' set-up. The texel
      // under each pixel centre, as the triangles would take it.
      const double u0 = double(tl.tex_coord.x) * tex->w, v0 = double(tl.tex_coord.y) * tex->h;
      const double u1 = double(br.tex_coord.x) * tex->w, v1 = double(br.tex_coord.y) * tex->h;
      if (std::fabs(u1 - u0 - dw) < 1e-3 && std::fabs(v1 - v0 - dh) < 1e-3) {
        const int sx = int(std::floor(u0 + 0.5)), sy = int(std::floor(v0 + 0.5));
        if (sx >= 0 && sy >= 0 && sx + dw <= tex->w && sy + dh <= tex->h) {
          const SDL_Color& c = tl.color;
          soft::drawPixels(target, int(tl.position.x), int(tl.position.y),
                           tex->pixels.data() + size_t(sy) * size_t(tex->w) + size_t(sx), dw, dh,
                           tex->w, soft::Tint{c.r, c.g, c.b, c.a}, blend);
          ++t;
          continue;
        }
      }
    }
    soft::Corner c[3];
    for (int i = 0; i < 3; ++i) {
      const SDL_Vertex& v = m.vertices[size_t(tri[i])];
      c[i].x = v.position.x;
      c[i].y = v.position.y;
      c[i].u = v.tex_coord.x;
      c[i].v = v.tex_coord.y;
      c[i].tint = soft::Tint{v.color.r, v.color.g, v.color.b, v.color.a};
    }
    soft::drawTriangle(target, picture, c, blend);
  }
}

Image* SdlRenderer::newImage() {
  flush();
  const int w = getTargetWidth(), h = getTargetHeight();
  if (w <= 0 || h <= 0) return nullptr;
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  SDL_Surface* s = impl_->own ? impl_->surface : nullptr;
  if (s ? SDL_ConvertPixels(w, h, kPixelFormat, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                            px.data(), w * 4) != 0
        : SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(),
                               w * 4) != 0) {
    log("SdlRenderer: cannot read the target's pixels: %s", SDL_GetError());
    return nullptr;
  }
  auto* image = new Image();
  if (!image->initWithRawData(std::move(px), w, h, true)) {
    image->release();
    return nullptr;
  }
  return image;
}

Image* SdlRenderer::readPixels() {
  Image* image = newImage();
  if (image) image->autorelease();
  return image;
}

}  // namespace floe
