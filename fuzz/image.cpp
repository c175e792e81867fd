// Image decoding by content: PNG, JPEG, GIF, WEBP, plain PVR (versions 3 and 2) and CCZ. A
// decoded image becomes a texture and is encoded back to PNG.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "floe/render/Image.h"
#include "floe/render/Texture2D.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  floe::Image* image = new floe::Image();
  if (image->initWithImageData(data, size)) {
    const size_t want = size_t(image->getWidth()) * size_t(image->getHeight()) * 4;
    if (image->getWidth() <= 0 || image->getHeight() <= 0 || image->getDataLen() != want ||
        image->getFileFormat() != floe::detectImageFormat(data, size)) {
      __builtin_trap();
    }
    floe::Texture2D* texture = new floe::Texture2D();
    texture->initWithImage(image);
    texture->release();
    if (want <= 256 * 256 * 4) {
      std::vector<uint8_t> png;
      image->encodeToPNG(png, (data[size - 1] & 1) != 0);
    }
  }
  image->release();
  return 0;
}
