#pragma once
// A sized container widget: its children are placed by whoever adds them (the rows of a list
// are layouts). Optional solid background colour; optional clipping of the children to its
// box (drawn through a ClipRenderer; a clipped-away part of a child also takes no touches).
// Anchor bottom-left; touches off by default.
#include <memory>

#include "floe/core/SceneChanges.h"
#include "floe/ui/Widget.h"

namespace floe {
namespace ui {

class ClipRenderer;

class Layout : public Widget {
 public:
  enum class BackGroundColorType { NONE, SOLID };

  static Layout* create();
  Layout();
  ~Layout() override;
  bool init() override;

  virtual void setClippingEnabled(bool enabled) {
    if (!(clippingEnabled_ == enabled)) SceneChanges::mark();
    clippingEnabled_ = enabled;
  }
  bool isClippingEnabled() const { return clippingEnabled_; }
  bool isClippingChildren() const override { return clippingEnabled_; }

  void setBackGroundColorType(BackGroundColorType type) {
    if (!(backGroundColorType_ == type)) SceneChanges::mark();
    backGroundColorType_ = type;
  }
  BackGroundColorType getBackGroundColorType() const { return backGroundColorType_; }
  // Also switches the background on (SOLID) when it was NONE.
  void setBackGroundColor(const Color3B& color);
  const Color3B& getBackGroundColor() const { return backGroundColor_; }
  void setBackGroundColorOpacity(uint8_t opacity) {
    if (!(backGroundColorOpacity_ == opacity)) SceneChanges::mark();
    backGroundColorOpacity_ = opacity;
  }
  uint8_t getBackGroundColorOpacity() const { return backGroundColorOpacity_; }

  void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
  void draw(Renderer* renderer, const AffineTransform& transform) override;
  const char* getTypeName() const override { return "Layout"; }

 protected:
  // The renderer clipped to this layout's box (world rectangle `worldBox`), or null when
  // nothing of the box is visible under `renderer`.
  Renderer* clipRendererFor(Renderer* renderer, const Rect& worldBox);

  bool clippingEnabled_ = false;
  BackGroundColorType backGroundColorType_ = BackGroundColorType::NONE;
  Color3B backGroundColor_{255, 255, 255};
  uint8_t backGroundColorOpacity_ = 255;
  std::unique_ptr<ClipRenderer> clipper_;
};

}  // namespace ui
}  // namespace floe
