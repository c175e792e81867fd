#pragma once
// Image typing by content (magic bytes). Cheap: looks at the first few bytes only, so the
// download code can type a buffer before deciding what to do with it.
#include <cstddef>
#include <cstdint>

namespace floe {

enum class ImageFormat { PNG, JPEG, GIF, PVR, CCZ, WEBP, UNKNOWN };

// PVR means a plain PVR version 3 or 2 header; CCZ a "CCZ!" container (zlib), whatever it holds.
ImageFormat detectImageFormat(const uint8_t* data, size_t size);

// "PNG", "JPEG", ... for log lines.
const char* imageFormatName(ImageFormat format);

}  // namespace floe
