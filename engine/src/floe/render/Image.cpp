/*
 * Turns encoded image bytes into tightly packed 8-bit RGBA rows in pixels_, and writes such pixels
 * out as PNG. Each init method clears the image first; file and memory input then share decode(),
 * which picks a decoder by detected format, and a CCZ container is unpacked and passed on to the
 * PVR decoders. Sizes and lengths are checked before pixels_ is filled, and decode() clears again
 * on failure, so a failed init leaves an empty image. A process-wide switch can mark PVR pixels as
 * premultiplied, while the other decoders report straight alpha.
 */
#include "floe/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/DecodeBudget.h"
#include "floe/render/GifDecoder.h"

namespace floe {
namespace {

// Read at the moment a PVR is decoded, so a change affects later decodes and not images already
// loaded. Relaxed ordering is enough because no other data is published through it.
std::atomic<bool> gPVRPremultiplied{false};

// Larger payloads are refused before allocating: no game asset comes near this.
constexpr size_t kMaxDecodedBytes = 256u * 1024u * 1024u;
// The largest block the image library may allocate while decoding: an RGBA surface of the
// largest size accepted, with room for row padding and alignment.
constexpr size_t kMaxDecodeBlock =
    size_t(Image::kMaxDimension) * size_t(Image::kMaxDimension) * 4 + (size_t(1) << 20);
constexpr size_t kPVRHeaderSize = 52;
constexpr size_t kCCZHeaderSize = 16;
// deflate cannot compress better than about 1032:1; a larger declared length is a lie.
constexpr uint64_t kMaxDeflateRatio = 1032;

void ensureImageLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    const int required = IMG_INIT_PNG | IMG_INIT_JPG;
    // WebP is requested but left out of the check below, so its absence is not logged here.
    // call_once does not run again after a failure, so later loads report their own errors.
    const int got = IMG_Init(required | IMG_INIT_WEBP);
    if ((got & required) != required) {
      floe::log("Image: SDL_image could not initialise PNG/JPEG support: %s", IMG_GetError());
    }
    // SDL shares pixel formats through a refcounted cache; holding one reference to the formats
    // we convert to keeps every decode and save from allocating and freeing them again.
    SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    SDL_AllocFormat(SDL_PIXELFORMAT_RGB24);
  });
}

// Memory sink for SDL_image's PNG writer.
struct VectorSink {
  std::vector<uint8_t>* out;
  size_t position;
};

// data1 must point to a live VectorSink; encodeToPNG() sets it to a local that outlasts the save.
VectorSink& sinkOf(SDL_RWops* rw) { return *static_cast<VectorSink*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL sinkSize(SDL_RWops* rw) { return Sint64(sinkOf(rw).out->size()); }

Sint64 SDLCALL sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  VectorSink& s = sinkOf(rw);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s.position)
                                                                  : Sint64(s.out->size());
  const Sint64 target = base + offset;
  // SDL_SetError returns -1, which is also how a seek reports failure, and the position stays
  // unchanged. A target beyond the end is accepted; a later write fills the gap with zeros.
  if (target < 0) return SDL_SetError("seek before start");
  s.position = size_t(target);
  return target;
}

size_t SDLCALL sinkRead(SDL_RWops* rw, void* ptr, size_t size, size_t count) {
  VectorSink& s = sinkOf(rw);
  if (size == 0 || s.position >= s.out->size()) return 0;
  // Only whole items are read: with 10 bytes left and items of 4, at most 2 are copied and 2 bytes
  // remain.
  const size_t n = std::min(count, (s.out->size() - s.position) / size);
  std::memcpy(ptr, s.out->data() + s.position, n * size);
  s.position += n * size;
  return n;
}

size_t SDLCALL sinkWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t count) {
  VectorSink& s = sinkOf(rw);
  const size_t bytes = size * count;
  // The vector grows only when a write passes its end. With 100 bytes held, writing 4 at position
  // 20 overwrites in place, while writing 4 at 98 grows it to 102.
  if (s.out->size() < s.position + bytes) s.out->resize(s.position + bytes);
  std::memcpy(s.out->data() + s.position, ptr, bytes);
  s.position += bytes;
  return count;
}

// Frees only the SDL handle; the vector belongs to the caller of encodeToPNG().
int SDLCALL sinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// Built byte by byte, so neither host byte order nor alignment matters. Each byte is widened to
// unsigned first, since shifting a promoted int by 24 could reach its sign bit.
uint32_t readLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t readBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t readBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

