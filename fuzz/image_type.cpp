// Typing a picture by its first bytes: the engine's detector and the game's image helper, on
// the bytes in memory and on the same bytes as a file.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bridge/GKImageHelper.h"
#include "floe/render/ImageFormat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const floe::ImageFormat format = floe::detectImageFormat(data, size);
  if (!floe::imageFormatName(format)) __builtin_trap();
  const int len = size > size_t(INT_MAX) ? INT_MAX : static_cast<int>(size);
  const bool png = GKImageHelper::IsPngFile(data, len);
  const bool jpg = GKImageHelper::IsJpgFile(data, len);

  const std::string path = fuzz::writeTemp("picture.gpj", data, size);
  if (GKImageHelper::IsPngFile(path) != png || GKImageHelper::IsJpgFile(path) != jpg) {
    __builtin_trap();
  }
  const bool gif = GKImageHelper::IsGifFile(path);
  const int type = GKImageHelper::GetImageFileType(path);
  const int want = size == 0          ? GKImageHelper::kNoImage
                   : (png || jpg)     ? GKImageHelper::kPngOrJpeg
                   : gif              ? GKImageHelper::kGif
                                      : GKImageHelper::kNoImage;
  if (type != want) __builtin_trap();
  return 0;
}
