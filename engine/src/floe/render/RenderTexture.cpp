/*
 * Draws nodes into an offscreen software renderer and turns the result into an Image or a file. A
 * frame runs from begin through visit to end, and drawing_ records whether one is open. Saving
 * takes the picture on the calling thread, writes it on one shared worker queue, then goes back
 * through the scheduler to release the image and run the callback.
 */
#include "floe/render/RenderTexture.h"

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Node.h"
#include "floe/core/Scheduler.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/render/WorkerQueue.h"

namespace floe {
namespace {
WorkerQueue& fileWriter() {
  // Never destroyed: writes queued at exit must not touch a dead queue.
  static WorkerQueue* queue = new WorkerQueue("floe-filewrite");
  return *queue;
}

// An absolute path is kept; "shot.png" is appended to the writable path as it stands, with no
// separator added.
std::string fullWritePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return FileUtils::getInstance()->getWritablePath() + path;
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
  auto* rt = new (std::nothrow) RenderTexture();
  if (rt && rt->init(width, height)) {
    rt->autorelease();
    return rt;
  }
  delete rt;
  return nullptr;
}

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

bool RenderTexture::init(int width, int height) {
  renderer_ = SoftwareRenderer::createOffscreen(width, height);
  if (!renderer_) {
    log("RenderTexture: cannot make a %d x %d target", width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  // y up from the bottom-left corner, one unit per pixel.
  renderer_->setViewTransform(AffineTransform{1.f, 0.f, 0.f, -1.f, 0.f, float(height)});
  // One empty frame, so the target has been through a begin and end before newImage can be asked
  // for a picture.
  begin();
  end();
  return true;
}

void RenderTexture::render(Node* node, const Color4B& clearColor) {
  begin(clearColor);
  visit(node);
  end();
}

void RenderTexture::begin(const Color4B& clearColor) {
  renderer_->resetStats();
  renderer_->beginFrame(clearColor);
  drawing_ = true;
}

void RenderTexture::visit(Node* node, const AffineTransform& parentTransform) {
  if (!node) return;
  // Opens a frame with the default clear colour if none is open, so several visits between begin
  // and end add to one picture.
  if (!drawing_) begin();
  node->visit(renderer_.get(), parentTransform);
}

void RenderTexture::end() {
  renderer_->endFrame();
  drawing_ = false;
}

Image* RenderTexture::newImage() {
  if (drawing_) end();
  return renderer_->newImage();
}

// False means no image could be made, and the callback is then never called. True means only that
// the write was queued; its outcome reaches the callback.
bool RenderTexture::saveToFile(const std::string& path, SaveCallback callback) {
  Image* image = newImage();
  if (!image) {
    log("RenderTexture: nothing to save to \"%s\"", path.c_str());
    return false;
  }
  saveImageAsync(image, path, std::move(callback));
  image->release();
  return true;
}

void RenderTexture::saveImageAsync(Image* image, const std::string& path,
                                   SaveCallback callback) {
  if (!image) return;
  image->retain();  // released on the main thread once written
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  const std::string full = fullWritePath(path);
  // The callback is moved through both lambdas; without mutable the captured cb would be const and
  // could not be moved on.
  fileWriter().post([image, full, scheduler, cb = std::move(callback)]() mutable {
    const bool ok = image->saveToFile(full, true);
    if (!ok) log("RenderTexture: cannot write \"%s\"", full.c_str());
    // Posted after a failed write too, so the retained reference is always given back and the
    // callback hears ok as false.
    scheduler->performFunctionInMainThread([image, ok, full, cb = std::move(cb)] {
      image->release();
      if (cb) cb(ok, full);
    });
  });
}

// Waits for the write queue alone; callbacks handed to the scheduler may still be due when this
// returns.
void RenderTexture::waitForPendingWrites() { fileWriter().waitIdle(); }

}  // namespace floe