enum class PixelLayout { RGBA8888, RGBA4444, RGB565, RGBA5551 };

size_t bytesPerPixel(PixelLayout layout) { return layout == PixelLayout::RGBA8888 ? 4 : 2; }

// Widens an n-bit channel to 8 bits by repeating its high bits, so full scale stays 255.
inline uint8_t widen4(unsigned v) { return uint8_t(v << 4 | v); }
// For example 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255.
inline uint8_t widen5(unsigned v) { return uint8_t(v << 3 | v >> 2); }
inline uint8_t widen6(unsigned v) { return uint8_t(v << 2 | v >> 4); }

// Packed 16-bit pixels are little-endian words with the first channel in the high bits.
void expandPixels(PixelLayout layout, const uint8_t* src, size_t count, uint8_t* dst) {
  if (layout == PixelLayout::RGBA8888) {
    std::memcpy(dst, src, count * 4);
    return;
  }
  for (size_t i = 0; i < count; ++i, src += 2, dst += 4) {
    // Bytes 00 F8 form the word 0xF800; read as RGB565 that is red 31, green 0, blue 0, written
    // out as 255, 0, 0, 255.
    const unsigned w = unsigned(src[0]) | unsigned(src[1]) << 8;
    switch (layout) {
      case PixelLayout::RGBA4444:
        dst[0] = widen4(w >> 12 & 0xF);
        dst[1] = widen4(w >> 8 & 0xF);
        dst[2] = widen4(w >> 4 & 0xF);
        dst[3] = widen4(w & 0xF);
        break;
      case PixelLayout::RGB565:
        dst[0] = widen5(w >> 11 & 0x1F);
        dst[1] = widen6(w >> 5 & 0x3F);
        dst[2] = widen5(w & 0x1F);
        dst[3] = 255;
        break;
      case PixelLayout::RGBA5551:
        dst[0] = widen5(w >> 11 & 0x1F);
        dst[1] = widen5(w >> 6 & 0x1F);
        dst[2] = widen5(w >> 1 & 0x1F);
        dst[3] = (w & 1) ? 255 : 0;
        break;
      case PixelLayout::RGBA8888:
        break;
    }
  }
}

// Header values are compared in 64 bits before anyone narrows them to int, so 0xFFFFFFFF is
// refused here and cannot become -1 later.
bool validDimensions(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= uint64_t(Image::kMaxDimension) &&
         height <= uint64_t(Image::kMaxDimension);
}

// Keeps control characters from a damaged header out of the log.
char printable(uint8_t c) { return (c >= 0x20 && c < 0x7f) ? char(c) : '?'; }

}  // namespace

Image* Image::create() { return createAutoreleased<Image>(); }

Image::Image() = default;
Image::~Image() = default;

void Image::setPVRImagesHavePremultipliedAlpha(bool premultiplied) {
  gPVRPremultiplied.store(premultiplied, std::memory_order_relaxed);
}

bool Image::getPVRImagesHavePremultipliedAlpha() {
  return gPVRPremultiplied.load(std::memory_order_relaxed);
}

void Image::clear() {
  pixels_.clear();
  // Emptying a vector keeps its capacity, so this asks for the memory of a large picture to be
  // given back as well.
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
  premultipliedAlpha_ = false;
  fileFormat_ = ImageFormat::UNKNOWN;
}

bool Image::initWithImageFile(const std::string& path) {
  clear();
  // FileUtils logs why a file cannot be read.
  const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
  // A file that cannot be read and one that is empty end the same way, with the image already
  // cleared.
  if (bytes.empty()) {
    floe::log("Image: no data read from %s", path.c_str());
    return false;
  }
  return decode(bytes.data(), bytes.size(), path.c_str());
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
  clear();
  return decode(data, size, "<memory>");
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool premultipliedAlpha) {
  // This may release the old pixels, so `rgba` must not point into this image's own buffer. It
  // must hold width * height * 4 bytes, which a bare pointer gives no means of checking.
  clear();
  if (!rgba || width <= 0 || height <= 0 || !validDimensions(uint64_t(width), uint64_t(height))) {
    floe::log("Image: raw pixels of %dx%d refused", width, height);
    return false;
  }
  pixels_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
  width_ = width;
  height_ = height;
  premultipliedAlpha_ = premultipliedAlpha;
  return true;
}

