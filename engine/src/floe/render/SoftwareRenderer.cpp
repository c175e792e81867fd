#include "floe/render/SoftwareRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "floe/base/Log.h"
#include "floe/render/BackdropCache.h"
#include "floe/render/Image.h"
#include "floe/render/SdlWindow.h"
#include "floe/render/SoftRaster.h"
#include "floe/render/Texture2D.h"
#include "floe/render/VertexBatcher.h"

namespace floe {
namespace {
// Stored on a texture that could not be uploaded, so it is not retried every frame.
void* const kFailedUpload = reinterpret_cast<void*>(uintptr_t(1));
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;

// Corners closer than this (pixels) are taken to be on one line.
constexpr float kSnap = 0.01f;

bool same(float a, float b) { return std::fabs(a - b) < kSnap; }

// A texture coordinate meant to be on a texel boundary (k / size, rarely exact in float) is
// put on it, not just below, so whole texels are taken by truncation.
float onTexel(float coord, int size) {
  const float texels = coord * float(size);
  const float k = std::round(texels);
  if (std::fabs(texels - k) > kSnap) return coord;
  float c = k / float(size);
  while (c * float(size) < k) c = std::nextafter(c, 2.f);
  return c;
}

// Pairs of triangles forming an axis-aligned rectangle are snapped to whole pixels (so
// neighbours meet exactly and the pair is drawn as a row copy or one stretch) and split along
// the top-left/bottom-right diagonal (the picture is the same). Reports the pairs whose
// texture coordinates are turned by 90° (offsets of their first index), drawn from an upright
// copy.
void prepareRectangles(std::vector<BatchVertex>& vertices, std::vector<int>& indices,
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
    BatchVertex& s0 = vertices[size_t(shared[0])];
    BatchVertex& s1 = vertices[size_t(shared[1])];
    BatchVertex& va = vertices[size_t(a)];
    BatchVertex& vb = vertices[size_t(b)];
    // The other two corners: one shares x with s0 and y with s1, the other the reverse.
    BatchVertex* withS0x;
    BatchVertex* withS1x;
    auto corner = [&](const BatchVertex& v, const BatchVertex& x, const BatchVertex& y) {
      return same(v.x, x.x) && same(v.y, y.y);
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
    if (same(s0.x, s1.x) || same(s0.y, s1.y)) continue;
    s0.x = std::floor(s0.x + 0.5f);
    s0.y = std::floor(s0.y + 0.5f);
    s1.x = std::floor(s1.x + 0.5f);
    s1.y = std::floor(s1.y + 0.5f);
    withS0x->x = s0.x;
    withS0x->y = s1.y;
    withS1x->x = s1.x;
    withS1x->y = s0.y;
    if (texW > 0 && texH > 0) {
      for (BatchVertex* v : {&s0, &s1, &va, &vb}) {
        v->u = onTexel(v->u, texW);
        v->v = onTexel(v->v, texH);
      }
    }
    const bool mainDiagonal = (s1.x > s0.x) == (s1.y > s0.y);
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
    if (turned && std::fabs(withS0x->u - s0.u) > 1e-6f) turned->push_back(t);
  }
}

// The corners of a pair of triangles drawn as a rectangle: four distinct vertices on the
// corners of an axis-aligned rectangle at whole pixels, both triangles holding the diagonal
// from the top-left to the bottom-right corner, one colour. Indices into `v` (tl, tr, br, bl).
bool copiedRectangle(const BatchVertex* v, const int* pair, int corners[4]) {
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
    const BatchVertex& p = v[size_t(id)];
    if (p.x != std::floor(p.x) || p.y != std::floor(p.y)) return false;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  if (!(maxX > minX) || !(maxY > minY)) return false;
  int found[4] = {-1, -1, -1, -1};
  for (int id : ids) {
    const BatchVertex& p = v[size_t(id)];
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
  const Color4B& c = v[size_t(found[0])].color;
  for (int id : found)
    if (!(v[size_t(id)].color == c)) return false;
  std::copy_n(found, 4, corners);
  return true;
}

// Copies kept at most: a few full-screen stretches at the design size, and at least two
// screens' worth on a larger target (a stretched full-screen background is one screen).
constexpr size_t kStretchBudget = 24u << 20;
size_t stretchBudget(int width, int height) {
  return std::max(kStretchBudget, 2 * size_t(width) * size_t(height) * 4);
}
// A copy is made for a region drawn the same way this many frames in a row (a region scaled by
// an animation changes size every frame and is stretched every frame), and dropped when not
// drawn for kStretchIdleFrames.
constexpr int kStretchFramesBeforeCopy = 2;
constexpr uint64_t kStretchIdleFrames = 120;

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

soft::Tint tintOf(const Color4B& c) { return soft::Tint{c.r, c.g, c.b, c.a}; }

}  // namespace

// A picture as the rasteriser reads it: ARGB8888, straight alpha, and an SDL surface over the
// same pixels for SDL's linear stretch.
struct SoftwareRenderer::Picture {
  int w = 0, h = 0;
  uint64_t id = 0;  // new for every picture made (a spare reused gets a new one)
  soft::PixelStore pixels;
  SDL_Surface* surface = nullptr;
  // Whether a rectangle of the picture (an atlas region) is fully opaque, found once per
  // rectangle drawn and kept for the last few (no allocation): such a region is copied instead
  // of blended.
  struct Region {
    uint64_t key;
    bool opaque;
  };
  static constexpr int kRegions = 32;
  Region regions[kRegions];
  int regionCount = 0, nextRegion = 0;
  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }
  void forgetRegions() { regionCount = nextRegion = 0; }
  bool isOpaque(int x, int y, int rw, int rh) {
    const uint64_t key = (uint64_t(uint16_t(x)) << 48) | (uint64_t(uint16_t(y)) << 32) |
                         (uint64_t(uint16_t(rw)) << 16) | uint64_t(uint16_t(rh));
    for (int i = 0; i < regionCount; ++i)
      if (regions[i].key == key) return regions[i].opaque;
    bool opaque = true;
    for (int row = y; row < y + rh && opaque; ++row) {
      const uint32_t* p = pixels.data() + size_t(row) * size_t(w) + size_t(x);
      uint32_t all = 0xFF000000u;
      for (int i = 0; i < rw; ++i) all &= p[i];
      opaque = (all & 0xFF000000u) == 0xFF000000u;
    }
    regions[nextRegion] = Region{key, opaque};
    nextRegion = (nextRegion + 1) % kRegions;
    regionCount = std::max(regionCount, nextRegion == 0 ? kRegions : nextRegion);
    return opaque;
  }
  soft::Picture view() const { return soft::Picture{pixels.data(), w, h}; }
  size_t bytes() const { return pixels.capacity() * 4; }
};

struct SoftwareRenderer::Impl : BackdropCache::Painter {
  explicit Impl(SoftwareRenderer* owner)
      : batcher([owner](const Batch& b) { owner->drawBatch(b); }), backdrop(*this) {}

