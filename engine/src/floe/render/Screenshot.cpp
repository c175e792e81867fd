/*
 * Takes a picture of the running scene by pointing the Director at an offscreen software renderer
 * for one extra drawScene, then putting the previous renderer back. The target is reused until the
 * frame size changes or it is released; files are written through RenderTexture's queue.
 */
#include "floe/render/Screenshot.h"

#include <cmath>
#include <memory>

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/SoftwareRenderer.h"

namespace floe {
namespace {
// Kept between captures so textures are not uploaded again for every picture.
std::unique_ptr<SoftwareRenderer>& cachedTarget() {
  static auto* target = new std::unique_ptr<SoftwareRenderer>();
  return *target;
}
}  // namespace

Image* Screenshot::newImage() {
  Director* d = Director::getInstance();
  if (!d->getRunningScene()) {
    log("Screenshot: no running scene");
    return nullptr;
  }
  const int w = int(std::lround(d->getFrameSize().width));
  const int h = int(std::lround(d->getFrameSize().height));
  std::unique_ptr<SoftwareRenderer>& target = cachedTarget();
  if (!target || target->getTargetWidth() != w || target->getTargetHeight() != h) {
    // The old target is freed before the new one is made, so the two never take up memory
    // together. If creation fails the cache stays empty and the next capture tries again.
    target.reset();
    target = SoftwareRenderer::createOffscreen(w, h);
    if (!target) return nullptr;
  }
  Renderer* previous = d->getRenderer();
  // The Director's own pass, so the picture is what the frame shows.
  d->setRenderer(target.get());
  d->drawScene();
  d->setRenderer(previous);
  return target->newImage();
}

bool Screenshot::captureScreen(const std::string& path, Callback callback) {
  Image* image = newImage();
  if (!image) return false;
  RenderTexture::saveImageAsync(image, path, std::move(callback));
  // saveImageAsync holds its own reference, so this one can go before the file is written.
  image->release();
  return true;
}

// The static holder is never destroyed, so this is what frees the target; the next capture makes a
// new one.
void Screenshot::releaseCachedTarget() { cachedTarget().reset(); }

}  // namespace floe
