/*
 * Computes the largest centred rectangle of a fixed aspect ratio inside a target and maps points
 * into it.
 */
#include "floe/app/WindowFit.h"

#include <cmath>

namespace floe {

void WindowFit::setAspect(float aspect) {
  if (std::isfinite(aspect) && aspect > 0.f) aspect_ = aspect;
}

Rect WindowFit::pictureRect(float width, float height) const {
  // Negated comparisons also catch NaN.
  if (!(width > 0.f) || !(height > 0.f)) return Rect::ZERO;
  // With aspect 0.5 in 800x600, full width needs height 1600, so height becomes 600, width 300 and
  // x 250.
  float w = width, h = width / aspect_;
  if (h > height) {
    h = height;
    w = height * aspect_;
  }
  return Rect((width - w) / 2.f, (height - h) / 2.f, w, h);
}

Vec2 WindowFit::toFrame(const Rect& picture, const Vec2& p) {
  return Vec2(p.x - picture.origin.x, p.y - picture.origin.y);
}

bool WindowFit::isOnPicture(const Rect& picture, const Vec2& p) {
  return p.x >= picture.origin.x && p.y >= picture.origin.y &&
         p.x < picture.origin.x + picture.size.width &&
         p.y < picture.origin.y + picture.size.height;
}

}  // namespace floe
