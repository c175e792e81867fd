#pragma once
// The drawing interface every node draws through. Coordinates are in design units after the
// node's world transform; the implementation maps the visible design area onto its target.
#include <cstddef>
#include <cstdint>

#include "floe/base/AffineTransform.h"
#include "floe/base/Color.h"
#include "floe/base/Geometry.h"

namespace floe {

class Texture2D;

struct Vertex {
  float x = 0.f, y = 0.f;  // design units, world space
  Color4B color;           // tint × opacity (straight alpha)
  float u = 0.f, v = 0.f;  // texture coordinates in [0, 1]
};

enum class BlendMode { Alpha, Additive, None };

struct RenderStats {
  size_t drawCalls = 0;
  size_t triangles = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual void beginFrame(const Color4B& clearColor) = 0;
  virtual void endFrame() = 0;

  // Draws indexed triangles; `texture` may be null for plain coloured geometry.
  virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                             const int* indices, size_t indexCount,
                             BlendMode mode = BlendMode::Alpha) = 0;

  // A solid rectangle (local coordinates) under a transform.
  void drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color);

  const RenderStats& getStats() const { return stats_; }
  void resetStats() { stats_ = {}; }

 protected:
  RenderStats stats_;
};

}  // namespace floe
