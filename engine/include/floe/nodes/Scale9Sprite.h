#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the
// centre along both, so a window picture fits any content size. The picture comes from a file,
// a texture rectangle or a sprite frame (rotated and trimmed frames included). Cap insets are
// the centre rectangle in the picture's original (untrimmed) pixels, origin top-left; a zero
// rectangle means a third of each side. When the content size is smaller than the two caps
// together, the caps shrink in proportion. Drawn as one batch of up to nine quads, tinted by the
// displayed colour and faded by the displayed opacity. Anchor in the middle.
#include <string>

#include "floe/base/RefPtr.h"
#include "floe/core/Node.h"
#include "floe/core/SceneChanges.h"
#include "floe/render/Renderer.h"
#include "floe/render/SpriteFrame.h"

namespace floe {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
 public:
  // Nothing to draw until a picture is set.
  static Scale9Sprite* create();
  // Null (and a log line) when the picture cannot be loaded.
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
  // `rect`: the part of the file to use, in its pixels (origin top-left).
  static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame,
                                             const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                 const Rect& capInsets = Rect::ZERO);

  Scale9Sprite();
  ~Scale9Sprite() override;
  bool init() override;
  bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
  bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
  bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);

  // Each keeps the content size and the cap insets, and returns false (changing nothing) when
  // the picture cannot be found.
  bool setSpriteFrame(SpriteFrame* frame);
  bool setSpriteFrame(const std::string& name);
  bool setTexture(const std::string& file);

  void setCapInsets(const Rect& capInsets);
  // The insets in use (a third of each side when none were given).
  Rect getCapInsets() const;
  void setInsetLeft(float v);
  void setInsetTop(float v);
  void setInsetRight(float v);
  void setInsetBottom(float v);
  float getInsetLeft() const;
  float getInsetTop() const;
  float getInsetRight() const;
  float getInsetBottom() const;

  void setContentSize(const Size& size) override;
  void setPreferredSize(const Size& size) { setContentSize(size); }
  const Size& getPreferredSize() const { return contentSize_; }
  // The picture's original (untrimmed) size.
  const Size& getOriginalSize() const { return originalSize_; }
  SpriteFrame* getSpriteFrame() const { return frame_; }

  void setBlendFunc(BlendMode mode) {
    if (!(blend_ == mode)) SceneChanges::mark();
    blend_ = mode;
  }
  BlendMode getBlendFunc() const { return blend_; }

  void draw(Renderer* renderer, const AffineTransform& transform) override;

  const char* getTypeName() const override { return "Scale9Sprite"; }
  // The sprite-frame name, else the texture's file path.
  std::string getResourceName() const override;

 private:
  struct Insets {
    float left, top, right, bottom;
  };
  void adoptFrame(SpriteFrame* frame, const std::string& name);
  // Insets in original pixels, each side's pair fitting in the picture.
  Insets resolvedInsets() const;
  void setInsets(const Insets& insets);
  void updateGeometry();

  RefPtr<SpriteFrame> frame_;
  std::string frameName_;
  Size originalSize_;
  Rect capInsets_;  // as given; zero means a third of each side
  BlendMode blend_ = BlendMode::Alpha;
  bool dirty_ = true;

  // Node-space quads with their texture coordinates, four vertices each.
  static constexpr int kMaxQuads = 9;
  Vec2 pos_[kMaxQuads * 4];
  float u_[kMaxQuads * 4] = {};
  float v_[kMaxQuads * 4] = {};
  int quadCount_ = 0;
};

}  // namespace floe
