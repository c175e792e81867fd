#pragma once
// Decoded pixels, always RGBA8888 in memory (bytes R, G, B, A; rows top to bottom, no padding).
// The format is taken from the content, never from the file name: PNG, JPEG, GIF (first frame,
// through the engine's own decoder, GifDecoder.h),
// WEBP where SDL_image supports it, plain PVR and CCZ-wrapped PVR (version 3 and 2; RGBA8888,
// RGBA4444, RGB565, RGBA5551). Anything else fails with a log line and leaves the image empty.
//
// Decoding and saving touch no shared state, so worker threads may use Images they own
// (create them with `new`, not create(), off the main thread: the autorelease pool is the main
// thread's).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "floe/base/Ref.h"
#include "floe/render/ImageFormat.h"

namespace floe {

class Image : public Ref {
 public:
  // Each side is at most this many pixels.
  static constexpr int kMaxDimension = 16384;

  static Image* create();

  Image();
  ~Image() override;

  bool init() { return true; }
  // Reads the file (asset lookup through FileUtils) and decodes it.
  bool initWithImageFile(const std::string& path);
  bool initWithImageData(const uint8_t* data, size_t size);
  // Takes RGBA8888 pixels as they are (render targets, screenshots).
  bool initWithRawData(const uint8_t* rgba, int width, int height, bool premultipliedAlpha = false);
  bool initWithRawData(std::vector<uint8_t>&& rgba, int width, int height,
                       bool premultipliedAlpha = false);

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  const uint8_t* getData() const { return pixels_.data(); }
  size_t getDataLen() const { return pixels_.size(); }
  const std::vector<uint8_t>& getPixels() const { return pixels_; }
  bool isEmpty() const { return pixels_.empty(); }
  // True when colour is already multiplied by alpha (the renderer blends with ONE, not SRC_ALPHA).
  bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
  // What the decoded bytes were (UNKNOWN for raw data and failures).
  ImageFormat getFileFormat() const { return fileFormat_; }

  // PNG with straight alpha (premultiplied pixels are converted back); without alpha it is RGB.
  // Both are safe to call from any thread while no one modifies this image.
  bool encodeToPNG(std::vector<uint8_t>& out, bool withAlpha = true) const;
  // Through FileUtils::writeDataToFile: relative paths go under the writable path, and the
  // file is replaced whole, so a reader never sees half a picture.
  bool saveToFile(const std::string& path, bool withAlpha = true) const;

  // Process-wide loader setting: PVR pixels are taken as premultiplied. A version 3 file that
  // declares itself premultiplied is taken so regardless.
  static void setPVRImagesHavePremultipliedAlpha(bool premultiplied);
  static bool getPVRImagesHavePremultipliedAlpha();

  static ImageFormat detectFormat(const uint8_t* data, size_t size) {
    return detectImageFormat(data, size);
  }

 private:
  bool decode(const uint8_t* data, size_t size, const char* name);
  bool decodeWithSDLImage(const uint8_t* data, size_t size, ImageFormat format, const char* name);
  bool decodeGIF(const uint8_t* data, size_t size, const char* name);
  bool decodeCCZ(const uint8_t* data, size_t size, const char* name);
  bool decodePVR(const uint8_t* data, size_t size, const char* name);
  bool decodePVRv3(const uint8_t* data, size_t size, const char* name);
  bool decodePVRv2(const uint8_t* data, size_t size, const char* name);
  void clear();

  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  bool premultipliedAlpha_ = false;
  ImageFormat fileFormat_ = ImageFormat::UNKNOWN;
};

}  // namespace floe
