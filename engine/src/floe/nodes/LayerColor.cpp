/*
 * Fills a rectangle with one colour. The create functions hand out an autoreleased object or null,
 * and each init path ends in the three-argument initWithColor, which stores colour, opacity and
 * size. Later size changes go through setContentSize, and draw reads the size afresh, so there is
 * no cached geometry to refresh.
 */
#include "floe/nodes/LayerColor.h"

#include "floe/core/Director.h"

namespace floe {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
  auto* l = new (std::nothrow) LayerColor();
  if (l && l->initWithColor(color)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* l = new (std::nothrow) LayerColor();
  if (l && l->initWithColor(color, width, height)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  const Size s = Director::getInstance()->getVisibleSize();
  const bool ok = initWithColor(color, s.width, s.height);
  // Must follow the call above, which resets fillOrigin_ to zero; set earlier, the visible origin
  // would be lost.
  fillOrigin_ = Director::getInstance()->getVisibleOrigin();
  return ok;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  Layer::init();
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  setContentSize(Size(width, height));
  fillOrigin_ = Vec2::ZERO;
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, contentSize_.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(contentSize_.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) {
  setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
  if (contentSize_.width <= 0.f || contentSize_.height <= 0.f) return;
  // Zero opacity skips the draw except under BlendMode::None, where the rectangle still goes to
  // the renderer.
  if (displayedOpacity_ == 0 && blend_ != BlendMode::None) return;
  renderer->drawSolidRect(transform, Rect(fillOrigin_, contentSize_),
                          Color4B(displayedColor_, displayedOpacity_), blend_);
}

}  // namespace floe
