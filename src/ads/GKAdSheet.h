#pragma once
// The picture sheet both in-house ad layers draw from. Its frames stay in the caches while any
// ad layer shows them; the last layer to go takes them out again.
#include <functional>

#include "floe/base/WeakRef.h"

namespace floe {
class Node;
class Texture2D;
}  // namespace floe

class GKAdSheet {
 public:
  static constexpr const char* kName = "UniverImage/ADLayer/ADLayerImage";

  // Loads the sheet's picture asynchronously; `done` runs on the main thread with it (null when
  // it cannot be read) while the layer `alive` points at exists. A picture that arrives for a layer
  // already gone is not kept in the cache unless another ad layer holds the sheet.
  static void load(const floe::WeakRef<floe::Node>& alive,
                   std::function<void(floe::Texture2D*)> done);
  // Adds the sheet's frames from its picture and counts the caller as a holder; false (and
  // nothing counted) when the picture or the frame list is unusable.
  static bool hold(floe::Texture2D* texture);
  // One holder fewer; the last one removes the frames and the picture from the caches.
  static void drop();
  // Layers holding the sheet now.
  static int holders() { return _holders; }

 private:
  static int _holders;
};
