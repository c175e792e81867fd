#include "floe/ui/ClipRenderer.h"

#include <algorithm>
#include <cmath>

namespace floe {
namespace ui {
namespace {

uint8_t mix(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::lround(a + (float(b) - float(a)) * t));
}

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
  Vertex v;
  v.x = a.x + (b.x - a.x) * t;
  v.y = a.y + (b.y - a.y) * t;
  v.u = a.u + (b.u - a.u) * t;
  v.v = a.v + (b.v - a.v) * t;
  v.color = Color4B(mix(a.color.r, b.color.r, t), mix(a.color.g, b.color.g, t),
                    mix(a.color.b, b.color.b, t), mix(a.color.a, b.color.a, t));
  return v;
}

// One Sutherland–Hodgman pass: keeps the part of `in` where side(v) >= 0.
template <typename Side>
void clipPass(const std::vector<Vertex>& in, std::vector<Vertex>& out, Side side) {
  out.clear();
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const Vertex& a = in[i];
    const Vertex& b = in[(i + 1) % n];
    const float sa = side(a), sb = side(b);
    if (sa >= 0.f) out.push_back(a);
    if ((sa >= 0.f) != (sb >= 0.f)) out.push_back(lerp(a, b, sa / (sa - sb)));
  }
}

}  // namespace

void ClipRenderer::beginFrame(const Color4B& clearColor) {
  if (target_) target_->beginFrame(clearColor);
}

void ClipRenderer::endFrame() {
  if (target_) target_->endFrame();
}

void ClipRenderer::releaseTextureHandle(Texture2D* texture, void* handle) {
  if (target_) target_->releaseTextureHandle(texture, handle);
}

bool ClipRenderer::nest(Renderer* renderer, const Rect& rect, Renderer*& target, Rect& clip) {
  target = renderer;
  clip = rect;
  if (auto* outer = dynamic_cast<ClipRenderer*>(renderer)) {
    target = outer->target_;
    const Rect& o = outer->clip_;
    const float x0 = std::max(o.getMinX(), rect.getMinX());
    const float y0 = std::max(o.getMinY(), rect.getMinY());
    const float x1 = std::min(o.getMaxX(), rect.getMaxX());
    const float y1 = std::min(o.getMaxY(), rect.getMaxY());
    clip = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
  }
  return target && clip.size.width > 0.f && clip.size.height > 0.f;
}

void ClipRenderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                                 const int* indices, size_t indexCount, BlendMode mode) {
  if (!target_ || !vertices || !indices || vertexCount == 0) return;
  const float x0 = clip_.getMinX(), x1 = clip_.getMaxX();
  const float y0 = clip_.getMinY(), y1 = clip_.getMaxY();

  // Whole call inside: nothing to cut.
  float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
  for (size_t i = 1; i < vertexCount; ++i) {
    minX = std::min(minX, vertices[i].x);
    maxX = std::max(maxX, vertices[i].x);
    minY = std::min(minY, vertices[i].y);
    maxY = std::max(maxY, vertices[i].y);
  }
  if (minX >= x0 && maxX <= x1 && minY >= y0 && maxY <= y1) {
    target_->drawTriangles(texture, vertices, vertexCount, indices, indexCount, mode);
    return;
  }
  if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) return;

  outVertices_.clear();
  outIndices_.clear();
  for (size_t t = 0; t + 2 < indexCount; t += 3) {
    const int ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
    if (ia < 0 || ib < 0 || ic < 0 || size_t(ia) >= vertexCount || size_t(ib) >= vertexCount ||
        size_t(ic) >= vertexCount)
      continue;
    const Vertex& a = vertices[ia];
    const Vertex& b = vertices[ib];
    const Vertex& c = vertices[ic];
    const float tMinX = std::min({a.x, b.x, c.x}), tMaxX = std::max({a.x, b.x, c.x});
    const float tMinY = std::min({a.y, b.y, c.y}), tMaxY = std::max({a.y, b.y, c.y});
    if (tMaxX <= x0 || tMinX >= x1 || tMaxY <= y0 || tMinY >= y1) continue;
    const int base = static_cast<int>(outVertices_.size());
    if (tMinX >= x0 && tMaxX <= x1 && tMinY >= y0 && tMaxY <= y1) {
      outVertices_.push_back(a);
      outVertices_.push_back(b);
      outVertices_.push_back(c);
      outIndices_.insert(outIndices_.end(), {base, base + 1, base + 2});
      continue;
    }
    polyA_.assign({a, b, c});
    clipPass(polyA_, polyB_, [x0](const Vertex& v) { return v.x - x0; });
    clipPass(polyB_, polyA_, [x1](const Vertex& v) { return x1 - v.x; });
    clipPass(polyA_, polyB_, [y0](const Vertex& v) { return v.y - y0; });
    clipPass(polyB_, polyA_, [y1](const Vertex& v) { return y1 - v.y; });
    if (polyA_.size() < 3) continue;
    outVertices_.insert(outVertices_.end(), polyA_.begin(), polyA_.end());
    for (size_t k = 1; k + 1 < polyA_.size(); ++k)
      outIndices_.insert(outIndices_.end(), {base, base + int(k), base + int(k) + 1});
  }
  if (!outIndices_.empty())
    target_->drawTriangles(texture, outVertices_.data(), outVertices_.size(), outIndices_.data(),
                           outIndices_.size(), mode);
}

}  // namespace ui
}  // namespace floe
