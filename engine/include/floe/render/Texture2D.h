#pragma once
// A picture the renderer can draw: RGBA pixels kept in memory (straight alpha) and uploaded
// lazily to each renderer that draws it, so one texture works with the window and with
// off-screen targets at the same time. Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "floe/base/Geometry.h"
#include "floe/base/Ref.h"

namespace floe {

class Image;
class Renderer;

class Texture2D : public Ref {
 public:
  // Null (and a log line) for an empty image.
  static Texture2D* create(Image* image);
  static Texture2D* createWithData(const uint8_t* rgba, int width, int height,
                                   bool premultipliedAlpha = false);

  Texture2D();
  ~Texture2D() override;

  // Each init replaces the pixels; renderers upload the new ones on the next draw.
  bool initWithImage(Image* image);
  bool initWithData(const uint8_t* rgba, int width, int height, bool premultipliedAlpha = false);
  // Takes the bytes (RGBA8888, rows top to bottom); premultiplied pixels are converted here.
  bool initWithPixels(std::vector<uint8_t>&& rgba, int width, int height,
                      bool premultipliedAlpha = false);

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // One design unit per pixel.
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  Size getContentSizeInPixels() const { return getContentSize(); }
  // Whether the source pixels came premultiplied (they are kept straight here).
  bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
  // Every pixel fully opaque: drawn without blending when not faded.
  bool isOpaque() const { return opaque_; }
  // Straight-alpha RGBA8888, rows top to bottom.
  const std::vector<uint8_t>& getPixels() const { return pixels_; }
  // Hands the pixel storage to a caller about to refill the texture through initWithPixels
  // (a label drawing new text of the same size); the texture holds no pixels until then.
  std::vector<uint8_t> takePixels() { return std::move(pixels_); }

  // Linear (default) or nearest-pixel sampling when scaled.
  void setAntiAliasTexParameters();
  void setAliasTexParameters();
  bool isAntiAlias() const { return antiAlias_; }

  // The path the texture cache knows it by ("" when not loaded through the cache).
  const std::string& getPath() const { return path_; }
  void setPath(const std::string& path) { path_ = path; }

  // --- For renderers: what each renderer uploaded for this texture ---------------------
  void* getRendererHandle(const Renderer* renderer) const;
  void setRendererHandle(Renderer* renderer, void* handle);
  // The renderer is going away and has freed its handle itself.
  void forgetRenderer(const Renderer* renderer);

 private:
  void releaseAllHandles();

  struct Binding {
    Renderer* renderer;
    void* handle;
  };
  std::vector<Binding> bindings_;
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  bool premultipliedAlpha_ = false;
  bool antiAlias_ = true;
  bool opaque_ = false;
  std::string path_;
};

}  // namespace floe
