#pragma once
// A textured quad: a whole texture, a rectangle of it, or a sprite frame (rotated and trimmed
// frames included). The content size is the frame's original (untrimmed) size; the picture is
// tinted by the displayed colour and faded by the displayed opacity. Anchor in the middle.
#include <string>

#include "floe/base/RefPtr.h"
#include "floe/core/Node.h"
#include "floe/core/SceneChanges.h"
#include "floe/render/Renderer.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/Texture2D.h"

namespace floe {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
 public:
  // No texture: with a texture rect it draws a solid rectangle in its colour.
  static Sprite* create();
  // Through the texture cache; null (and a log line) when the file cannot be loaded.
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // Through the sprite frame cache; null (and a log line) for an unknown name.
  static Sprite* createWithSpriteFrameName(const std::string& name);

  Sprite();
  ~Sprite() override;
  bool init() override;
  bool init(const std::string& filename);
  bool init(const std::string& filename, const Rect& rect);
  bool init(Texture2D* texture);
  bool init(Texture2D* texture, const Rect& rect, bool rotated);
  bool init(SpriteFrame* frame);
  bool initWithSpriteFrameName(const std::string& name);

  // Shows the whole texture (unrotated, untrimmed); a file that cannot be loaded leaves the
  // sprite as it was.
  void setTexture(const std::string& filename);
  virtual void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }

  // Texture, rectangle, rotation and trimming of the frame; null is ignored.
  virtual void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& name);
  // The frame shown: the one set, or a new one describing the current texture and rect.
  SpriteFrame* getSpriteFrame() const;
  bool isFrameDisplayed(SpriteFrame* frame) const;
  // The sprite-frame name when shown from the frame cache, else "".
  const std::string& getSpriteFrameName() const { return frameName_; }

  // `rect` in texture pixels (origin top-left; upright size). The picture is centred in
  // `untrimmedSize` (the content size), moved by the frame offset when set from a frame.
  void setTextureRect(const Rect& rect);
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  // Where the picture sits inside the content size (node space).
  const Vec2& getOffsetPosition() const { return offsetPosition_; }

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  void setBlendFunc(BlendMode mode) {
    if (mode != blend_) SceneChanges::mark();
    blend_ = mode;
  }
  BlendMode getBlendFunc() const { return blend_; }

  void draw(Renderer* renderer, const AffineTransform& transform) override;

  const char* getTypeName() const override { return "Sprite"; }
  // The frame name, else the texture's file path.
  std::string getResourceName() const override;

 protected:
  void updateQuad();
  void setFrameInternal(SpriteFrame* frame, const std::string& name);

  RefPtr<Texture2D> texture_;
  RefPtr<SpriteFrame> frame_;  // null when shown from a texture directly
  std::string frameName_;
  Rect rect_;
  bool rectRotated_ = false;
  Vec2 unflippedOffset_;  // frame offset (trimmed centre minus original centre)
  Vec2 offsetPosition_;
  bool flippedX_ = false;
  bool flippedY_ = false;
  BlendMode blend_ = BlendMode::Alpha;
  // Quad corners in node space and texture coordinates: bottom-left, bottom-right, top-right,
  // top-left.
  Vec2 corners_[4];
  float u_[4] = {0, 0, 0, 0};
  float v_[4] = {0, 0, 0, 0};
};

}  // namespace floe