  VertexBatcher batcher;
  // The frame's leading draws, kept as the picture they leave.
  BackdropCache backdrop;
  uint64_t lastPictureId = 0;

  void paint(const BackdropDraw& d) override {
    if (d.kind == BackdropDraw::Kind::Triangle) {
      settleClear();
      soft::drawTriangle(target(), d.picture, d.corners, d.blend);
      return;
    }
    if (clearPending &&
        !(d.blend == soft::Blend::None && extendsCover(d.x, d.y, d.x + d.width, d.y + d.height)))
      settleClear();
    soft::drawPixels(
        target(), d.x, d.y,
        d.picture.pixels + size_t(d.sourceY) * size_t(d.picture.width) + size_t(d.sourceX), d.width,
        d.height, d.picture.width, d.tint, d.blend);
  }
  void finishClear() override { settleClear(); }
  void restore(const uint32_t* pixels) override {
    clearPending = false;
    std::memcpy(targetPixels.data(), pixels, size_t(width) * size_t(height) * 4);
  }

  // The target: premultiplied ARGB, `width` pixels a row.
  soft::PixelStore targetPixels;
  int width = 0, height = 0;
  // The clear waits while the frame starts with opaque pictures copied one texel a pixel (a
  // background, often in tiles): each row is known covered from its left end to coveredTo, and
  // only the rest of it is cleared, when anything else is drawn or the frame ends.
  bool clearPending = false;
  uint32_t clearArgb = 0;
  std::vector<int> coveredTo;
  void settleClear() {
    if (!clearPending) return;
    clearPending = false;
    if (!targetPixels.data() || width <= 0) return;
    for (int row = 0; row < height; ++row) {
      uint32_t* d = targetPixels.data() + size_t(row) * size_t(width);
      std::fill(d + std::min(coveredTo[size_t(row)], width), d + width, clearArgb);
    }
  }
  // An opaque copy of [x0, x1) × [y0, y1) (clipped to the target) before the clear: true when
  // it only extends what is covered from the left, so the clear can still skip it.
  bool extendsCover(int x0, int y0, int x1, int y1) {
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(width, x1);
    y1 = std::min(height, y1);
    if (x0 >= x1 || y0 >= y1) return true;  // nothing of it shows
    for (int row = y0; row < y1; ++row)
      if (x0 > coveredTo[size_t(row)]) return false;
    for (int row = y0; row < y1; ++row)
      coveredTo[size_t(row)] = std::max(coveredTo[size_t(row)], x1);
    return true;
  }