bool Image::initWithRawData(std::vector<uint8_t>&& rgba, int width, int height,
                            bool premultipliedAlpha) {
  clear();
  // The size must match exactly, because encodeToPNG() indexes pixels_ by width and height alone.
  // The move comes after these checks, so a refused vector keeps its contents.
  if (width <= 0 || height <= 0 || !validDimensions(uint64_t(width), uint64_t(height)) ||
      rgba.size() != size_t(width) * size_t(height) * 4) {
    floe::log("Image: raw pixels of %dx%d with %zu bytes refused", width, height, rgba.size());
    return false;
  }
  pixels_ = std::move(rgba);
  width_ = width;
  height_ = height;
  premultipliedAlpha_ = premultipliedAlpha;
  return true;
}

bool Image::decode(const uint8_t* data, size_t size, const char* name) {
  if (!data || size == 0) {
    floe::log("Image: %s is empty", name);
    return false;
  }
  const ImageFormat format = detectImageFormat(data, size);
  bool ok = false;
  switch (format) {
    case ImageFormat::GIF:
      ok = decodeGIF(data, size, name);
      break;
    case ImageFormat::PNG:
    case ImageFormat::JPEG:
    case ImageFormat::WEBP:
      ok = decodeWithSDLImage(data, size, format, name);
      break;
    case ImageFormat::CCZ:
      ok = decodeCCZ(data, size, name);
      break;
    case ImageFormat::PVR:
      ok = decodePVR(data, size, name);
      break;
    case ImageFormat::UNKNOWN:
      floe::log("Image: %s is not a known image format (%zu bytes)", name, size);
      break;
  }
  if (!ok) {
    clear();
    return false;
  }
  // The outer format is recorded: a PVR unpacked from a CCZ container still reports CCZ.
  fileFormat_ = format;
  return true;
}

bool Image::decodeWithSDLImage(const uint8_t* data, size_t size, ImageFormat format,
                               const char* name) {
  ensureImageLibrary();
  // SDL takes the length as an int, so a larger size would be mangled by the cast below.
  if (size > size_t(INT_MAX)) {
    floe::log("Image: %s is too large", name);
    return false;
  }
  const char* type = format == ImageFormat::PNG    ? "PNG"
                     : format == ImageFormat::JPEG ? "JPG"
                                                   : "WEBP";
  // The stream reads from `data` without copying it, so the bytes must stay alive until the load
  // returns.
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
  if (!rw) {
    floe::log("Image: %s: %s", name, SDL_GetError());
    return false;
  }
  SDL_Surface* loaded = nullptr;
  bool overBudget = false;
  {
    // One surface of the largest size accepted (and its rows' padding); the header's claim is
    // checked against it before the library allocates, not after.
    DecodeBudget budget(kMaxDecodeBlock, 2 * kMaxDecodeBlock);
    // The argument 1 makes the library close `rw` on success and failure alike, so no path below
    // closes it.
    loaded = IMG_LoadTyped_RW(rw, 1, type);
    // Read while the budget is still open; afterwards only this flag tells a refused allocation
    // from an ordinary decoding error.
    overBudget = budget.exceeded();
  }
  if (!loaded) {
    if (overBudget) {
      floe::log("Image: %s %s claims more memory than a %dx%d picture takes",
                imageFormatName(format), name, kMaxDimension, kMaxDimension);
    } else {
      floe::log("Image: cannot decode %s %s: %s", imageFormatName(format), name, IMG_GetError());
    }
    return false;
  }
  // The conversion below runs outside the budget, so this check is what bounds it. It also catches
  // a long thin picture that fits the byte limit but exceeds the side limit.
  if (!validDimensions(uint64_t(loaded->w), uint64_t(loaded->h))) {
    floe::log("Image: %s has unsupported size %dx%d", name, loaded->w, loaded->h);
    SDL_FreeSurface(loaded);
    return false;
  }
  // Palettes, missing alpha and other channel orders are all resolved here, so the copy below
  // handles a single layout. The result is a separate surface, and both have to be freed.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    floe::log("Image: cannot convert %s to RGBA: %s", name, SDL_GetError());
    return false;
  }
  const size_t rowBytes = size_t(rgba->w) * 4;
  pixels_.resize(rowBytes * size_t(rgba->h));
  if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    // Surface rows may carry padding: at width 3 and pitch 16, 12 bytes are copied and 4 skipped,
    // which leaves pixels_ without gaps.
    std::memcpy(pixels_.data() + size_t(y) * rowBytes, src + size_t(y) * size_t(rgba->pitch),
                rowBytes);
  }
  if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
  width_ = rgba->w;
  height_ = rgba->h;
  premultipliedAlpha_ = false;
  SDL_FreeSurface(rgba);
  return true;
}

