/*
 * Draws a picture cut into a three by three grid, so that it can be resized while its borders keep
 * their thickness. Each way of choosing a picture ends in adoptFrame, which stores the frame and
 * its untrimmed size. Changes to frame, insets or size only set dirty_; the next draw rebuilds
 * positions and texture coordinates once through updateGeometry, then transforms and submits them.
 * Insets are kept as the centre rectangle in original-picture units with the origin at the top
 * left, and are limited when read, not when stored.
 */
#include "floe/nodes/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "floe/base/Log.h"
#include "floe/core/SceneChanges.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"
#include "floe/render/TextureCache.h"

namespace floe {
namespace {

// Index list for nine quads of two triangles, built once and shared by all sprites. Quad q uses
// vertices 4q to 4q + 3, so quad 1 gives 4, 5, 6, 4, 6, 7.
struct QuadIndices {
  int v[9 * 6];
  QuadIndices() {
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    for (int q = 0; q < 9; ++q)
      for (int k = 0; k < 6; ++k) v[q * 6 + k] = q * 4 + quad[k];
  }
};
const QuadIndices kIndices;

// Ends a create call: a successful object is autoreleased, a failed one deleted. s must not be
// null, since the success path calls through it; the callers check the allocation first.
Scale9Sprite* finish(Scale9Sprite* s, bool ok) {
  if (ok) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

// Returns null only when the picture cannot be loaded or no frame can be made. A rectangle without
// positive width and height stands for the whole picture.
SpriteFrame* frameFromFile(const std::string& file, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance()->addImage(file);
  if (!texture) {
    log("Scale9Sprite: no picture \"%s\"", file.c_str());
    return nullptr;
  }
  const Rect whole(Vec2::ZERO, texture->getContentSize());
  Rect r = rect.size.width > 0.f && rect.size.height > 0.f ? rect : whole;
  // One edge outside is enough to drop the rectangle. In a 100 x 100 picture, x 90 with width 20
  // ends at 110, so the whole picture is used instead of a clipped part.
  if (r.getMinX() < 0.f || r.getMinY() < 0.f || r.getMaxX() > whole.getMaxX() ||
      r.getMaxY() > whole.getMaxY()) {
    log("Scale9Sprite: rectangle (%g, %g, %g, %g) lies outside \"%s\" (%g x %g); using the "
        "whole picture",
        double(r.origin.x), double(r.origin.y), double(r.size.width), double(r.size.height),
        file.c_str(), double(whole.size.width), double(whole.size.height));
    r = whole;
  }
  return SpriteFrame::createWithTexture(texture, r);
}

// The four grid lines of one axis in the target: caps kept, or shrunk in proportion when the
// target is shorter than both caps together.
void targetLines(float lo, float hi, float target, float out[4]) {
  out[0] = 0.f;
  out[3] = target;
  if (lo + hi <= target) {
    out[1] = lo;
    out[2] = target - hi;
  } else {
    // With caps 30 and 10 and a target of 20, k is 0.5 and both inner lines land on 15. The caps
    // become 15 and 5, and the middle cell has no width. The test on the sum avoids a division by
    // zero.
    const float k = lo + hi > 0.f ? target / (lo + hi) : 0.f;
    out[1] = out[2] = lo * k;
  }
}

// Moves a source coordinate linearly from its grid cell to the matching target cell. With a source
// cell 10 to 30 and a target cell 10 to 90, x = 20 gives 10 + 10 * 80 / 20 = 50. An empty source
// cell returns the cell's start instead of dividing by zero.
float mapLine(float x, const float src[4], const float dst[4], int cell) {
  const float span = src[cell + 1] - src[cell];
  if (span <= 0.f) return dst[cell];
  return dst[cell] + (x - src[cell]) * (dst[cell + 1] - dst[cell]) / span;
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() { return createAutoreleased<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect,
                                   const Rect& capInsets) {
  auto* s = new (std::nothrow) Scale9Sprite();
  if (!s) return nullptr;
  return finish(s, s->initWithFile(file, rect, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  auto* s = new (std::nothrow) Scale9Sprite();
  if (!s) return nullptr;
  return finish(s, s->initWithSpriteFrame(frame, capInsets));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
  auto* s = new (std::nothrow) Scale9Sprite();
  if (!s) return nullptr;
  return finish(s, s->initWithSpriteFrameName(name, capInsets));
}

Scale9Sprite::Scale9Sprite() = default;

Scale9Sprite::~Scale9Sprite() = default;

bool Scale9Sprite::init() {
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets) {
  SpriteFrame* frame = frameFromFile(file, rect);
  if (!frame) return false;
  return initWithSpriteFrame(frame, capInsets);
}

// Sets the content size to the picture's untrimmed size without condition, while adoptFrame does
// so only for a sprite that has no size yet.
bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame || !frame->getTexture()) {
    log("Scale9Sprite: no sprite frame");
    return false;
  }
  init();
  adoptFrame(frame, frame->getName());
  capInsets_ = capInsets;
  // The qualified call skips this class's own setContentSize; adoptFrame has already set dirty_
  // and marked the scene.
  Node::setContentSize(originalSize_);
  return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame || !frame->getTexture()) return false;
  init();
  // Keeps the name that was asked for, which getResourceName later returns, not the name held by
  // the frame.
  adoptFrame(frame, name);
  capInsets_ = capInsets;
  Node::setContentSize(originalSize_);
  return true;
}

// The common step for a new picture. The caller must have checked that frame is not null and has a
// texture.
void Scale9Sprite::adoptFrame(SpriteFrame* frame, const std::string& name) {
  frame_ = frame;
  frameName_ = name;
  originalSize_ = frame->getOriginalSize();
  // A frame without a usable original size counts as untrimmed, so its stored rectangle gives the
  // size.
  if (originalSize_.width <= 0.f || originalSize_.height <= 0.f)
    originalSize_ = frame->getRect().size;
  // Only a sprite with neither width nor height takes the picture's size, so swapping the frame
  // later keeps a size that was set before.
  if (contentSize_.width <= 0.f && contentSize_.height <= 0.f) Node::setContentSize(originalSize_);
  dirty_ = true;
  SceneChanges::mark();
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame || !frame->getTexture()) return false;
  adoptFrame(frame, frame->getName());
  return true;
}

bool Scale9Sprite::setSpriteFrame(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame || !frame->getTexture()) return false;
  adoptFrame(frame, name);
  return true;
}

bool Scale9Sprite::setTexture(const std::string& file) {
  SpriteFrame* frame = frameFromFile(file, Rect::ZERO);
  if (!frame) return false;
  // The empty name makes getResourceName fall back to the texture's path.
  adoptFrame(frame, std::string());
  return true;
}

// --- Insets --------------------------------------------------------------------------------

Scale9Sprite::Insets Scale9Sprite::resolvedInsets() const {
  // Turns the stored centre rectangle into four border widths. For a 60 x 30 picture and
  // capInsets_ (10, 5, 30, 20), left is 10, top 5, right 60 - 40 = 20 and bottom 30 - 25 = 5. A
  // zero rectangle means none was set, and each border is then a third of its side.
  const float w = originalSize_.width, h = originalSize_.height;
  Insets in{w / 3.f, h / 3.f, w / 3.f, h / 3.f};
  if (capInsets_ != Rect::ZERO) {
    in.left = capInsets_.getMinX();
    in.top = capInsets_.getMinY();
    in.right = w - capInsets_.getMaxX();
    in.bottom = h - capInsets_.getMaxY();
  }
  // Limits a pair of opposite borders so that together they never exceed the side, which keeps the
  // source grid lines in order. Non-finite values become 0 first, because clamping would let NaN
  // through. Borders 50 and 40 on a side of 60 are scaled by 60 / 90 to about 33.3 and 26.7.
  const auto fit = [](float& a, float& b, float side) {
    a = std::isfinite(a) ? std::clamp(a, 0.f, side) : 0.f;
    b = std::isfinite(b) ? std::clamp(b, 0.f, side) : 0.f;
    if (a + b > side) {
      const float k = side / (a + b);
      a *= k;
      b *= k;
    }
  };
  fit(in.left, in.right, w);
  fit(in.top, in.bottom, h);
  return in;
}

void Scale9Sprite::setInsets(const Insets& in) {
  // The width and height may come out negative when the borders overlap; resolvedInsets sorts that
  // out on reading. As a rectangle is stored, a later frame of another size keeps left and top,
  // while right and bottom follow from the new size.
  capInsets_ = Rect(in.left, in.top, originalSize_.width - in.left - in.right,
                    originalSize_.height - in.top - in.bottom);
  dirty_ = true;
  SceneChanges::mark();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  capInsets_ = capInsets;
  dirty_ = true;
  SceneChanges::mark();
}

Rect Scale9Sprite::getCapInsets() const {
  // Reports the values in effect after limiting, which can differ from what was set. With nothing
  // set, a 90 x 90 picture gives (30, 30, 30, 30).
  const Insets in = resolvedInsets();
  return Rect(in.left, in.top, originalSize_.width - in.left - in.right,
              originalSize_.height - in.top - in.bottom);
}

float Scale9Sprite::getInsetLeft() const { return resolvedInsets().left; }
float Scale9Sprite::getInsetTop() const { return resolvedInsets().top; }
float Scale9Sprite::getInsetRight() const { return resolvedInsets().right; }
float Scale9Sprite::getInsetBottom() const { return resolvedInsets().bottom; }

void Scale9Sprite::setInsetLeft(float v) {
  // Starts from the limited values of all four sides, so changing one side also fixes the defaults
  // of the other three. The side setters below work the same way.
  Insets in = resolvedInsets();
  in.left = v;
  setInsets(in);
}
void Scale9Sprite::setInsetTop(float v) {
  Insets in = resolvedInsets();
  in.top = v;
  setInsets(in);
}
void Scale9Sprite::setInsetRight(float v) {
  Insets in = resolvedInsets();
  in.right = v;
  setInsets(in);
}
void Scale9Sprite::setInsetBottom(float v) {
  Insets in = resolvedInsets();
  in.bottom = v;
  setInsets(in);
}

void Scale9Sprite::setContentSize(const Size& size) {
  // Negative and non-finite sizes become 0, which leaves no cell with an area and so nothing to
  // draw.
  const Size s(std::isfinite(size.width) ? std::max(0.f, size.width) : 0.f,
               std::isfinite(size.height) ? std::max(0.f, size.height) : 0.f);
  if (s == contentSize_) return;
  Node::setContentSize(s);
  dirty_ = true;
  SceneChanges::mark();
}

// --- Geometry ------------------------------------------------------------------------------

void Scale9Sprite::updateGeometry() {
  // The flag is cleared and the count zeroed before the early returns, so a sprite without a
  // usable texture draws nothing and does not retry on each draw until something changes.
  dirty_ = false;
  quadCount_ = 0;
  if (!frame_) return;
  Texture2D* texture = frame_->getTexture();
  if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
  const Rect& rect = frame_->getRect();
  const bool rotated = frame_->isRotated();
  const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
  const float w0 = originalSize_.width, h0 = originalSize_.height;
  const float rw = rect.size.width, rh = rect.size.height;
  // Where the stored (trimmed) picture sits in the original, origin top-left.
  const float trimX = (w0 - rw) / 2.f + frame_->getOffset().x;
  // The sign differs from trimX because the frame offset counts upwards and this grid downwards.
  // With an original height of 100, a stored height of 60 and an offset of 10, the picture starts
  // at 20 - 10 = 10 from the top.
  const float trimY = (h0 - rh) / 2.f - frame_->getOffset().y;

  const Insets in = resolvedInsets();
  // Source lines in original-picture units, from the left and from the top. The target lines below
  // use the same borders but the node's size.
  const float sx[4] = {0.f, in.left, w0 - in.right, w0};
  const float sy[4] = {0.f, in.top, h0 - in.bottom, h0};
  float dx[4], dy[4];
  targetLines(in.left, in.right, contentSize_.width, dx);
  targetLines(in.top, in.bottom, contentSize_.height, dy);
  const float height = contentSize_.height;

  // Takes a point in the untrimmed picture and gives its texture coordinate. A turned picture of
  // 30 x 20 takes up 20 x 30 in the texture, so its top-left corner lies at u offset 20, v offset
  // 0.
  const auto texCoord = [&](float x, float y, float& u, float& v) {
    const float px = x - trimX, py = y - trimY;  // inside the stored picture
    if (!rotated) {
      u = (rect.origin.x + px) / tw;
      v = (rect.origin.y + py) / th;
    } else {
      // Stored turned 90° clockwise: the picture's y runs leftwards along the texture's x.
      u = (rect.origin.x + (rh - py)) / tw;
      v = (rect.origin.y + px) / th;
    }
  };

  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Cuts the cell down to the part that has stored pixels; the trimmed margin is transparent
      // and needs no quad. Cells wholly inside the margin end up empty and are skipped.
      const float a0 = std::max(sx[col], trimX), a1 = std::min(sx[col + 1], trimX + rw);
      const float b0 = std::max(sy[row], trimY), b1 = std::min(sy[row + 1], trimY + rh);
      if (a1 <= a0 || b1 <= b0) continue;
      // Maps with the full cell, not the cut one, so the transparent margin stretches in step with
      // its cell and the visible part stays in place.
      const float x0 = mapLine(a0, sx, dx, col), x1 = mapLine(a1, sx, dx, col);
      const float y0 = mapLine(b0, sy, dy, row), y1 = mapLine(b1, sy, dy, row);
      // Drops cells that have no area in the target, such as the middle column when the caps fill
      // the whole width.
      if (x1 <= x0 || y1 <= y0) continue;
      const int base = quadCount_ * 4;
      // Bottom-left, bottom-right, top-right, top-left; node space is y up.
      pos_[base + 0] = Vec2(x0, height - y1);
      pos_[base + 1] = Vec2(x1, height - y1);
      pos_[base + 2] = Vec2(x1, height - y0);
      pos_[base + 3] = Vec2(x0, height - y0);
      texCoord(a0, b1, u_[base + 0], v_[base + 0]);
      texCoord(a1, b1, u_[base + 1], v_[base + 1]);
      texCoord(a1, b0, u_[base + 2], v_[base + 2]);
      texCoord(a0, b0, u_[base + 3], v_[base + 3]);
      ++quadCount_;
    }
  }
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
  // Must come before the count is tested, since a changed sprite may still hold the count of its
  // old geometry.
  if (dirty_) updateGeometry();
  // A count above zero also means updateGeometry found a frame and a texture, which the draw call
  // below relies on.
  if (quadCount_ == 0) return;
  if (displayedOpacity_ == 0 && blend_ != BlendMode::None) return;
  const Color4B color(displayedColor_, displayedOpacity_);
  Vertex vertices[kMaxQuads * 4];
  const int n = quadCount_ * 4;
  for (int i = 0; i < n; ++i) {
    // Positions are cached in node space and transformed here, so moving the node or changing its
    // colour needs no rebuild.
    const Vec2 p = transform.apply(pos_[i]);
    vertices[i].x = p.x;
    vertices[i].y = p.y;
    vertices[i].color = color;
    vertices[i].u = u_[i];
    vertices[i].v = v_[i];
  }
  // Vertices and indices are both cut to the quads in use; this works because updateGeometry packs
  // the quads without gaps.
  renderer->drawTriangles(frame_->getTexture(), vertices, size_t(n), kIndices.v,
                          size_t(quadCount_) * 6, blend_);
}

std::string Scale9Sprite::getResourceName() const {
  if (!frameName_.empty()) return frameName_;
  if (frame_ && frame_->getTexture()) return frame_->getTexture()->getPath();
  return {};
}

}  // namespace floe
