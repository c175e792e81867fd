#pragma once
// What every drawing back end shares: a node's triangles taken from design units to target
// pixels through the view transform, checked, and collected into batches while texture,
// uploaded handle and blend mode stay the same. A batch is handed to the back end's draw
// function when the key changes or on flush(). The buffers are kept from frame to frame, so a
// frame of the usual size allocates nothing. Main thread only.
#include <cstddef>
#include <functional>
#include <vector>

#include "floe/render/Renderer.h"

namespace floe {

class Texture2D;

// A corner in target pixels (origin top-left, y down).
struct BatchVertex {
  float x = 0.f, y = 0.f;
  Color4B color;           // tint × opacity (straight alpha)
  float u = 0.f, v = 0.f;  // texture coordinates in [0, 1]
};

struct Batch {
  Texture2D* texture = nullptr;  // null for plain coloured geometry
  void* handle = nullptr;        // what the back end uploaded for it
  BlendMode mode = BlendMode::Alpha;
  const BatchVertex* vertices = nullptr;
  size_t vertexCount = 0;
  const int* indices = nullptr;
  size_t indexCount = 0;
};

class VertexBatcher {
 public:
  using DrawFunction = std::function<void(const Batch&)>;
  explicit VertexBatcher(DrawFunction draw);

  void setViewTransform(const AffineTransform& designToPixel) { view_ = designToPixel; }
  const AffineTransform& getViewTransform() const { return view_; }

  // One call's geometry in target pixels (whole triangles only) into callVertices() and
  // callIndices(). False, with one log line per batcher, when an index lies outside the
  // vertices; nothing is then drawn. Untextured corners sample the middle of a texel.
  bool transform(const Vertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                 bool textured);
  std::vector<BatchVertex>& callVertices() { return callVertices_; }
  std::vector<int>& callIndices() { return callIndices_; }

  // Adds triangles to the batch; a different texture, handle or mode draws the batch so far.
  void append(Texture2D* texture, void* handle, BlendMode mode, const BatchVertex* vertices,
              size_t vertexCount, const int* indices, size_t indexCount);
  // Draws what was collected (nothing when empty). Returns whether a batch was drawn.
  bool flush();
  // Forgets the batch without drawing it (a new frame).
  void clear();

  Texture2D* batchTexture() const { return texture_; }

  // Alpha becomes None for an opaque picture drawn unfaded: nothing to blend.
  static BlendMode effectiveMode(BlendMode mode, const Texture2D* texture, const Vertex* vertices,
                                 size_t vertexCount);

 private:
  DrawFunction draw_;
  AffineTransform view_;
  std::vector<BatchVertex> vertices_;
  std::vector<int> indices_;
  Texture2D* texture_ = nullptr;
  void* handle_ = nullptr;
  BlendMode mode_ = BlendMode::Alpha;
  std::vector<BatchVertex> callVertices_;
  std::vector<int> callIndices_;
  bool loggedBadIndex_ = false;
};

}  // namespace floe
