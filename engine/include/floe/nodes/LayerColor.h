#pragma once
// A solid rectangle of colour: RGB from setColor, alpha from setOpacity (cascading as any
// node's opacity). Its position is its bottom-left corner.
#include "floe/core/Layer.h"
#include "floe/core/SceneChanges.h"
#include "floe/render/Renderer.h"

namespace floe {

class LayerColor : public Layer {
 public:
  // Transparent black, the visible size.
  static LayerColor* create();
  // Fills the screen: the visible size, reaching from the visible origin (below the design's
  // origin on a tall frame with FIT_DESIGN) while the layer stands at its parent's origin.
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);

  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);

  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);

  void setBlendFunc(BlendMode mode) {
    if (mode != blend_) SceneChanges::mark();
    blend_ = mode;
  }
  BlendMode getBlendFunc() const { return blend_; }

  void draw(Renderer* renderer, const AffineTransform& transform) override;
  const char* getTypeName() const override { return "LayerColor"; }

 private:
  BlendMode blend_ = BlendMode::Alpha;
  Vec2 fillOrigin_;  // where the colour starts, node space
};

}  // namespace floe