  // Window only: the window, what presents the frame, and the texture it goes through.
  SDL_Window* window = nullptr;
  SDL_Renderer* presenter = nullptr;
  SDL_Texture* frameTexture = nullptr;
  bool ownsVideo = false;

  // Plain coloured geometry is drawn with one white texel.
  Picture* white = nullptr;
  // Where a region stretched with linear filtering is stretched before it is blended (grown
  // as needed, reused).
  SDL_Surface* stretchScratch = nullptr;

  // Released pictures kept with their storage for the next uploads (a label drawn anew with
  // text of the same size releases one and uploads one), newest last.
  std::vector<Picture*> spare;
  size_t spareBytes = 0;
  static constexpr size_t kSpareCount = 8;
  static constexpr size_t kSpareBytes = 4u << 20;

  // The smallest spare that holds `pixels` without growing, taken out of the list, or a new one.
  Picture* takeSpare(size_t pixels) {
    size_t best = spare.size();
    for (size_t i = 0; i < spare.size(); ++i) {
      const size_t c = spare[i]->pixels.capacity();
      if (c >= pixels && (best == spare.size() || c < spare[best]->pixels.capacity())) best = i;
    }
    if (best == spare.size()) return new Picture();
    Picture* t = spare[best];
    spareBytes -= t->bytes();
    spare.erase(spare.begin() + std::ptrdiff_t(best));
    return t;
  }
  void keepSpare(Picture* t) {
    if (t->surface) SDL_FreeSurface(t->surface);
    t->surface = nullptr;
    t->forgetRegions();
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

  // A picture from ARGB8888 rows `pitch` bytes apart; null when that fails.
  Picture* makePicture(int w, int h, const void* argb, int pitch) {
    Picture* t = takeSpare(size_t(w) * size_t(h));
    t->id = ++lastPictureId;
    t->w = w;
    t->h = h;
    if (!t->pixels.reserve(size_t(w) * size_t(h))) {
      delete t;
      return nullptr;
    }
    for (int y = 0; y < h; ++y)
      std::memcpy(t->pixels.data() + size_t(y) * size_t(w),
                  static_cast<const uint8_t*>(argb) + size_t(y) * size_t(pitch), size_t(w) * 4);
    t->surface =
        SDL_CreateRGBSurfaceWithFormatFrom(t->pixels.data(), w, h, 32, w * 4, kPixelFormat);
    if (!t->surface) {
      keepSpare(t);
      return nullptr;
    }
    return t;
  }
  void destroyPicture(void* handle) {
    if (!handle || handle == kFailedUpload) return;
    keepSpare(static_cast<Picture*>(handle));
  }

  std::unordered_set<Texture2D*> uploaded;
  std::vector<uint8_t> convertBuffer;
  // The picture of an upright copy being made (reused).
  std::vector<uint8_t> uprightPixels;
  std::vector<size_t> turned;

  // Upright copies of turned texture regions, by texture and the texel positions of the
  // region's top-left, top-right and bottom-left corners on screen.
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
  std::unordered_map<UprightKey, Picture*, UprightHash> upright;

  // Stretched copies of texture regions drawn scaled with linear filtering, by texture, source
  // rectangle and size on screen: the stretch made once and blended as it is afterwards.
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
    Picture* copy = nullptr;
    uint64_t lastFrame = 0;
    int framesInARow = 0;
    size_t bytes = 0;
  };
  std::unordered_map<StretchKey, Stretch, StretchHash> stretched;
  size_t stretchedBytes = 0;
  uint64_t frame = 0;

