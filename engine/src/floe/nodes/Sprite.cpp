/*
 * Draws one picture, or a part of one, as a textured quad. The picture comes from a file, a
 * texture or a sprite frame, and the setters reduce it to a texture, a rectangle, a rotation flag
 * and a trim offset. From these updateQuad works out corners and texture coordinates at once, so
 * draw only transforms and submits them. While frame_ is set, the sprite still shows what that
 * frame describes; choosing another rectangle or a plain texture drops the link.
 */
#include "floe/nodes/Sprite.h"

#include <utility>

#include "floe/base/Log.h"
#include "floe/core/SceneChanges.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"
#include "floe/render/TextureCache.h"

namespace floe {
namespace {
// Two triangles that share the diagonal from corner 0 to corner 2, in the corner order that
// updateQuad fills.
const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
}

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }
Sprite* Sprite::create(const std::string& filename) {
  return createAutoreleased<Sprite>(filename);
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  return createAutoreleased<Sprite>(filename, rect);
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return createAutoreleased<Sprite>(texture);
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  return createAutoreleased<Sprite>(texture, rect, rotated);
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return createAutoreleased<Sprite>(frame);
}
// Written out by hand because a single string argument to createAutoreleased would be taken as a
// file name by init.
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  auto* s = new (std::nothrow) Sprite();
  if (s && s->initWithSpriteFrameName(name)) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

bool Sprite::init() {
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  return true;
}

bool Sprite::init(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("Sprite: no picture \"%s\"", filename.c_str());
    return false;
  }
  return init(texture);
}

bool Sprite::init(const std::string& filename, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("Sprite: no picture \"%s\"", filename.c_str());
    return false;
  }
  return init(texture, rect, false);
}

bool Sprite::init(Texture2D* texture) {
  if (!texture) {
    log("Sprite: no texture");
    return false;
  }
  init();
  setTexture(texture);
  return true;
}

bool Sprite::init(Texture2D* texture, const Rect& rect, bool rotated) {
  if (!texture) {
    log("Sprite: no texture");
    return false;
  }
  init();
  // Must come before setTextureRect: setTexture selects the whole picture and would overwrite the
  // narrower rectangle.
  setTexture(texture);
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::init(SpriteFrame* frame) {
  if (!frame || !frame->getTexture()) {
    log("Sprite: no sprite frame");
    return false;
  }
  init();
  setFrameInternal(frame, frame->getName());
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame) return false;
  init();
  // Stores the name used for the lookup, not the frame's own, so getResourceName returns what the
  // caller asked for.
  setFrameInternal(frame, name);
  return true;
}

void Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("Sprite: no picture \"%s\"", filename.c_str());
    // A failed load leaves the picture shown so far in place.
    return;
  }
  setTexture(texture);
}

// Forgets the frame, its name and its trim offset, then selects the whole texture, which also
// changes the content size. With null, the rectangle and the content size stay as they were.
void Sprite::setTexture(Texture2D* texture) {
  texture_ = texture;
  frame_ = nullptr;
  frameName_.clear();
  unflippedOffset_ = Vec2::ZERO;
  if (texture_) {
    setTextureRect(Rect(Vec2::ZERO, texture_->getContentSize()));
  } else {
    updateQuad();
  }
}

// Takes over all the frame's values before the quad is built once at the end. updateQuad reads the
// rectangle, the offset and the content size, so each of them has to be set before it runs. The
// caller must pass a frame that is not null.
void Sprite::setFrameInternal(SpriteFrame* frame, const std::string& name) {
  texture_ = frame->getTexture();
  frame_ = frame;
  frameName_ = name;
  unflippedOffset_ = frame->getOffset();
  rect_ = frame->getRect();
  rectRotated_ = frame->isRotated();
  setContentSize(frame->getOriginalSize());
  updateQuad();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame || !frame->getTexture()) return;
  setFrameInternal(frame, frame->getName());
}

void Sprite::setSpriteFrame(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame || !frame->getTexture()) return;
  setFrameInternal(frame, name);
}

// Without a stored frame, describes the current texture, rectangle, offset and size as a frame.
// The sprite does not keep it, so frame_ stays null. Returns null when there is no texture.
SpriteFrame* Sprite::getSpriteFrame() const {
  if (frame_) return frame_;
  if (!texture_) return nullptr;
  return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, unflippedOffset_,
                                        contentSize_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  if (!frame) return false;
  if (frame == frame_) return true;
  // A different frame object also counts as displayed if it names the same pixels with the same
  // rotation and offset; its name and original size are not compared.
  return frame->getTexture() == texture_ && frame->getRect() == rect_ &&
         frame->isRotated() == rectRotated_ && frame->getOffset() == unflippedOffset_;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// The rectangle's size is that of the upright picture, also when the picture is stored turned. The
// content size becomes untrimmedSize, which may be larger than the rectangle.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  rect_ = rect;
  rectRotated_ = rotated;
  if (frame_ && (frame_->getRect() != rect || frame_->isRotated() != rotated)) {
    // No longer what the frame says.
    frame_ = nullptr;
    frameName_.clear();
  }
  setContentSize(untrimmedSize);
  updateQuad();
}

