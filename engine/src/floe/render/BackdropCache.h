#pragma once
// The picture a frame's leading rectangle copies leave on the target, kept from one frame to
// the next. A game screen starts with the same draws every frame (the background, translucent
// panels, a board at rest), and blending them again costs more than copying what they left.
//
// The renderer hands every copy and triangle of a frame here, in order. While a frame's leading
// draws are the ones the kept picture was made of, they are only compared, not drawn; at the
// first draw that differs (or at anything else: a stretch made on the fly, a read of the
// target, the frame's end) the kept picture is copied onto the target when all of them were
// there, or the ones that were are drawn after all. The pixels are exactly those the draws
// would make.
//
// What is kept is decided from the frames themselves: when the leading draws of two frames in
// a row agree on a run worth more than one copy of the target, the next frame that starts with
// that run keeps the picture it leaves. A draw names its picture by an id that is never reused,
// so a picture replaced or freed never matches. No allocation once the lists have
// grown to the frames' size and the kept picture to the target's. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "floe/render/SoftRaster.h"

namespace floe {

// One draw of a frame as the rasteriser makes it: a rectangle of a picture copied one texel a
// pixel (drawPixels), or a textured triangle (drawTriangle).
struct BackdropDraw {
  enum class Kind : uint8_t { Copy, Triangle };
  Kind kind = Kind::Copy;
  soft::Picture picture;
  uint64_t pictureId = 0;  // unique for every picture ever made
  soft::Blend blend = soft::Blend::Alpha;
  // A copy: `width` × `height` texels from (sourceX, sourceY) to the target at (x, y).
  int sourceX = 0, sourceY = 0, width = 0, height = 0;
  int x = 0, y = 0;
  soft::Tint tint;
  // A triangle.
  soft::Corner corners[3];

  bool operator==(const BackdropDraw& o) const;
  bool operator!=(const BackdropDraw& o) const { return !(*this == o); }
};

// Everything besides the draws that decides a frame's pixels.
struct BackdropFrame {
  int width = 0, height = 0;
  uint32_t clearArgb = 0;
  int viewport[4] = {0, 0, 0, 0};  // x0, y0, x1, y1; all zero without one
  bool operator==(const BackdropFrame& o) const;
  bool operator!=(const BackdropFrame& o) const { return !(*this == o); }
};

class BackdropCache {
 public:
  // What draws for the cache: the renderer.
  class Painter {
   public:
    virtual ~Painter() = default;
    // Draws now, with whatever the renderer does around it (its deferred clear).
    virtual void paint(const BackdropDraw& draw) = 0;
    // Does the frame's clear wherever it is still pending: the target then shows the frame
    // so far in every pixel.
    virtual void finishClear() = 0;
    // The target's pixels replaced by `pixels` (a whole target): the frame so far, cleared.
    virtual void restore(const uint32_t* pixels) = 0;
  };

  explicit BackdropCache(Painter& painter);

  // A frame starts on `target` (stride = width).
  void beginFrame(const BackdropFrame& frame, uint32_t* target);
  // A draw of the frame, in drawing order.
  void draw(const BackdropDraw& draw);
  // Anything else is drawn next, or the target is read: what was held back is drawn.
  void barrier();
  // The frame is over (after its last draw): plans what the next frames keep.
  void endFrame();
  // Drops the kept picture and the plans (the target went away).
  void reset();
  // Off: every draw is made as it comes, nothing is kept (benchmarks that time all of them).
  void setEnabled(bool enabled);

  // Frames in which the kept picture stood in for their leading draws.
  uint64_t restoredFrames() const { return restored_; }

  // Longest leading run looked at; later draws are drawn as they come.
  static constexpr size_t kMaxDraws = 1024;

 private:
  enum class Phase { Matching, Leading, Past };
  void resolve();
  void keep();
  // Whether the first `n` copies of `run` cost more to draw than one copy of the target.
  bool worthKeeping(const std::vector<BackdropDraw>& run, size_t n) const;

  Painter& painter_;
  BackdropFrame frame_;
  uint32_t* target_ = nullptr;
  Phase phase_ = Phase::Past;
  bool enabled_ = true;

  // The kept picture and the draws it stands for.
  bool valid_ = false;
  std::vector<BackdropDraw> ops_;
  soft::PixelStore pixels_;
  size_t matched_ = 0;  // leading draws of this frame held back, equal to ops_[0, matched_)

  // This frame's leading draws, the last frame's, and the run to keep when a frame repeats it.
  std::vector<BackdropDraw> leading_, last_, planned_;
  bool onPlan_ = false;  // this frame's leading draws so far are the plan's

  uint64_t restored_ = 0;
};

}  // namespace floe
