#pragma once
// Textures by path: the same path (as given) gives the same texture. Loading may be
// synchronous or asynchronous (decoded on a worker thread, delivered on the main thread).
// Main thread only, except for the worker it owns.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace floe {

class Image;
class Texture2D;
class WorkerQueue;

class TextureCache {
 public:
  // Called on the main thread with the texture, or null when the file could not be read or
  // decoded. The texture is in the cache under the requested path.
  using AsyncCallback = std::function<void(Texture2D*)>;

  static TextureCache* getInstance();
  // Stops the worker (pending loads are dropped) and releases every texture.
  static void destroyInstance();

  // Null (and a log line) when the file is missing or not a picture.
  Texture2D* addImage(const std::string& path);
  // Caches a texture of `image` under `key`; an existing texture of that key is returned as is.
  Texture2D* addImage(Image* image, const std::string& key);
  // The callback runs in a later frame, also when the texture is already cached. Requests for
  // a path already being loaded share one decode.
  void addImageAsync(const std::string& path, AsyncCallback callback);
  // Pending asynchronous callbacks are not run.
  void unbindAllImageAsync();

  Texture2D* getTextureForKey(const std::string& key) const;
  // The key a cached texture is stored under, "" when it is not cached.
  std::string getTextureFilePath(Texture2D* texture) const;

  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  // Releases textures nobody else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t getTextureCount() const { return textures_.size(); }

  // Blocks until the worker has nothing left to decode (tests, shutdown). Results still arrive
  // through the main-thread queue.
  void waitForQuit();

 private:
  TextureCache();
  ~TextureCache();
  void finishAsync(const std::string& path, Image* image);

  std::unordered_map<std::string, Texture2D*> textures_;
  std::unordered_map<std::string, std::vector<AsyncCallback>> pending_;
  std::unique_ptr<WorkerQueue> worker_;
};

}  // namespace floe
