/*
 * Avoids redrawing the opening draws of a frame by holding them back while they equal a recorded
 * run, then copying the recorded pixels or painting the held draws late. Within a frame the phase
 * moves only forward, from Matching to Leading to Past. endFrame() compares two successive frames
 * and leaves a plan, which is just a list of draws; keep() captures its pixels in a later frame,
 * right after that plan's last draw. When a recorded run breaks partway, draw() may also capture
 * the shorter run at once.
 */
#include "floe/render/BackdropCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace floe {

namespace {

// Drawing cost in units of one pixel copied: a blended pixel reads and mixes both.
uint64_t cost(const BackdropDraw& d, int width, int height) {
  // Half the cross product of two edges, so corners (0,0), (10,0), (0,10) give area 50 and cost
  // 100. The triangle is not clipped; the area is capped at the whole target instead.
  if (d.kind == BackdropDraw::Kind::Triangle) {
    const soft::Corner* c = d.corners;
    const double area = std::fabs(double(c[1].x - c[0].x) * double(c[2].y - c[0].y) -
                                  double(c[2].x - c[0].x) * double(c[1].y - c[0].y)) /
                        2.0;
    const double screen = double(width) * double(height);
    return uint64_t(2.0 * std::min(area, screen));
  }
  // Only the visible part counts: a copy 100 wide at x = -20 covers columns 0 to 79. The 64-bit
  // sums keep x + width from overflowing.
  const int64_t x0 = std::max(0, d.x), y0 = std::max(0, d.y);
  const int64_t x1 = std::min<int64_t>(width, int64_t(d.x) + d.width);
  const int64_t y1 = std::min<int64_t>(height, int64_t(d.y) + d.height);
  if (x0 >= x1 || y0 >= y1) return 0;
  const uint64_t area = uint64_t(x1 - x0) * uint64_t(y1 - y0);
  return d.blend == soft::Blend::None && d.tint.isWhite() ? area : 2 * area;
}

bool sameCorner(const soft::Corner& a, const soft::Corner& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.tint == b.tint;
}

}  // namespace

bool BackdropDraw::operator==(const BackdropDraw& o) const {
  if (kind != o.kind || pictureId != o.pictureId || picture.pixels != o.picture.pixels ||
      picture.width != o.picture.width || picture.height != o.picture.height || blend != o.blend)
    return false;
  if (kind == Kind::Triangle) {
    return sameCorner(corners[0], o.corners[0]) && sameCorner(corners[1], o.corners[1]) &&
           sameCorner(corners[2], o.corners[2]);
  }
  return sourceX == o.sourceX && sourceY == o.sourceY && width == o.width && height == o.height &&
         x == o.x && y == o.y && tint == o.tint;
}

bool BackdropFrame::operator==(const BackdropFrame& o) const {
  return width == o.width && height == o.height && clearArgb == o.clearArgb &&
         std::equal(viewport, viewport + 4, o.viewport);
}

BackdropCache::BackdropCache(Painter& painter) : painter_(painter) {
  // The game's screens lead with a few dozen copies; the lists keep what they grow to.
  for (auto* list : {&ops_, &leading_, &last_, &planned_}) list->reserve(256);
}

void BackdropCache::reset() {
  valid_ = false;
  ops_.clear();
  leading_.clear();
  last_.clear();
  planned_.clear();
  onPlan_ = false;
  matched_ = 0;
  phase_ = Phase::Past;
}

void BackdropCache::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  barrier();
  reset();
  enabled_ = enabled;
}

void BackdropCache::beginFrame(const BackdropFrame& frame, uint32_t* target) {
  // Kept pixels and recorded draws hold for one frame setup on one target, so after a change two
  // agreeing frames are needed again before a plan exists.
  if (frame != frame_ || target != target_) {
    reset();
    frame_ = frame;
    target_ = target;
  }
  leading_.clear();
  matched_ = 0;
  onPlan_ = !planned_.empty();
  phase_ = !target_ || !enabled_ ? Phase::Past : valid_ ? Phase::Matching : Phase::Leading;
}

