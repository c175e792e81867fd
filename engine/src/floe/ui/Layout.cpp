/*
 * Draws a widget with an optional solid background and can clip its subtree to its own box. When
 * clipping is on, visit() works out the box in world space and sends the whole subtree through a
 * ClipRenderer, otherwise straight to the given renderer. draw() fills only the background.
 */
#include "floe/ui/Layout.h"
#include "floe/core/SceneChanges.h"

#include "floe/ui/ClipRenderer.h"

namespace floe {
namespace ui {

Layout* Layout::create() { return createAutoreleased<Layout>(); }

Layout::Layout() = default;
Layout::~Layout() = default;

bool Layout::init() {
  if (!Widget::init()) return false;
  setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
  SceneChanges::mark();
  backGroundColor_ = color;
  if (backGroundColorType_ == BackGroundColorType::NONE)
    backGroundColorType_ = BackGroundColorType::SOLID;
}

Renderer* Layout::clipRendererFor(Renderer* renderer, const Rect& worldBox) {
  Renderer* target = nullptr;
  Rect clip;
  // When nest() fails the null result makes visit() skip the subtree. The one ClipRenderer is made
  // on first need and retargeted on later calls.
  if (!ClipRenderer::nest(renderer, worldBox, target, clip)) return nullptr;
  if (!clipper_) clipper_ = std::make_unique<ClipRenderer>();
  clipper_->setTarget(target, clip);
  return clipper_.get();
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform) {
  if (!visible_) return;
  if (!clippingEnabled_ || !renderer) {
    Node::visit(renderer, parentTransform);
    return;
  }
  const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  Renderer* clipped =
      clipRendererFor(renderer, world.apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height)));
  if (clipped) Node::visit(clipped, parentTransform);
}

void Layout::draw(Renderer* renderer, const AffineTransform& transform) {
  if (backGroundColorType_ == BackGroundColorType::NONE || !renderer) return;
  // Both opacities multiply: 128 and 128 give 16384 / 255, cut to 64.
  const uint8_t alpha = static_cast<uint8_t>(backGroundColorOpacity_ * getDisplayedOpacity() / 255);
  if (alpha == 0) return;
  renderer->drawSolidRect(transform, Rect(0.f, 0.f, contentSize_.width, contentSize_.height),
                          Color4B(backGroundColor_, alpha));
}

}  // namespace ui
}  // namespace floe
