/*
 * Holds a texture together with the rectangle, rotation flag, offset and original size that
 * describe one picture in it. The static creators all end in the five-argument createWithTexture,
 * which allocates, runs initWithTexture and returns an autoreleased frame, so a caller that keeps
 * it must retain it. A null texture or a failed allocation gives null.
 */
#include "floe/render/SpriteFrame.h"

#include "floe/base/Log.h"
#include "floe/render/Texture2D.h"
#include "floe/render/TextureCache.h"

namespace floe {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return nullptr;
  return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
  auto* f = new (std::nothrow) SpriteFrame();
  if (f && f->initWithTexture(texture, rect, rotated, offset, originalSize)) {
    f->autorelease();
    return f;
  }
  // Also reached with null after a failed allocation, which delete accepts.
  delete f;
  return nullptr;
}

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame() = default;

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                  const Vec2& offset, const Size& originalSize) {
  if (!texture) {
    log("SpriteFrame: no texture");
    return false;
  }
  setTexture(texture);
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

void SpriteFrame::setTexture(Texture2D* texture) { texture_ = texture; }

SpriteFrame* SpriteFrame::clone() const {
  SpriteFrame* f = createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
  // The creator takes no name, so it is copied here; the clone shares the texture.
  if (f) f->name_ = name_;
  return f;
}

}  // namespace floe
