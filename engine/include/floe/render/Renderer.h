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
  float u = 0.f, v = 0.f;  // texture coordinates in [0, 1], v = 0 at the top row
};

// Alpha: source over. Additive: source × source alpha added (glows, sparks). None: replaces.
enum class BlendMode { Alpha, Additive, None };

struct RenderStats {
  size_t drawCalls = 0;       // batches handed to the backend
  size_t triangles = 0;
  size_t textureUploads = 0;  // textures sent to the backend this frame
};

// Where design space lies on the target, as the Director's resolution policy puts it: the
// frame the design area is fitted into (taken to be the target's size), the design size shown,
// the scale and the visible origin. The Director hands it to its renderer; a renderer never
// asks the Director.
struct DesignView {
  Size frame;
  Size win;
  float scaleX = 1.f, scaleY = 1.f;
  Vec2 visibleOrigin;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  void setDesignView(const DesignView& view) { designView_ = view; }
  const DesignView& getDesignView() const { return designView_; }

  virtual void beginFrame(const Color4B& clearColor) = 0;
  virtual void endFrame() = 0;

  // Draws indexed triangles; `texture` may be null for plain coloured geometry. Consecutive
  // calls with the same texture and blend mode may be merged into one draw call.
  virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                             const int* indices, size_t indexCount,
                             BlendMode mode = BlendMode::Alpha) = 0;

  // A solid rectangle (local coordinates) under a transform.
  void drawSolidRect(const AffineTransform& transform, const Rect& rect, const Color4B& color,
                     BlendMode mode = BlendMode::Alpha);
  // A textured quad: `texRect` in texture pixels (origin top-left) drawn over `rect` (local
  // coordinates) under a transform.
  void drawTexturedRect(Texture2D* texture, const AffineTransform& transform, const Rect& rect,
                        const Rect& texRect, const Color4B& color,
                        BlendMode mode = BlendMode::Alpha);

  // A texture is going away (or its pixels changed): drop what was uploaded for it. `handle`
  // is what this renderer stored on the texture.
  virtual void releaseTextureHandle(Texture2D* texture, void* handle) = 0;

  const RenderStats& getStats() const { return stats_; }
  void resetStats() { stats_ = {}; }

 protected:
  RenderStats stats_;
  DesignView designView_;
};

}  // namespace floe
