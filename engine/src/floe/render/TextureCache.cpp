/*
 * Keeps one reference to each loaded texture under its path or key and returns borrowed pointers.
 * addImage loads on the calling thread; addImageAsync decodes on a worker and passes the image
 * through the scheduler to finishAsync, which makes the texture and runs the waiting callbacks.
 * Requests for a path already being loaded join its list in pending_. Each job carries the epoch
 * it started with, and a result from an older epoch is dropped.
 */
#include "floe/render/TextureCache.h"

#include <vector>

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "floe/render/Image.h"
#include "floe/render/Texture2D.h"
#include "floe/render/WorkerQueue.h"

namespace floe {
namespace {
TextureCache*& instanceSlot() {
  static TextureCache* instance = nullptr;
  return instance;
}
// Bumped whenever queued asynchronous results must be ignored (unbind, destroyed cache), so a
// result never reaches a cache that did not ask for it.
uint64_t g_asyncEpoch = 0;
}  // namespace

TextureCache* TextureCache::getInstance() {
  TextureCache*& slot = instanceSlot();
  if (!slot) slot = new TextureCache();
  return slot;
}

void TextureCache::destroyInstance() {
  TextureCache*& slot = instanceSlot();
  delete slot;
  slot = nullptr;
}

TextureCache::TextureCache() : worker_(std::make_unique<WorkerQueue>("floe-textures")) {}

TextureCache::~TextureCache() {
  worker_.reset();
  // Raised after the worker is gone, so that results still queued in the scheduler find a
  // different epoch and only release their image.
  ++g_asyncEpoch;
  pending_.clear();
  removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) {
    log("TextureCache: empty texture path");
    return nullptr;
  }
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  Image* image = new Image();
  Texture2D* texture = nullptr;
  if (image->initWithImageFile(path)) {
    texture = addImage(image, path);
  } else {
    log("TextureCache: cannot load texture \"%s\"", path.c_str());
  }
  image->release();
  return texture;
}

// A known key wins over the image: the stored texture is returned and the image is not even looked
// at.
Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  if (!image || image->isEmpty()) {
    log("TextureCache: no image for \"%s\"", key.c_str());
    return nullptr;
  }
  auto* texture = new Texture2D();
  if (!texture->initWithImage(image)) {
    texture->release();
    return nullptr;
  }
  texture->setPath(key);
  textures_.emplace(key, texture);  // the cache's reference
  return texture;
}

void TextureCache::addImageAsync(const std::string& path, AsyncCallback callback) {
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  auto cached = textures_.find(path);
  if (cached != textures_.end()) {
    Texture2D* texture = cached->second;
    // The lambda holds a bare pointer, so this reference keeps the texture alive if it is removed
    // from the cache before the callback runs.
    texture->retain();
    scheduler->performFunctionInMainThread([texture, cb = std::move(callback)] {
      if (cb) cb(texture);
      texture->release();
    });
    return;
  }
  auto pending = pending_.find(path);
  if (pending != pending_.end()) {
    pending->second.push_back(std::move(callback));
    return;
  }
  // Only the first request for a path gets here and posts a job.
  pending_[path].push_back(std::move(callback));
  const uint64_t epoch = g_asyncEpoch;
  worker_->post([path, epoch, scheduler] {
    Image* image = new Image();
    if (!image->initWithImageFile(path)) {
      log("TextureCache: cannot load texture \"%s\" asynchronously", path.c_str());
      image->release();
      image = nullptr;
    }
    scheduler->performFunctionInMainThread([path, image, epoch] {
      // If a job starts in epoch 4 and unbindAllImageAsync moves it to 5, the result ends here.
      // The image still has to be released, as nobody else owns it.
      if (epoch != g_asyncEpoch || !instanceSlot()) {
        safeRelease(image);
        return;
      }
      instanceSlot()->finishAsync(path, image);
    });
  });
}

void TextureCache::finishAsync(const std::string& path, Image* image) {
  // Taken out before the callbacks run, so one that asks for the same path again does not grow the
  // list being walked.
  auto node = pending_.extract(path);
  // If the path was loaded directly in the meantime, this returns that texture. After a failed
  // load the callbacks receive null.
  Texture2D* texture = image ? addImage(image, path) : nullptr;
  safeRelease(image);
  if (node.empty()) return;
  // A callback may remove the texture; keep it alive until all have run.
  safeRetain(texture);
  for (auto& cb : node.mapped())
    if (cb) cb(texture);
  safeRelease(texture);
}

void TextureCache::unbindAllImageAsync() {
  ++g_asyncEpoch;
  // Clearing the list lets a later request for the same path post a new job instead of joining one
  // whose result will be ignored.
  pending_.clear();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const {
  if (!texture) return {};
  auto it = textures_.find(texture->getPath());
  // The stored path is a shortcut and is checked against the entry; if it does not match, every
  // entry is searched.
  if (it != textures_.end() && it->second == texture) return it->first;
  for (const auto& kv : textures_)
    if (kv.second == texture) return kv.first;
  return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (!texture) return;
  // Walks the whole map because one texture may sit under several keys, each with its own
  // reference.
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second == texture) {
      it = textures_.erase(it);
      texture->release();
    } else {
      ++it;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) return;
  Texture2D* texture = it->second;
  textures_.erase(it);
  texture->release();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference.
    if (it->second->getReferenceCount() == 1) {
      Texture2D* texture = it->second;
      it = textures_.erase(it);
      texture->release();
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  std::unordered_map<std::string, Texture2D*> all;
  // The member is empty before the first release, so nothing can look up a texture that is being
  // freed.
  all.swap(textures_);
  for (auto& kv : all) kv.second->release();
}

void TextureCache::waitForQuit() { worker_->waitIdle(); }

}  // namespace floe