  soft::Target target() { return soft::Target{targetPixels.data(), width, height, width}; }
};

SoftwareRenderer::SoftwareRenderer() : impl_(std::make_unique<Impl>(this)) {
  impl_->spare.reserve(Impl::kSpareCount + 1);
}

bool SoftwareRenderer::finishSetUp() {
  Impl& m = *impl_;
  const Uint32 white = 0xFFFFFFFFu;
  m.white = m.makePicture(1, 1, &white, 4);
  if (!m.white) {
    log("SoftwareRenderer: cannot make the white texel: %s", SDL_GetError());
    return false;
  }
  // Until told otherwise: one unit per pixel, y up from the bottom-left corner.
  m.batcher.setViewTransform(AffineTransform{1.f, 0.f, 0.f, -1.f, 0.f, float(m.height)});
  return true;
}

bool SoftwareRenderer::resizeTarget(int width, int height) {
  Impl& m = *impl_;
  if (width == m.width && height == m.height && m.targetPixels.data()) return true;
  // Placed half a page on from the pictures (see PixelStore).
  if (!m.targetPixels.reserve(size_t(width) * size_t(height), 2048)) {
    log("SoftwareRenderer: cannot make a %d x %d target", width, height);
    m.width = m.height = 0;
    return false;
  }
  m.width = width;
  m.height = height;
  if (m.presenter) {
    if (m.frameTexture) SDL_DestroyTexture(m.frameTexture);
    m.frameTexture =
        SDL_CreateTexture(m.presenter, kPixelFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!m.frameTexture) {
      log("SoftwareRenderer: cannot make the %d x %d frame texture: %s", width, height,
          SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(m.frameTexture, SDL_BLENDMODE_NONE);
  }
  return true;
}

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::createOffscreen(int width, int height) {
  if (width <= 0 || height <= 0 || width > Image::kMaxDimension || height > Image::kMaxDimension) {
    log("SoftwareRenderer: invalid off-screen size %d x %d", width, height);
    return nullptr;
  }
  std::unique_ptr<SoftwareRenderer> r(new SoftwareRenderer());
  if (!r->resizeTarget(width, height) || !r->finishSetUp()) return nullptr;
  return r;
}

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::createWindow(const std::string& title,
                                                                 int width, int height,
                                                                 const WindowOptions& options) {
  std::unique_ptr<SoftwareRenderer> r(new SoftwareRenderer());
  Impl& m = *r->impl_;
  // Otherwise SDL shows a software renderer's window through an OpenGL texture.
  if (options.softwarePresent) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  m.window = openSdlWindow("SoftwareRenderer", title, width, height, options, m.ownsVideo);
  if (!m.window) return nullptr;  // the destructor ends SDL video if this started it
  if (!options.softwarePresent) {
    Uint32 rflags = SDL_RENDERER_ACCELERATED;
    if (options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    m.presenter = SDL_CreateRenderer(m.window, -1, rflags);
  }
  if (!m.presenter) m.presenter = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
  if (!m.presenter) {
    log("SoftwareRenderer: cannot present to the window: %s", SDL_GetError());
    return nullptr;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m.presenter, &w, &h);
  if (!r->resizeTarget(std::max(1, w), std::max(1, h)) || !r->finishSetUp()) return nullptr;
  return r;
}

SoftwareRenderer::~SoftwareRenderer() {
  if (!impl_) return;
  Impl& m = *impl_;
  // The textures must forget what was uploaded for them.
  for (Texture2D* t : m.uploaded) {
    m.destroyPicture(t->getRendererHandle(this));
    t->forgetRenderer(this);
  }
  m.uploaded.clear();
  for (auto& u : m.upright) m.destroyPicture(u.second);
  for (auto& s : m.stretched) m.destroyPicture(s.second.copy);
  m.destroyPicture(m.white);
  for (Picture* t : m.spare) delete t;
  m.spare.clear();
  if (m.stretchScratch) SDL_FreeSurface(m.stretchScratch);
  if (m.frameTexture) SDL_DestroyTexture(m.frameTexture);
  if (m.presenter) SDL_DestroyRenderer(m.presenter);
  closeSdlWindow(m.window, m.ownsVideo);
}

uint64_t SoftwareRenderer::getRestoredFrames() const { return impl_->backdrop.restoredFrames(); }

void SoftwareRenderer::setKeepsBackdrop(bool keeps) { impl_->backdrop.setEnabled(keeps); }

bool SoftwareRenderer::isOffscreen() const { return impl_->window == nullptr; }
SDL_Window* SoftwareRenderer::getWindow() const { return impl_->window; }
// A window's target follows its drawable size from the next frame on.
int SoftwareRenderer::getTargetWidth() const {
  int w = 0, h = 0;
  if (impl_->presenter && SDL_GetRendererOutputSize(impl_->presenter, &w, &h) == 0 && w > 0)
    return w;
  return impl_->width;
}

int SoftwareRenderer::getTargetHeight() const {
  int w = 0, h = 0;
  if (impl_->presenter && SDL_GetRendererOutputSize(impl_->presenter, &w, &h) == 0 && h > 0)
    return h;
  return impl_->height;
}

void SoftwareRenderer::setViewTransform(const AffineTransform& designToPixel) {
  impl_->batcher.setViewTransform(designToPixel);
}

AffineTransform SoftwareRenderer::getViewTransform() const {
  return impl_->batcher.getViewTransform();
}

void SoftwareRenderer::beginFrame(const Color4B& c) {
  Impl& m = *impl_;
  ++m.frame;
  if (m.frame % kStretchIdleFrames == 0) dropIdleStretches();
  m.batcher.clear();
  if (m.presenter) {
    // The window's drawable may have changed size.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m.presenter, &w, &h);
    if (w > 0 && h > 0) resizeTarget(w, h);
  }
  const uint32_t a = c.a;
  m.clearArgb = (a << 24) | (uint32_t(c.r) * a / 255u << 16) | (uint32_t(c.g) * a / 255u << 8) |
                (uint32_t(c.b) * a / 255u);
  m.clearPending = true;
  m.coveredTo.assign(size_t(std::max(0, m.height)), 0);
  if (hasViewport() && m.targetPixels.data() && m.width > 0) {
    // The picture's rectangle only; the bars are painted black when the frame is finished.
    m.clearPending = false;
    int x0, y0, x1, y1;
    viewportPixels(x0, y0, x1, y1);
    soft::fill(soft::Target{m.targetPixels.data() + size_t(y0) * size_t(m.width) + size_t(x0),
                            x1 - x0, y1 - y0, m.width},
               m.clearArgb);
  }
  BackdropFrame frame;
  frame.width = m.width;
  frame.height = m.height;
  frame.clearArgb = m.clearArgb;
  if (hasViewport())
    viewportPixels(frame.viewport[0], frame.viewport[1], frame.viewport[2], frame.viewport[3]);
  m.backdrop.beginFrame(frame, m.width > 0 ? m.targetPixels.data() : nullptr);
}

void SoftwareRenderer::viewportPixels(int& x0, int& y0, int& x1, int& y1) const {
  const Impl& m = *impl_;
  const Rect& v = viewport_;
  x0 = std::clamp(int(std::lround(v.origin.x)), 0, m.width);
  y0 = std::clamp(int(std::lround(v.origin.y)), 0, m.height);
  x1 = std::clamp(int(std::lround(v.origin.x + v.size.width)), x0, m.width);
  y1 = std::clamp(int(std::lround(v.origin.y + v.size.height)), y0, m.height);
}

void SoftwareRenderer::paintBars() {
  Impl& m = *impl_;
  if (!hasViewport() || !m.targetPixels.data() || m.width <= 0) return;
  int x0, y0, x1, y1;
  viewportPixels(x0, y0, x1, y1);
  const uint32_t black = 0xFF000000u;
  for (int row = 0; row < m.height; ++row) {
    uint32_t* d = m.targetPixels.data() + size_t(row) * size_t(m.width);
    if (row < y0 || row >= y1) {
      std::fill(d, d + m.width, black);
    } else {
      std::fill(d, d + x0, black);
      std::fill(d + x1, d + m.width, black);
    }
  }
}

void SoftwareRenderer::endFrame() {
  flush();
  impl_->backdrop.endFrame();
  impl_->settleClear();
  paintBars();
  if (impl_->presenter) present();
}

void SoftwareRenderer::present() {
  Impl& m = *impl_;
  if (!m.frameTexture) return;
  // One upload of the whole frame, one copy onto the window.
  if (SDL_UpdateTexture(m.frameTexture, nullptr, m.targetPixels.data(), m.width * 4) != 0 ||
      SDL_RenderCopy(m.presenter, m.frameTexture, nullptr, nullptr) != 0) {
    log("SoftwareRenderer: cannot present the frame: %s", SDL_GetError());
    return;
  }
  ++stats_.textureUploads;
  SDL_RenderPresent(m.presenter);
}

SoftwareRenderer::Picture* SoftwareRenderer::uploadTexture(Texture2D* texture) {
  Impl& m = *impl_;
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  void* handle = kFailedUpload;
  m.convertBuffer.resize(size_t(w) * size_t(h) * 4);
  Picture* t = nullptr;
  if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, texture->getPixels().data(), w * 4,
                        kPixelFormat, m.convertBuffer.data(), w * 4) != 0 ||
      !(t = m.makePicture(w, h, m.convertBuffer.data(), w * 4))) {
    log("SoftwareRenderer: cannot upload a %d x %d texture (%s): %s", w, h,
        texture->getPath().c_str(), SDL_GetError());
  } else {
    handle = t;
    ++stats_.textureUploads;
  }
  texture->setRendererHandle(this, handle);
  m.uploaded.insert(texture);
  return t;
}

void SoftwareRenderer::releaseTextureHandle(Texture2D* texture, void* handle) {
  Impl& m = *impl_;
  // The batch may still refer to it, and so may copies held back.
  if (texture == m.batcher.batchTexture()) flush();
  m.backdrop.barrier();
  m.uploaded.erase(texture);
  m.destroyPicture(handle);
  for (auto it = m.upright.begin(); it != m.upright.end();) {
    if (it->first.texture == texture) {
      m.destroyPicture(it->second);
      it = m.upright.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m.stretched.begin(); it != m.stretched.end();) {
    if (it->first.texture == texture) {
      m.destroyPicture(it->second.copy);
      m.stretchedBytes -= it->second.bytes;
      it = m.stretched.erase(it);
    } else {
      ++it;
    }
  }
}

void SoftwareRenderer::dropIdleStretches() {
  Impl& m = *impl_;
  for (auto it = m.stretched.begin(); it != m.stretched.end();) {
    if (m.frame - it->second.lastFrame > kStretchIdleFrames) {
      m.destroyPicture(it->second.copy);
      m.stretchedBytes -= it->second.bytes;
      it = m.stretched.erase(it);
    } else {
      ++it;
    }
  }
}

void SoftwareRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                     const int* indices, size_t indexCount, BlendMode mode) {
  Impl& m = *impl_;
  Picture* picture = m.white;
  if (texture) {
    void* h = texture->getRendererHandle(this);
    if (h == kFailedUpload) return;
    picture = h ? static_cast<Picture*>(h) : uploadTexture(texture);
  }
  if (!picture) return;
  if (!m.batcher.transform(vertices, vertexCount, indices, indexCount, texture != nullptr)) return;
  mode = VertexBatcher::effectiveMode(mode, texture, vertices, vertexCount);
  std::vector<BatchVertex>& cv = m.batcher.callVertices();
  std::vector<int>& ci = m.batcher.callIndices();
  stats_.triangles += ci.size() / 3;

  m.turned.clear();
  prepareRectangles(cv, ci, texture ? &m.turned : nullptr, texture ? texture->getPixelsWide() : 0,
                    texture ? texture->getPixelsHigh() : 0);
  size_t start = 0;
  size_t nextTurned = 0;
  const bool stretchable = texture && texture->isAntiAlias();
  for (size_t t = 0; t + 6 <= ci.size(); t += 6) {
    const bool turned = nextTurned < m.turned.size() && m.turned[nextTurned] == t;
    Picture* copy = nullptr;
    if (turned) {
      ++nextTurned;
    } else if (!stretchable || !(copy = stretchedCopy(texture, &ci[t]))) {
      continue;
    }
    if (t > start)
      m.batcher.append(texture, picture, mode, cv.data(), cv.size(), ci.data() + start, t - start);
    if (turned) {
      drawTurnedRectangle(texture, picture, mode, &ci[t]);
    } else {
      drawStretchedCopy(texture, copy, mode, &ci[t]);
    }
    start = t + 6;
  }
  if (start < ci.size())
    m.batcher.append(texture, picture, mode, cv.data(), cv.size(), ci.data() + start,
                     ci.size() - start);
}

void SoftwareRenderer::drawTurnedRectangle(Texture2D* texture, Picture* picture, BlendMode mode,
                                           const int* pair) {
  Impl& m = *impl_;
  const std::vector<BatchVertex>& cv = m.batcher.callVertices();
  // The four corners on screen.
  const BatchVertex* tl = nullptr;
  const BatchVertex* tr = nullptr;
  const BatchVertex* br = nullptr;
  const BatchVertex* bl = nullptr;
  float minX = 1e30f, minY = 1e30f;
  for (int i = 0; i < 6; ++i) {
    const BatchVertex& p = cv[size_t(pair[i])];
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
  }
  for (int i = 0; i < 6; ++i) {
    const BatchVertex& c = cv[size_t(pair[i])];
    const bool left = c.x == minX, top = c.y == minY;
    (top ? (left ? tl : tr) : (left ? bl : br)) = &c;
  }
  const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
  Picture* up = nullptr;
  if (tl && tr && br && bl) {
    // Texel positions of the corners; a region not on whole texels is rasterised turned.
    float c[6] = {tl->u * tw, tl->v * th, tr->u * tw, tr->v * th, bl->u * tw, bl->v * th};
    int texels[6];
    bool whole = true;
    for (int i = 0; i < 6; ++i) {
      texels[i] = int(std::lround(c[i]));
      whole = whole && std::fabs(c[i] - float(texels[i])) < kSnap;
    }
    if (whole) up = uprightCopy(texture, texels);
  }
  if (!up) {
    BatchVertex loose[6];
    for (int i = 0; i < 6; ++i) loose[i] = cv[size_t(pair[i])];
    static const int kLoose[6] = {0, 1, 2, 3, 4, 5};
    m.batcher.append(texture, picture, mode, loose, 6, kLoose, 6);
    return;
  }
  BatchVertex quad[4] = {*tl, *tr, *br, *bl};
  const float uv[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  for (int i = 0; i < 4; ++i) {
    quad[i].u = uv[i][0];
    quad[i].v = uv[i][1];
  }
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  m.batcher.append(texture, up, mode, quad, 4, kQuad, 6);
}

SoftwareRenderer::Picture* SoftwareRenderer::stretchedCopy(Texture2D* texture, const int* pair) {
  Impl& m = *impl_;
  const std::vector<BatchVertex>& cv = m.batcher.callVertices();
  int corners[4];
  if (!copiedRectangle(cv.data(), pair, corners)) return nullptr;
  const BatchVertex& tl = cv[size_t(corners[0])];
  const BatchVertex& br = cv[size_t(corners[2])];
  // Not flipped, inside the texture.
  if (!(tl.u < br.u) || !(tl.v < br.v) || tl.u < 0.f || tl.v < 0.f || br.u > 1.f || br.v > 1.f)
    return nullptr;
  const int tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
  // The source and target rectangles on whole texels and pixels.
  SDL_Rect s;
  s.x = int(tl.u * float(tw));
  s.y = int(tl.v * float(th));
  s.w = int(br.u * float(tw) - float(s.x));
  s.h = int(br.v * float(th) - float(s.y));
  const int dw = int(br.x - tl.x), dh = int(br.y - tl.y);
  if (s.w <= 0 || s.h <= 0 || s.x + s.w > tw || s.y + s.h > th) return nullptr;
  // Unscaled copies need nothing, nor do regions wholly off the target. A copy crossing the
  // target's edge is kept whole and clipped when drawn, as the stretch made every frame is.
  if (s.w == dw && s.h == dh) return nullptr;
  if (tl.x >= float(m.width) || tl.y >= float(m.height) || br.x <= 0.f || br.y <= 0.f)
    return nullptr;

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
  if (e.framesInARow < kStretchFramesBeforeCopy ||
      m.stretchedBytes + bytes > stretchBudget(m.width, m.height))
    return nullptr;

  // The texture's pixels as uploaded, stretched as drawBatch would stretch them.
  m.convertBuffer.resize(size_t(tw) * size_t(th) * 4);
  if (SDL_ConvertPixels(tw, th, SDL_PIXELFORMAT_RGBA32, texture->getPixels().data(), tw * 4,
                        kPixelFormat, m.convertBuffer.data(), tw * 4) != 0)
    return nullptr;
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(m.convertBuffer.data(), tw, th, 32, tw * 4, kPixelFormat);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, kPixelFormat);
  Picture* copy = nullptr;
  if (source && out && SDL_SoftStretchLinear(source, &s, out, nullptr) == 0)
    copy = m.makePicture(dw, dh, out->pixels, out->pitch);
  if (out) SDL_FreeSurface(out);
  if (source) SDL_FreeSurface(source);
  if (!copy) return nullptr;
  e.copy = copy;
  e.bytes = bytes;
  m.stretchedBytes += bytes;
  ++stats_.textureUploads;
  return copy;
}

void SoftwareRenderer::drawStretchedCopy(Texture2D* texture, Picture* copy, BlendMode mode,
                                         const int* pair) {
  Impl& m = *impl_;
  const std::vector<BatchVertex>& cv = m.batcher.callVertices();
  int corners[4];
  if (!copiedRectangle(cv.data(), pair, corners)) return;
  BatchVertex quad[4];
  const float uv[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  for (int i = 0; i < 4; ++i) {
    quad[i] = cv[size_t(corners[i])];
    quad[i].u = uv[i][0];
    quad[i].v = uv[i][1];
  }
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  m.batcher.append(texture, copy, mode, quad, 4, kQuad, 6);
}

SoftwareRenderer::Picture* SoftwareRenderer::uprightCopy(Texture2D* texture, const int* c) {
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
  Picture* t = nullptr;
  if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4, kPixelFormat,
                        m.convertBuffer.data(), w * 4) != 0 ||
      !(t = m.makePicture(w, h, m.convertBuffer.data(), w * 4)))
    return nullptr;
  ++stats_.textureUploads;
  m.upright.emplace(key, t);
  return t;
}

void SoftwareRenderer::flush() { impl_->batcher.flush(); }

void SoftwareRenderer::drawBatch(const Batch& b) {
  Impl& m = *impl_;
  ++stats_.drawCalls;
  auto* tex = static_cast<Picture*>(b.handle);
  if (!tex || !m.targetPixels.data() || m.width <= 0) return;
  const soft::Target target = m.target();
  const soft::Picture picture = tex->view();
  const soft::Blend blend = toSoft(b.mode);
  const bool linear = b.texture && b.texture->isAntiAlias();
  const BatchVertex* vs = b.vertices;
  const size_t triangles = b.indexCount / 3;
  for (size_t t = 0; t < triangles; ++t) {
    const int* tri = &b.indices[t * 3];
    // A rectangle drawn scaled with linear filtering: stretched (as the kept stretched copies
    // are made), then blended.
    int corners[4];
    if (t + 1 < triangles && copiedRectangle(vs, tri, corners)) {
      const BatchVertex& tl = vs[size_t(corners[0])];
      const BatchVertex& br = vs[size_t(corners[2])];
      SDL_Rect src;
      src.x = int(tl.u * float(tex->w));
      src.y = int(tl.v * float(tex->h));
      src.w = int(br.u * float(tex->w) - float(src.x));
      src.h = int(br.v * float(tex->h) - float(src.y));
      const int dw = int(br.x - tl.x), dh = int(br.y - tl.y);
      // Wholly off the target: nothing of it shows.
      if (tl.x >= float(m.width) || tl.y >= float(m.height) || br.x <= 0.f || br.y <= 0.f) {
        ++t;
        continue;
      }
      const bool inside = tl.u >= 0.f && tl.v >= 0.f && src.w > 0 && src.h > 0 &&
                          src.x + src.w <= tex->w && src.y + src.h <= tex->h;
      if (linear && inside && (src.w != dw || src.h != dh)) {
        SDL_Surface*& scratch = m.stretchScratch;
        if (!scratch || scratch->w < dw || scratch->h < dh) {
          const int sw = std::max(dw, scratch ? scratch->w : 0);
          const int sh = std::max(dh, scratch ? scratch->h : 0);
          if (scratch) SDL_FreeSurface(scratch);
          scratch = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, kPixelFormat);
        }
        SDL_Rect dst{0, 0, dw, dh};
        m.backdrop.barrier();
        m.settleClear();
        if (scratch && SDL_SoftStretchLinear(tex->surface, &src, scratch, &dst) == 0) {
          soft::drawPixels(target, int(tl.x), int(tl.y),
                           static_cast<const uint32_t*>(scratch->pixels), dw, dh,
                           scratch->pitch / 4, tintOf(tl.color), blend);
        }
        ++t;
        continue;
      }
      // Drawn one texel a pixel: whole rows copied, without the triangles' set-up. The texel
      // under each pixel centre, as the triangles would take it.
      const double u0 = double(tl.u) * tex->w, v0 = double(tl.v) * tex->h;
      const double u1 = double(br.u) * tex->w, v1 = double(br.v) * tex->h;
      if (std::fabs(u1 - u0 - dw) < 1e-3 && std::fabs(v1 - v0 - dh) < 1e-3) {
        const int sx = int(std::floor(u0 + 0.5)), sy = int(std::floor(v0 + 0.5));
        if (sx >= 0 && sy >= 0 && sx + dw <= tex->w && sy + dh <= tex->h) {
          // Source over an opaque region, unfaded, is a copy.
          soft::Blend copyBlend = blend;
          if (blend == soft::Blend::Alpha && tl.color.a == 255 && tex->isOpaque(sx, sy, dw, dh))
            copyBlend = soft::Blend::None;
          BackdropDraw copy;
          copy.kind = BackdropDraw::Kind::Copy;
          copy.picture = picture;
          copy.pictureId = tex->id;
          copy.blend = copyBlend;
          copy.sourceX = sx;
          copy.sourceY = sy;
          copy.width = dw;
          copy.height = dh;
          copy.x = int(tl.x);
          copy.y = int(tl.y);
          copy.tint = tintOf(tl.color);
          m.backdrop.draw(copy);
          ++t;
          continue;
        }
      }
    }
    BackdropDraw triangle;
    triangle.kind = BackdropDraw::Kind::Triangle;
    triangle.picture = picture;
    triangle.pictureId = tex->id;
    triangle.blend = blend;
    for (int i = 0; i < 3; ++i) {
      const BatchVertex& v = vs[size_t(tri[i])];
      soft::Corner& c = triangle.corners[i];
      c.x = v.x;
      c.y = v.y;
      c.u = v.u;
      c.v = v.v;
      c.tint = tintOf(v.color);
    }
    m.backdrop.draw(triangle);
  }
}

Image* SoftwareRenderer::newImage() {
  flush();
  Impl& m = *impl_;
  m.backdrop.barrier();
  m.settleClear();
  paintBars();
  const int w = m.width, h = m.height;
  if (w <= 0 || h <= 0 || !m.targetPixels.data()) return nullptr;
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  if (SDL_ConvertPixels(w, h, kPixelFormat, m.targetPixels.data(), w * 4, SDL_PIXELFORMAT_RGBA32,
                        px.data(), w * 4) != 0) {
    log("SoftwareRenderer: cannot read the target's pixels: %s", SDL_GetError());
    return nullptr;
  }
  auto* image = new Image();
  if (!image->initWithRawData(std::move(px), w, h, true)) {
    image->release();
    return nullptr;
  }
  return image;
}

Image* SoftwareRenderer::readPixels() {
  Image* image = newImage();
  if (image) image->autorelease();
  return image;
}

}  // namespace floe