void Sprite::setFlippedX(bool flipped) {
  if (flippedX_ == flipped) return;
  flippedX_ = flipped;
  updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
  if (flippedY_ == flipped) return;
  flippedY_ = flipped;
  updateQuad();
}

// Has to run after each change to the texture, rectangle, offset, content size or flipping,
// because draw uses the stored results without checking them.
void Sprite::updateQuad() {
  SceneChanges::mark();
  const Vec2 offset(flippedX_ ? -unflippedOffset_.x : unflippedOffset_.x,
                    flippedY_ ? -unflippedOffset_.y : unflippedOffset_.y);
  // Centres the stored part in the untrimmed size, then shifts it. Content width 100, rectangle
  // width 60 and offset 10 give x = 20 + 10 = 30. Flipped, the offset is -10 and x is 10, so the
  // margins of 30 and 10 change sides.
  offsetPosition_ = Vec2((contentSize_.width - rect_.size.width) / 2.f + offset.x,
                         (contentSize_.height - rect_.size.height) / 2.f + offset.y);
  const float x0 = offsetPosition_.x, y0 = offsetPosition_.y;
  const float x1 = x0 + rect_.size.width, y1 = y0 + rect_.size.height;
  corners_[0] = Vec2(x0, y0);
  corners_[1] = Vec2(x1, y0);
  corners_[2] = Vec2(x1, y1);
  corners_[3] = Vec2(x0, y1);
  // Avoids a division by zero. The corners are already up to date here, while the texture
  // coordinates keep their earlier values.
  if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) return;
  const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
  if (!rectRotated_) {
    float left = rect_.getMinX() / tw, right = rect_.getMaxX() / tw;
    float top = rect_.getMinY() / th, bottom = rect_.getMaxY() / th;
    // Flipping swaps texture coordinates and leaves the corners in order, so the triangles keep
    // their winding.
    if (flippedX_) std::swap(left, right);
    if (flippedY_) std::swap(top, bottom);
    const float us[4] = {left, right, right, left};
    // Corners start at the bottom left, whereas texture rows count from the top, so the first two
    // corners take the larger v.
    const float vs[4] = {bottom, bottom, top, top};
    for (int i = 0; i < 4; ++i) {
      u_[i] = us[i];
      v_[i] = vs[i];
    }
  } else {
    // Stored turned 90° clockwise: the picture's x runs down the texture, its y to the right.
    float left = rect_.getMinX() / tw, right = (rect_.getMinX() + rect_.size.height) / tw;
    // Width and height change places here: a 30 x 20 picture covers 20 across and 30 down in the
    // texture.
    float top = rect_.getMinY() / th, bottom = (rect_.getMinY() + rect_.size.width) / th;
    // The picture's x runs along v when it is turned, so a horizontal flip swaps top and bottom,
    // and a vertical one left and right.
    if (flippedX_) std::swap(top, bottom);
    if (flippedY_) std::swap(left, right);
    const float us[4] = {left, left, right, right};
    const float vs[4] = {top, bottom, bottom, top};
    for (int i = 0; i < 4; ++i) {
      u_[i] = us[i];
      v_[i] = vs[i];
    }
  }
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
  if (rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
  const uint8_t opacity = displayedOpacity_;
  // An invisible sprite is skipped, except under BlendMode::None, where the quad is still
  // submitted.
  if (opacity == 0 && blend_ != BlendMode::None) return;
  const Color4B color(displayedColor_, opacity);
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    // corners_ stay in node space, so one quad serves each draw until the picture changes.
    const Vec2 p = transform.apply(corners_[i]);
    v[i].x = p.x;
    v[i].y = p.y;
    v[i].color = color;
    v[i].u = u_[i];
    v[i].v = v_[i];
  }
  renderer->drawTriangles(texture_, v, 4, kQuadIndices, 6, blend_);
}

std::string Sprite::getResourceName() const {
  // The frame name wins; setTexture and a changed rectangle clear it, after which the texture's
  // path is returned.
  if (!frameName_.empty()) return frameName_;
  return texture_ ? texture_->getPath() : std::string();
}

}  // namespace floe