bool Image::decodeGIF(const uint8_t* data, size_t size, const char* name) {
  GifLimits limits;
  limits.maxSide = kMaxDimension;
  // One canvas of the largest accepted size fits this limit exactly, and one frame is all that is
  // asked for.
  limits.maxTotalPixels = size_t(kMaxDimension) * size_t(kMaxDimension);
  limits.maxFrames = 1;
  GifPicture picture;
  std::string why;
  if (!decodeGif(data, size, limits, true, picture, why)) {
    floe::log("Image: cannot decode GIF %s: it %s", name, why.c_str());
    return false;
  }
  // A true result guarantees at least one frame, so index 0 exists.
  pixels_ = std::move(picture.frames[0].rgba);
  width_ = picture.width;
  height_ = picture.height;
  premultipliedAlpha_ = false;
  return true;
}

bool Image::decodeCCZ(const uint8_t* data, size_t size, const char* name) {
  if (size < kCCZHeaderSize) {
    floe::log("Image: CCZ %s is truncated (%zu bytes, header needs %zu)", name, size,
              kCCZHeaderSize);
    return false;
  }
  // These fields are big-endian, unlike those of the PVR header: compression at byte 4, version at
  // 6, unpacked length at 12.
  const uint16_t compression = readBE16(data + 4);
  const uint16_t version = readBE16(data + 6);
  const uint32_t declared = readBE32(data + 12);
  if (compression != 0) {
    floe::log("Image: CCZ %s uses compression type %u; only zlib (0) is supported", name,
              unsigned(compression));
    return false;
  }
  if (version > 2) {
    floe::log("Image: CCZ %s has unsupported version %u", name, unsigned(version));
    return false;
  }
  const size_t compressedSize = size - kCCZHeaderSize;
  // The buffer below is allocated from this number, so it is bounded first: 100 compressed bytes
  // may declare at most 103200. A file that is only a header has 0 compressed bytes and is refused
  // too.
  if (declared == 0 || declared > kMaxDecodedBytes ||
      uint64_t(declared) > uint64_t(compressedSize) * kMaxDeflateRatio) {
    floe::log("Image: CCZ %s declares an implausible length of %u bytes for %zu compressed",
              name, unsigned(declared), compressedSize);
    return false;
  }
  std::vector<uint8_t> payload(declared);
  // Goes in as the capacity of the buffer and comes back as the number of bytes written.
  uLongf produced = declared;
  const int rc = uncompress(payload.data(), &produced, data + kCCZHeaderSize, uLong(compressedSize));
  if (rc != Z_OK) {
    const char* why = rc == Z_BUF_ERROR ? "data longer than declared or truncated stream"
                      : rc == Z_DATA_ERROR ? "corrupt or truncated stream"
                                           : "zlib error";
    floe::log("Image: CCZ %s does not decompress: %s (zlib %d)", name, why, rc);
    return false;
  }
  // zlib also reports success when the stream ends early within the buffer. Without this test the
  // zero-filled tail would pass for image data.
  if (produced != declared) {
    floe::log("Image: CCZ %s decompresses to %lu bytes but declares %u", name,
              static_cast<unsigned long>(produced), unsigned(declared));
    return false;
  }
  // Only a PVR may be inside, so a CCZ within a CCZ is refused and unpacking happens once.
  if (detectImageFormat(payload.data(), payload.size()) != ImageFormat::PVR) {
    floe::log("Image: CCZ %s does not hold a PVR image", name);
    return false;
  }
  return decodePVR(payload.data(), payload.size(), name);
}

bool Image::decodePVR(const uint8_t* data, size_t size, const char* name) {
  // Both version readers rely on this check: they read header fields up to byte 52 with no further
  // test.
  if (size < kPVRHeaderSize) {
    floe::log("Image: PVR %s is truncated (%zu bytes, header needs %zu)", name, size,
              kPVRHeaderSize);
    return false;
  }
  // Version 3 starts with this tag. Anything else goes to the version 2 reader, which checks its
  // own tag at byte 44.
  if (std::memcmp(data, "PVR\x03", 4) == 0) return decodePVRv3(data, size, name);
  return decodePVRv2(data, size, name);
}

