#pragma once
// 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
#include "floe/base/Geometry.h"

namespace floe {

struct AffineTransform {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }

  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const;
  // this applied after `first` (first, then this).
  AffineTransform concat(const AffineTransform& first) const;
  AffineTransform inverse() const;
};

}  // namespace floe
