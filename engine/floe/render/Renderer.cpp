/*
 * Builds a rectangle from two triangles sharing the diagonal between corners 0 and 2, drawn
 * untextured through the virtual drawTriangles. Corners are transformed singly, so rotation and
 * skew carry through.
 */
#include "floe/render/Renderer.h"

namespace floe {

void Renderer::drawSolidRect(const AffineTransform& t, const Rect& r, const Color4B& color) {
  Vertex v[4];
  const Vec2 corners[4] = {{r.getMinX(), r.getMinY()},
                           {r.getMaxX(), r.getMinY()},
                           {r.getMaxX(), r.getMaxY()},
                           {r.getMinX(), r.getMaxY()}};
  for (int i = 0; i < 4; ++i) {
    Vec2 p = t.apply(corners[i]);
    v[i].x = p.x;
    v[i].y = p.y;
    v[i].color = color;
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(nullptr, v, 4, idx, 6, BlendMode::Alpha);
}

}  // namespace floe
