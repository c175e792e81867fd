#include "floe/render/VertexBatcher.h"

#include "floe/base/Log.h"
#include "floe/render/Texture2D.h"

namespace floe {

VertexBatcher::VertexBatcher(DrawFunction draw) : draw_(std::move(draw)) {
  // Room for a busy frame's batches from the start, so they do not grow during play.
  vertices_.reserve(2048);
  indices_.reserve(3072);
  callVertices_.reserve(256);
  callIndices_.reserve(384);
}

bool VertexBatcher::transform(const Vertex* vertices, size_t vertexCount, const int* indices,
                              size_t indexCount, bool textured) {
  callVertices_.clear();
  callIndices_.clear();
  if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return false;
  const size_t triIndices = indexCount - indexCount % 3;
  for (size_t i = 0; i < triIndices; ++i) {
    if (indices[i] < 0 || size_t(indices[i]) >= vertexCount) {
      if (!loggedBadIndex_) {
        log("Renderer: index %d out of %zu vertices; geometry dropped", indices[i], vertexCount);
        loggedBadIndex_ = true;
      }
      return false;
    }
  }
  const AffineTransform& v = view_;
  callIndices_.assign(indices, indices + triIndices);
  for (size_t i = 0; i < vertexCount; ++i) {
    const Vertex& in = vertices[i];
    BatchVertex out;
    out.x = v.a * in.x + v.c * in.y + v.tx;
    out.y = v.b * in.x + v.d * in.y + v.ty;
    out.color = in.color;
    out.u = textured ? in.u : 0.5f;
    out.v = textured ? in.v : 0.5f;
    callVertices_.push_back(out);
  }
  return true;
}

void VertexBatcher::append(Texture2D* texture, void* handle, BlendMode mode,
                           const BatchVertex* vertices, size_t vertexCount, const int* indices,
                           size_t indexCount) {
  if (handle != handle_ || mode != mode_ || texture != texture_) {
    flush();
    texture_ = texture;
    handle_ = handle;
    mode_ = mode;
  }
  const int base = int(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
}

bool VertexBatcher::flush() {
  if (indices_.empty()) return false;
  Batch b;
  b.texture = texture_;
  b.handle = handle_;
  b.mode = mode_;
  b.vertices = vertices_.data();
  b.vertexCount = vertices_.size();
  b.indices = indices_.data();
  b.indexCount = indices_.size();
  draw_(b);
  vertices_.clear();
  indices_.clear();
  return true;
}

void VertexBatcher::clear() {
  vertices_.clear();
  indices_.clear();
  texture_ = nullptr;
  handle_ = nullptr;
  mode_ = BlendMode::Alpha;
}

BlendMode VertexBatcher::effectiveMode(BlendMode mode, const Texture2D* texture,
                                       const Vertex* vertices, size_t vertexCount) {
  if (mode != BlendMode::Alpha || !texture || !texture->isOpaque()) return mode;
  for (size_t i = 0; i < vertexCount; ++i)
    if (vertices[i].color.a != 255) return mode;
  return BlendMode::None;
}

}  // namespace floe
