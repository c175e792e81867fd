#pragma once
// Draws nodes into an off-screen picture of a given pixel size and saves it as PNG.
// Mapping: one design unit is one pixel, origin at the picture's bottom-left corner, y up; a
// node drawn is placed by its own transform (position, anchor, scale, rotation), not by its
// parent's. Main thread only; file writing runs on a worker thread.
#include <functional>
#include <memory>
#include <string>

#include "floe/base/AffineTransform.h"
#include "floe/base/Color.h"
#include "floe/base/Ref.h"

namespace floe {

class Image;
class Node;
class SoftwareRenderer;

class RenderTexture : public Ref {
 public:
  // Called on the main thread once the file is complete (ok) or could not be written.
  using SaveCallback = std::function<void(bool ok, const std::string& fullPath)>;

  // Null (and a log line) for an empty or oversized picture.
  static RenderTexture* create(int width, int height);
  RenderTexture();
  ~RenderTexture() override;
  bool init(int width, int height);

  int getPixelWidth() const { return width_; }
  int getPixelHeight() const { return height_; }

  // Clears to `clearColor` and draws the node with its children.
  void render(Node* node, const Color4B& clearColor = Color4B::TRANSPARENT);
  // Several nodes into one picture: begin, visit each, end.
  void begin(const Color4B& clearColor = Color4B::TRANSPARENT);
  void visit(Node* node, const AffineTransform& parentTransform = AffineTransform::identity());
  void end();

  // The picture, owned by the caller (reference count 1); null on failure. Its pixels are
  // premultiplied (hasPremultipliedAlpha() is true); Image::saveToFile writes straight alpha.
  Image* newImage();
  // Writes the picture as PNG with alpha on a worker thread. Relative paths go under the
  // writable path. Returns false (callback not run) when there is no picture to save.
  bool saveToFile(const std::string& path, SaveCallback callback = nullptr);

  SoftwareRenderer* getRenderer() const { return renderer_.get(); }

  // Writes `image` (retained until done) as PNG on the shared file-writing worker and calls
  // back on the main thread.
  static void saveImageAsync(Image* image, const std::string& path, SaveCallback callback);
  // Blocks until every queued write has finished (tests, shutdown).
  static void waitForPendingWrites();

 private:
  std::unique_ptr<SoftwareRenderer> renderer_;
  int width_ = 0;
  int height_ = 0;
  bool drawing_ = false;
};

}  // namespace floe
