/*
 * Tells image formats apart by the first bytes of the data, not by a file name, and gives a
 * printable name for each result. Nothing is decoded, so a match says only that the signature
 * fits.
 */
#include "floe/render/ImageFormat.h"

#include <cstring>

namespace floe {
namespace {

bool startsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  // The length test comes first so a short buffer is never read past its end. The explicit length
  // matters because one signature contains zero bytes, where a string compare would stop.
  return size >= length && std::memcmp(data, magic, length) == 0;
}

}  // namespace

ImageFormat detectImageFormat(const uint8_t* data, size_t size) {
  if (!data) return ImageFormat::UNKNOWN;
  if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) return ImageFormat::PNG;
  if (startsWith(data, size, "\xff\xd8\xff", 3)) return ImageFormat::JPEG;
  if (startsWith(data, size, "GIF87a", 6) || startsWith(data, size, "GIF89a", 6)) {
    return ImageFormat::GIF;
  }
  if (startsWith(data, size, "CCZ!", 4)) return ImageFormat::CCZ;
  if (startsWith(data, size, "PVR\x03", 4)) return ImageFormat::PVR;
  // Version 2: header length 52 (little-endian), tag "PVR!" at offset 44.
  if (startsWith(data, size, "\x34\x00\x00\x00", 4) && size >= 48 &&
      std::memcmp(data + 44, "PVR!", 4) == 0) {
    return ImageFormat::PVR;
  }
  // RIFF is a shared container, so the tag at offset 8 decides: a WAV file has "WAVE" there and
  // ends up UNKNOWN. Bytes 4 to 7 hold a size and are skipped.
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
    return ImageFormat::WEBP;
  }
  return ImageFormat::UNKNOWN;
}

const char* imageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::PNG: return "PNG";
    case ImageFormat::JPEG: return "JPEG";
    case ImageFormat::GIF: return "GIF";
    case ImageFormat::PVR: return "PVR";
    case ImageFormat::CCZ: return "CCZ";
    case ImageFormat::WEBP: return "WEBP";
    case ImageFormat::UNKNOWN: break;
  }
  return "unknown";
}

}  // namespace floe
