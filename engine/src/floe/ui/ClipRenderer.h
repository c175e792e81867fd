#pragma once
// Draws through another renderer, keeping only what falls inside an axis-aligned rectangle of
// design (world) space. Triangles are cut exactly at the rectangle's edges (texture
// coordinates and colours interpolated), so a clipped picture looks as if seen through a
// window; needs nothing from the backend. Layouts and scroll views use it to clip their
// children. The working buffers are kept between frames.
#include <vector>

#include "floe/render/Renderer.h"

namespace floe {
namespace ui {

class ClipRenderer : public Renderer {
 public:
  ClipRenderer() = default;

  // Draws into `target` (never another ClipRenderer: nest by intersecting the rectangles).
  void setTarget(Renderer* target, const Rect& clip) {
    target_ = target;
    clip_ = clip;
  }
  Renderer* getTarget() const { return target_; }
  const Rect& getClipRect() const { return clip_; }

  void beginFrame(const Color4B& clearColor) override;
  void endFrame() override;
  void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                     const int* indices, size_t indexCount, BlendMode mode) override;
  void releaseTextureHandle(Texture2D* texture, void* handle) override;

  // The clip rectangle for a child clipping to `rect` under `renderer`: the intersection with
  // the clip already in force, and the renderer to draw into. False when nothing is visible.
  static bool nest(Renderer* renderer, const Rect& rect, Renderer*& target, Rect& clip);

 private:
  Renderer* target_ = nullptr;
  Rect clip_;
  std::vector<Vertex> outVertices_;
  std::vector<int> outIndices_;
  std::vector<Vertex> polyA_, polyB_;
};

}  // namespace ui
}  // namespace floe