void BackdropCache::draw(const BackdropDraw& c) {
  if (phase_ == Phase::Past) {
    painter_.paint(c);
    return;
  }
  if (leading_.size() == kMaxDraws) {
    barrier();
    painter_.paint(c);
    return;
  }
  // Held-back draws are recorded too, because endFrame() compares the whole leading run with the
  // last frame's.
  leading_.push_back(c);
  const size_t at = leading_.size() - 1;
  onPlan_ = onPlan_ && at < planned_.size() && planned_[at] == c;
  if (phase_ == Phase::Matching) {
    if (matched_ < ops_.size() && ops_[matched_] == c) {
      ++matched_;
      // A plan that ends inside the kept run: drawn for real from here, and kept.
      if (onPlan_ && leading_.size() == planned_.size()) {
        resolve();
        keep();
      }
      return;
    }
    // The kept run changes here: the part before it has been drawn alike for frames and is
    // kept at once (the next frame restores it instead of drawing it again).
    const size_t agreed = matched_;
    resolve();
    // If 6 of 10 kept draws matched, resolve() has just painted those 6, and the target is
    // captured before the new draw lands on it. If all 10 matched, the existing picture still
    // serves and is left alone.
    if (agreed > 0 && agreed < ops_.size() && worthKeeping(ops_, agreed)) {
      planned_.assign(ops_.begin(), ops_.begin() + std::ptrdiff_t(agreed));
      keep();
    }
  }
  painter_.paint(c);
  if (onPlan_ && leading_.size() == planned_.size()) keep();
}

void BackdropCache::resolve() {
  if (phase_ != Phase::Matching) return;
  phase_ = Phase::Leading;
  // A partly matched run cannot use the picture, since its pixels already contain the draws that
  // did not come.
  if (matched_ == ops_.size() && matched_ > 0) {
    painter_.restore(pixels_.data());
    ++restored_;
  } else {
    for (size_t i = 0; i < matched_; ++i) painter_.paint(ops_[i]);
  }
  matched_ = 0;
}

void BackdropCache::keep() {
  const size_t n = size_t(frame_.width) * size_t(frame_.height);
  onPlan_ = false;
  if (!pixels_.reserve(n)) {  // no memory for it: frames are drawn as they come
    valid_ = false;
    planned_.clear();
    return;
  }
  // The copy below reads the target directly, so a clear still pending would leave stale pixels in
  // it.
  painter_.finishClear();
  std::memcpy(pixels_.data(), target_, n * 4);
  ops_ = planned_;
  planned_.clear();
  valid_ = true;
}

void BackdropCache::barrier() {
  if (phase_ == Phase::Past) return;
  resolve();
  phase_ = Phase::Past;
}

bool BackdropCache::worthKeeping(const std::vector<BackdropDraw>& run, size_t n) const {
  const uint64_t screen = uint64_t(frame_.width) * uint64_t(frame_.height);
  uint64_t total = 0;
  // One opaque, untinted full-target copy costs one screen and fails the 1.5 threshold; one
  // blended full-target copy costs two and passes.
  for (size_t i = 0; i < n; ++i) total += cost(run[i], frame_.width, frame_.height);
  // Restoring costs one copy of the target; keeping must win that back clearly.
  return total * 2 >= screen * 3;
}

void BackdropCache::endFrame() {
  barrier();
  if (target_) {
    size_t common = 0;
    while (common < leading_.size() && common < last_.size() && leading_[common] == last_[common])
      ++common;
    // The length test comes first, so std::equal cannot read past the end of leading_.
    const bool keptIsIt =
        valid_ && ops_.size() == common && std::equal(ops_.begin(), ops_.end(), leading_.begin());
    if (!keptIsIt && common > 0 && worthKeeping(leading_, common)) {
      planned_.assign(leading_.begin(), leading_.begin() + std::ptrdiff_t(common));
    } else {
      planned_.clear();
    }
  }
  std::swap(last_, leading_);
  leading_.clear();
  phase_ = Phase::Past;
}

}  // namespace floe
