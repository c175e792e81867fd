#pragma once
// How a window shows the game's picture: at the aspect ratio the layout was made for (the first
// window's), as large as the window allows and centred, with black bars on the two sides left
// over (letterbox or pillarbox). The Director's frame is that rectangle, so a resized window
// never changes the visible design area the screens were laid out in; pointer positions map
// through the same rectangle.
#include "floe/base/Geometry.h"

namespace floe {

class WindowFit {
 public:
  // `aspect`: width / height of the picture; not positive or not finite keeps the previous one.
  void setAspect(float aspect);
  float getAspect() const { return aspect_; }

  // The picture's rectangle in a target of `width` x `height` pixels (origin top-left); empty
  // for an empty target.
  Rect pictureRect(float width, float height) const;
  // A target pixel (origin top-left) as a pixel of the picture's frame (origin top-left), and
  // whether it lies on the picture rather than on a bar.
  static Vec2 toFrame(const Rect& picture, const Vec2& targetPoint);
  static bool isOnPicture(const Rect& picture, const Vec2& targetPoint);

 private:
  float aspect_ = 640.f / 1136.f;
};

}  // namespace floe
