#pragma once
// Pictures of the running scene as the Director draws it (transition cover included), at the
// Director's frame size, drawn off-screen whatever the window renderer is. Main thread only.
#include <functional>
#include <string>

namespace floe {

class Image;

class Screenshot {
 public:
  using Callback = std::function<void(bool ok, const std::string& fullPath)>;

  // Owned by the caller (reference count 1); null when there is no running scene.
  static Image* newImage();
  // PNG with alpha written on a worker thread; the callback runs on the main thread after the
  // file is complete. Returns false (callback not run) when there is nothing to capture.
  static bool captureScreen(const std::string& path, Callback callback);
  // Frees the off-screen target kept between captures.
  static void releaseCachedTarget();
};

}  // namespace floe
