#pragma once
// Drawing straight into a 32-bit ARGB surface that holds premultiplied colour (the off-screen
// software target): textured triangles at any turn and scale, and rectangles of ready pixels.
// Pictures are straight-alpha ARGB, modulated by a colour (tint × opacity), then blended:
//   Alpha     source over: colour × alpha + target × (1 − alpha); alpha likewise;
//   Additive  colour × alpha added to the target, saturated; the target's alpha kept;
//   None      the modulated source replaces the target.
// Triangles take pixel centres inside them (edges on pixel boundaries cover exactly what lies
// between; two triangles sharing an edge never both draw a pixel) and the nearest texel at the
// centre, with texture coordinates stepped in fixed point along each row. A row that walks the
// picture one texel per pixel is drawn as a straight copy (memcpy when not blended).
// No allocation, no locking: the caller owns both buffers.
#include <cstddef>
#include <cstdint>

namespace floe {
namespace soft {

enum class Blend { Alpha, Additive, None };

struct Target {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // pixels per row
};

struct Picture {
  const uint32_t* pixels = nullptr;  // rows top to bottom, `width` pixels each
  int width = 0, height = 0;
};

struct Tint {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool isWhite() const { return (r & g & b & a) == 255; }
  bool operator==(const Tint& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Corner {
  float x = 0.f, y = 0.f;  // target pixels, origin top-left
  float u = 0.f, v = 0.f;  // texture coordinates in [0, 1]
  Tint tint;
};

void drawTriangle(const Target& target, const Picture& picture, const Corner corners[3],
                  Blend blend);

// `width` × `height` pixels of `pixels` (straight ARGB, `stride` pixels a row) with their
// top-left at (x, y) on the target, clipped to it.
void drawPixels(const Target& target, int x, int y, const uint32_t* pixels, int width,
                int height, int stride, Tint tint, Blend blend);

// Every pixel set to `argb` (already premultiplied).
void fill(const Target& target, uint32_t argb);

// Storage for pictures and targets. Large ones start on a page boundary, plus `offset` bytes:
// the target is placed half a page on, so that a row copied or blended between a picture and
// the target never has source and destination at nearly the same offset within a page (the
// processor then takes each load to wait for the stores just made, and full-width copies run
// several times slower, depending on where the allocator happened to put the two).
class PixelStore {
 public:
  PixelStore() = default;
  ~PixelStore() { release(); }
  PixelStore(const PixelStore&) = delete;
  PixelStore& operator=(const PixelStore&) = delete;

  uint32_t* data() const { return data_; }
  size_t capacity() const { return capacity_; }  // pixels
  // Room for `pixels` pixels, zeroed when new; what was there is not kept when it grows.
  // False when out of memory (the store is then empty).
  bool reserve(size_t pixels, size_t offset = 0);

 private:
  void release();
  void* base_ = nullptr;
  size_t align_ = 0;
  uint32_t* data_ = nullptr;
  size_t capacity_ = 0;
};

}  // namespace soft
}  // namespace floe
