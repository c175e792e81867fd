/*
 * Builds solid and textured rectangles as four vertices and two triangles, and hands both to
 * drawTriangles, which is the one step left to the concrete renderer.
 */
#include "floe/render/Renderer.h"

#include "floe/render/Texture2D.h"

namespace floe {
namespace {
// Corners run bottom-left, bottom-right, top-right, top-left, so the two triangles share the
// diagonal from 0 to 2.
const int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
}

void Renderer::drawSolidRect(const AffineTransform& t, const Rect& r, const Color4B& color,
                             BlendMode mode) {
  Vertex v[4];
  const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                           {r.getMaxX(), r.getMinY()},
                           {r.getMaxX(), r.getMaxY()},
                           {r.getMinX(), r.getMaxY()}};
  for (int i = 0; i < 4; ++i) {
    // Each corner is transformed on its own, so a rotated or skewed rectangle keeps its true
    // shape.
    Vec2 p = t.apply(corners[i]);
    v[i].x = p.x;
    v[i].y = p.y;
    v[i].color = color;
  }
  drawTriangles(nullptr, v, 4, kQuadIndices, 6, mode);
}

void Renderer::drawTexturedRect(Texture2D* texture, const AffineTransform& t, const Rect& r,
                                const Rect& texRect, const Color4B& color, BlendMode mode) {
  // Besides skipping a missing texture, this keeps the divisions below away from zero.
  if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
  const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
  // Texture pixels become fractions: in a 256 pixel wide texture, a rectangle from x 64 to 96
  // gives u0 = 0.25 and u1 = 0.375.
  const float u0 = texRect.getMinX() / tw, u1 = texRect.getMaxX() / tw;
  const float v0 = texRect.getMinY() / th, v1 = texRect.getMaxY() / th;
  Vertex v[4];
  const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                           {r.getMaxX(), r.getMinY()},
                           {r.getMaxX(), r.getMaxY()},
                           {r.getMinX(), r.getMaxY()}};
  // Bottom of the quad shows the bottom rows of the texture rectangle.
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v1, v1, v0, v0};
  for (int i = 0; i < 4; ++i) {
    Vec2 p = t.apply(corners[i]);
    v[i].x = p.x;
    v[i].y = p.y;
    v[i].color = color;
    v[i].u = us[i];
    v[i].v = vs[i];
  }
  drawTriangles(texture, v, 4, kQuadIndices, 6, mode);
}

}  // namespace floe