bool Image::decodePVRv3(const uint8_t* data, size_t size, const char* name) {
  const uint32_t flags = readLE32(data + 4);
  const uint8_t* names = data + 8;
  const uint8_t* bits = data + 12;
  const uint32_t channelType = readLE32(data + 20);
  // Height is stored before width, here and in version 2; swapping the two would still pass the
  // size checks on most pictures.
  const uint32_t height = readLE32(data + 24);
  const uint32_t width = readLE32(data + 28);
  const uint32_t metadataSize = readLE32(data + 48);

  // The pixel format is a 64-bit field. When its upper half, the channel widths, is zero, the
  // lower half is a format number and not four channel letters.
  if (bits[0] == 0 && bits[1] == 0 && bits[2] == 0 && bits[3] == 0) {
    floe::log("Image: PVR %s uses compressed pixel format %u, which is not supported", name,
              unsigned(readLE32(names)));
    return false;
  }
  struct Known {
    const char* names;
    uint8_t bits[4];
    PixelLayout layout;
  };
  static const Known kKnown[] = {
      {"rgba", {8, 8, 8, 8}, PixelLayout::RGBA8888},
      {"rgba", {4, 4, 4, 4}, PixelLayout::RGBA4444},
      {"rgb\0", {5, 6, 5, 0}, PixelLayout::RGB565},
      {"rgba", {5, 5, 5, 1}, PixelLayout::RGBA5551},
  };
  const Known* match = nullptr;
  for (const Known& k : kKnown) {
    // Letters and widths must both match, so a file in "bgra" order is refused and not shown with
    // red and blue exchanged.
    if (std::memcmp(names, k.names, 4) == 0 && std::memcmp(bits, k.bits, 4) == 0) match = &k;
  }
  if (!match) {
    floe::log("Image: PVR %s pixel format %c%c%c%c %u.%u.%u.%u is not supported", name,
              printable(names[0]), printable(names[1]), printable(names[2]), printable(names[3]),
              unsigned(bits[0]), unsigned(bits[1]), unsigned(bits[2]), unsigned(bits[3]));
    return false;
  }
  // Unsigned integer channel types only (normalised or not, byte to int); signed and float
  // data would need conversion we have no use for.
  if (channelType > 11 || channelType % 2 == 1) {
    floe::log("Image: PVR %s channel type %u is not supported", name, unsigned(channelType));
    return false;
  }
  if (!validDimensions(width, height)) {
    floe::log("Image: PVR %s has unsupported size %ux%u", name, unsigned(width), unsigned(height));
    return false;
  }
  // decodePVR() ensured size is at least 52, so the subtraction cannot wrap. With 152 bytes in
  // all, the metadata may take up to 100.
  if (metadataSize > size - kPVRHeaderSize) {
    floe::log("Image: PVR %s metadata (%u bytes) runs past the end of the data", name,
              unsigned(metadataSize));
    return false;
  }
  const size_t offset = kPVRHeaderSize + metadataSize;
  const size_t pixelCount = size_t(width) * size_t(height);
  const size_t needed = pixelCount * bytesPerPixel(match->layout);
  // A 64x64 RGB565 picture needs 8192 bytes after the metadata. Further bytes are allowed and
  // ignored, because only the first width * height pixels are expanded.
  if (size - offset < needed) {
    floe::log("Image: PVR %s is %ux%u but holds only %zu of %zu pixel bytes", name,
              unsigned(width), unsigned(height), size - offset, needed);
    return false;
  }
  pixels_.resize(pixelCount * 4);
  expandPixels(match->layout, data + offset, pixelCount, pixels_.data());
  width_ = int(width);
  height_ = int(height);
  // Either source is enough: the process-wide switch or bit 0x02 of the file's own flags.
  premultipliedAlpha_ = getPVRImagesHavePremultipliedAlpha() || (flags & 0x02u) != 0;
  return true;
}

