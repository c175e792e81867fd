#pragma once
// One picture inside a texture: its rectangle in the texture (pixels, origin top-left; the size
// is the picture's upright size even when it is stored rotated), whether it is stored rotated
// 90° clockwise, and where the trimmed picture sits inside its original (untrimmed) size.
#include <string>

#include "floe/base/Geometry.h"
#include "floe/base/Ref.h"
#include "floe/base/RefPtr.h"
#include "floe/render/Texture2D.h"

namespace floe {

class Texture2D;

class SpriteFrame : public Ref {
 public:
  // Through the texture cache; null (and a log line) when the file cannot be loaded.
  static SpriteFrame* create(const std::string& filename, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  // `offset`: centre of the trimmed picture minus centre of the original size, y up.
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize);

  SpriteFrame();
  ~SpriteFrame() override;
  bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize);

  Texture2D* getTexture() const { return texture_; }
  void setTexture(Texture2D* texture);
  const Rect& getRect() const { return rect_; }
  void setRect(const Rect& rect) { rect_ = rect; }
  const Rect& getRectInPixels() const { return rect_; }
  bool isRotated() const { return rotated_; }
  void setRotated(bool rotated) { rotated_ = rotated; }
  const Vec2& getOffset() const { return offset_; }
  void setOffset(const Vec2& offset) { offset_ = offset; }
  const Size& getOriginalSize() const { return originalSize_; }
  void setOriginalSize(const Size& size) { originalSize_ = size; }

  // The name the frame was first cached under ("" when never cached), for scene dumps.
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

  // A new autoreleased frame with the same texture and geometry.
  SpriteFrame* clone() const;

 private:
  RefPtr<Texture2D> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  std::string name_;
};

}  // namespace floe
