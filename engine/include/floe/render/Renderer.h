#pragma once
// The drawing interface every node draws through. Coordinates are in design units after the
// node's world transform; the implementation maps the visible design area onto its target.
#include <cstddef>
#include <cstdint>

#include "floe/base/AffineTransform.h"
#include "floe/base/Color.h"
#include "floe/base/Geometry.h"

namespace floe {

class Image;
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

class Renderer {
 public:
  virtual ~Renderer() = default;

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

  // Target size in pixels; 0 for a renderer that draws through another.
  virtual int getTargetWidth() const { return 0; }
  virtual int getTargetHeight() const { return 0; }
  // Design units to target pixels (origin top-left, y down), set by whoever drives the frame
  // (the Director from its resolution policy, a render texture one unit a pixel).
  virtual void setViewTransform(const AffineTransform& designToPixel) { (void)designToPixel; }
  virtual AffineTransform getViewTransform() const { return AffineTransform::identity(); }
  // The part of the target the Director's frame is drawn into (target pixels, origin
  // top-left); the rest stays black (a window's letterbox or pillarbox bars). An empty
  // rectangle, the default, is the whole target.
  void setViewport(const Rect& pixels) { viewport_ = pixels; }
  Rect getViewport() const {
    if (hasViewport()) return viewport_;
    return Rect(0.f, 0.f, float(getTargetWidth()), float(getTargetHeight()));
  }
  bool hasViewport() const { return viewport_.size.width > 0.f && viewport_.size.height > 0.f; }

  // The target's pixels (premultiplied RGBA) owned by the caller, or null when this renderer
  // cannot read them back.
  virtual Image* newImage() { return nullptr; }

  // A texture is going away (or its pixels changed): drop what was uploaded for it. `handle`
  // is what this renderer stored on the texture.
  virtual void releaseTextureHandle(Texture2D* texture, void* handle) = 0;

  const RenderStats& getStats() const { return stats_; }
  void resetStats() { stats_ = {}; }

 protected:
  RenderStats stats_;
  Rect viewport_;
};

}  // namespace floe