bool Image::decodePVRv2(const uint8_t* data, size_t size, const char* name) {
  const uint32_t headerLength = readLE32(data);
  const uint32_t height = readLE32(data + 4);
  const uint32_t width = readLE32(data + 8);
  const uint32_t flags = readLE32(data + 16);
  const uint32_t dataLength = readLE32(data + 20);
  if (headerLength != kPVRHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0) {
    floe::log("Image: PVR %s has a damaged version 2 header", name);
    return false;
  }
  PixelLayout layout;
  // Only the low byte selects the pixel type; the bits above it are ignored.
  switch (flags & 0xFFu) {
    case 0x10: layout = PixelLayout::RGBA4444; break;
    case 0x11: layout = PixelLayout::RGBA5551; break;
    case 0x12: layout = PixelLayout::RGBA8888; break;
    case 0x13: layout = PixelLayout::RGB565; break;
    default:
      floe::log("Image: PVR %s pixel type 0x%02x is not supported", name, unsigned(flags & 0xFFu));
      return false;
  }
  if (!validDimensions(width, height)) {
    floe::log("Image: PVR %s has unsupported size %ux%u", name, unsigned(width), unsigned(height));
    return false;
  }
  const size_t available = size - kPVRHeaderSize;
  const size_t pixelCount = size_t(width) * size_t(height);
  const size_t needed = pixelCount * bytesPerPixel(layout);
  // The declared length must lie between what the pixels need and what is present. A 2x2 RGBA4444
  // picture needs 8, so 7 is refused, and so is 20 when only 12 bytes follow the header.
  if (dataLength > available || dataLength < needed) {
    floe::log("Image: PVR %s is %ux%u (%zu pixel bytes) but declares %u and holds %zu", name,
              unsigned(width), unsigned(height), needed, unsigned(dataLength), available);
    return false;
  }
  pixels_.resize(pixelCount * 4);
  expandPixels(layout, data + kPVRHeaderSize, pixelCount, pixels_.data());
  width_ = int(width);
  height_ = int(height);
  // This reader takes no alpha flag from the header, so the process-wide switch alone decides.
  premultipliedAlpha_ = getPVRImagesHavePremultipliedAlpha();
  return true;
}

bool Image::encodeToPNG(std::vector<uint8_t>& out, bool withAlpha) const {
  out.clear();
  if (pixels_.empty()) {
    floe::log("Image: no pixels to encode");
    return false;
  }
  ensureImageLibrary();

  // PNG holds straight alpha; without alpha the (premultiplied) colour is the picture over black.
  std::vector<uint8_t> converted;
  // The surface below borrows this memory, so `converted` is declared at function level to outlive
  // it. When straight alpha is written as it stands, pixels_ is used directly without a copy.
  const uint8_t* source = pixels_.data();
  int pitch = width_ * 4;
  Uint32 sdlFormat = SDL_PIXELFORMAT_RGBA32;
  const size_t count = size_t(width_) * size_t(height_);
  if (!withAlpha) {
    converted.resize(count * 3);
    // Drops every fourth byte; the colour values themselves are not changed.
    for (size_t i = 0; i < count; ++i) std::memcpy(&converted[i * 3], &pixels_[i * 4], 3);
    source = converted.data();
    pitch = width_ * 3;
    sdlFormat = SDL_PIXELFORMAT_RGB24;
  } else if (premultipliedAlpha_) {
    converted = pixels_;
    for (size_t i = 0; i < count; ++i) {
      uint8_t* p = &converted[i * 4];
      const unsigned a = p[3];
      for (int c = 0; c < 3; ++c) {
        // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // Zero alpha yields black and avoids a division by zero.
        const unsigned v = a ? (p[c] * 255u + a / 2) / a : 0;
        // A colour above its alpha is not valid premultiplied data and would overflow a byte: 200
        // at alpha 100 gives 510, held to 255.
        p[c] = uint8_t(v > 255 ? 255 : v);
      }
    }
    source = converted.data();
  }

  // SDL only reads the pixels while saving.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(source), width_, height_, withAlpha ? 32 : 24, pitch, sdlFormat);
  if (!surface) {
    floe::log("Image: cannot encode PNG: %s", SDL_GetError());
    return false;
  }
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    floe::log("Image: cannot encode PNG: %s", SDL_GetError());
    return false;
  }
  VectorSink sink{&out, 0};
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = sinkSize;
  rw->seek = sinkSeek;
  rw->read = sinkRead;
  rw->write = sinkWrite;
  rw->close = sinkClose;
  rw->hidden.unknown.data1 = &sink;
  // The final 1 closes `rw` inside this call, so the handle never outlives the local sink it
  // points to.
  const bool ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
  SDL_FreeSurface(surface);
  if (!ok) {
    floe::log("Image: PNG encoding failed: %s", IMG_GetError());
    // A failed save may have written part of a file, and the caller must not receive it.
    out.clear();
  }
  return ok;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
  std::vector<uint8_t> png;
  // The PNG is complete in memory before the file is touched, so a failed encoding leaves an
  // existing file at `path` as it was.
  if (!encodeToPNG(png, withAlpha)) {
    floe::log("Image: nothing saved to %s", path.c_str());
    return false;
  }
  return FileUtils::getInstance()->writeDataToFile(png, path);
}

}  // namespace floe
