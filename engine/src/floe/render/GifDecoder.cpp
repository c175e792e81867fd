#include "floe/render/GifDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace floe {
namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

int readLE16(const uint8_t* p) { return p[0] | (p[1] << 8); }

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool has(size_t n) const { return size - at >= n; }
};

using Palette = std::array<uint8_t, 256 * 3>;

// Reads a colour table announced by a packed field; false when the data ends inside it.
bool readPalette(Reader& r, uint8_t packed, Palette& palette, int& entries) {
  entries = 0;
  if (!(packed & 0x80)) return true;
  const int count = 2 << (packed & 0x07);
  if (!r.has(size_t(count) * 3)) return false;
  std::memcpy(palette.data(), r.data + r.at, size_t(count) * 3);
  r.at += size_t(count) * 3;
  entries = count;
  return true;
}

// Concatenates a chain of data sub-blocks; false when the data ends before its terminator.
bool readSubBlocks(Reader& r, std::vector<uint8_t>* out) {
  for (;;) {
    if (!r.has(1)) return false;
    const size_t length = r.data[r.at++];
    if (length == 0) return true;
    if (!r.has(length)) return false;
    if (out) out->insert(out->end(), r.data + r.at, r.data + r.at + length);
    r.at += length;
  }
}

// LZW-decodes `codes` into `indices` (as many as it holds). False for a damaged stream; a stream
// that ends early leaves the remaining indices as they were.
bool decodeLzw(const std::vector<uint8_t>& codes, int minCodeSize, std::vector<uint8_t>& indices) {
  static_assert(kTableSize <= 65536, "prefix codes are 16-bit");
  std::vector<uint16_t> prefix(kTableSize);
  std::vector<uint8_t> suffix(kTableSize);
  std::vector<uint8_t> first(kTableSize);
  std::vector<uint16_t> length(kTableSize);
  const int clear = 1 << minCodeSize;
  const int endOfData = clear + 1;
  for (int i = 0; i < clear; ++i) {
    suffix[size_t(i)] = first[size_t(i)] = uint8_t(i);
    length[size_t(i)] = 1;
  }
  int codeSize = minCodeSize + 1;
  int next = clear + 2;
  int previous = -1;
  size_t written = 0;
  const size_t total = indices.size();
  uint32_t bits = 0;
  int bitCount = 0;
  size_t byte = 0;
  while (written < total) {
    while (bitCount < codeSize && byte < codes.size()) {
      bits |= uint32_t(codes[byte++]) << bitCount;
      bitCount += 8;
    }
    if (bitCount < codeSize) break;  // the data ran out: the rest stays as it is
    const int code = int(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    if (code == clear) {
      codeSize = minCodeSize + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == endOfData) break;
    int emit = code;
    uint8_t head;
    if (previous < 0) {
      if (code >= clear) return false;  // the first code after a clear is a root
      head = uint8_t(code);
    } else if (code < next) {
      head = first[size_t(code)];
    } else if (code == next && next < kTableSize) {
      head = first[size_t(previous)];
      emit = -1;  // the previous string followed by its own first index
    } else {
      return false;
    }
    if (previous >= 0 && next < kTableSize) {
      prefix[size_t(next)] = uint16_t(previous);
      suffix[size_t(next)] = head;
      first[size_t(next)] = first[size_t(previous)];
      length[size_t(next)] = uint16_t(length[size_t(previous)] + 1);
      if (emit < 0) emit = next;
      ++next;
      if (next == (1 << codeSize) && codeSize < kMaxCodeBits) ++codeSize;
    }
    if (emit < 0) return false;
    // The string of `emit`, written back to front, clipped to the frame.
    const size_t len = length[size_t(emit)];
    int c = emit;
    for (size_t i = len; i-- > 0;) {
      if (written + i < total) indices[written + i] = suffix[size_t(c)];
      c = prefix[size_t(c)];
    }
    written = std::min(total, written + len);
    previous = code;
  }
  return true;
}

// Rows in the order an interlaced frame stores them.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static const int kStart[] = {0, 4, 2, 1};
  static const int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

}  // namespace

bool decodeGif(const uint8_t* data, size_t size, const GifLimits& limits, bool firstOnly,
               GifPicture& out, std::string& error) {
  out = GifPicture();
  Reader r{data, data ? size : 0};
  if (!r.has(13) || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) {
    error = "not a GIF, or cut short in its header";
    return false;
  }
  int screenWidth = readLE16(data + 6);
  int screenHeight = readLE16(data + 8);
  const uint8_t screenFlags = data[10];
  r.at = 13;
  Palette global{};
  int globalEntries = 0;
  if (!readPalette(r, screenFlags, global, globalEntries)) {
    error = "cut short in its colour table";
    return false;
  }

  std::vector<uint8_t> canvas;
  std::vector<uint8_t> saved;  // the canvas before a frame that is to be restored afterwards
  int delayMs = 0;
  int transparent = -1;
  int disposal = 0;
  // The previous frame's area and disposal, applied before the next frame is drawn.
  int lastLeft = 0, lastTop = 0, lastWidth = 0, lastHeight = 0, lastDisposal = 0;
  size_t pixelsKept = 0;

  auto fail = [&](const std::string& why) {
    if (out.frames.empty()) {
      error = why;
      out = GifPicture();
      return false;
    }
    error = why + "; the animation ends with the frames before it";
    return true;
  };

  while (r.has(1)) {
    const uint8_t block = data[r.at++];
    if (block == 0x3B) break;  // trailer
    if (block == 0x21) {
      if (!r.has(1)) return fail("cut short in an extension");
      const uint8_t label = data[r.at++];
      if (label == 0xF9 && r.has(6) && data[r.at] == 4) {
        const uint8_t flags = data[r.at + 1];
        disposal = (flags >> 2) & 0x07;
        delayMs = readLE16(data + r.at + 2) * 10;
        transparent = (flags & 0x01) ? data[r.at + 4] : -1;
        r.at += 5;
      }
      if (!readSubBlocks(r, nullptr)) return fail("cut short in an extension");
      continue;
    }
    if (block != 0x2C) return fail("holds a block of unknown type");

    if (!r.has(9)) return fail("cut short in a frame header");
    const uint8_t* d = data + r.at;
    const int left = readLE16(d), top = readLE16(d + 2);
    const int width = readLE16(d + 4), height = readLE16(d + 6);
    const uint8_t frameFlags = d[8];
    r.at += 9;
    if (width > limits.maxSide || height > limits.maxSide) {
      error = "has a frame of " + std::to_string(width) + "x" + std::to_string(height) +
              ", beyond " + std::to_string(limits.maxSide) + " on a side";
      out = GifPicture();
      return false;  // refused whatever came before: the file lies about its sizes
    }
    Palette local{};
    int localEntries = 0;
    if (!readPalette(r, frameFlags, local, localEntries)) return fail("cut short in a colour table");
    if (!r.has(1)) return fail("cut short in a frame");
    const int minCodeSize = data[r.at++];
    if (minCodeSize < 1 || minCodeSize > 11) return fail("has a frame with a bad code size");
    std::vector<uint8_t> codes;
    if (!readSubBlocks(r, &codes)) return fail("cut short in a frame");
    // A code names at most one string of the 4096-entry table and takes at least 2 bits: a
    // frame larger than that can fill is damaged, and is refused before anything is allocated.
    if (uint64_t(width) * uint64_t(height) > (uint64_t(codes.size()) + 1) * 4 * kTableSize) {
      return fail("has a frame larger than its data can fill");
    }
    const Palette& palette = localEntries ? local : global;
    const int entries = localEntries ? localEntries : globalEntries;
    if (entries == 0) return fail("has a frame without a colour table");

    if (out.frames.empty()) {
      // The canvas: the screen, grown to hold the first frame (as browsers do).
      screenWidth = std::max(screenWidth, std::min(left + width, 65535));
      screenHeight = std::max(screenHeight, std::min(top + height, 65535));
      if (screenWidth == 0 || screenHeight == 0 || screenWidth > limits.maxSide ||
          screenHeight > limits.maxSide) {
        error = "has a canvas of " + std::to_string(screenWidth) + "x" +
                std::to_string(screenHeight) + ", beyond " + std::to_string(limits.maxSide) +
                " on a side or empty";
        out = GifPicture();
        return false;
      }
      out.width = screenWidth;
      out.height = screenHeight;
      canvas.assign(size_t(out.width) * size_t(out.height) * 4, 0);
    }
    const size_t canvasPixels = size_t(out.width) * size_t(out.height);
    if (out.frames.size() >= limits.maxFrames || pixelsKept + canvasPixels > limits.maxTotalPixels) {
      if (out.frames.empty()) {
        error = "needs more pixels than allowed";
        return false;
      }
      error = "has more frames than allowed; the rest is left out";
      break;
    }

    std::vector<uint8_t> indices(size_t(width) * size_t(height), 0);
    const bool decoded = decodeLzw(codes, minCodeSize, indices);
    if (!decoded) return fail("has a damaged frame");

    // The previous frame's disposal, then this frame.
    if (lastDisposal == 2) {
      for (int y = lastTop; y < std::min(lastTop + lastHeight, out.height); ++y) {
        for (int x = lastLeft; x < std::min(lastLeft + lastWidth, out.width); ++x) {
          std::memset(&canvas[(size_t(y) * size_t(out.width) + size_t(x)) * 4], 0, 4);
        }
      }
    } else if (lastDisposal == 3 && !saved.empty()) {
      canvas = saved;
    }
    if (disposal == 3) saved = canvas;
    const std::vector<int> rows = rowOrder(height, (frameFlags & 0x40) != 0);
    for (int row = 0; row < height; ++row) {
      const int y = top + rows[size_t(row)];
      if (y >= out.height) continue;
      const uint8_t* src = indices.data() + size_t(row) * size_t(width);
      for (int x = 0; x < width && left + x < out.width; ++x) {
        const int index = src[x];
        if (index == transparent || index >= entries) continue;
        uint8_t* px = &canvas[(size_t(y) * size_t(out.width) + size_t(left + x)) * 4];
        px[0] = palette[size_t(index) * 3];
        px[1] = palette[size_t(index) * 3 + 1];
        px[2] = palette[size_t(index) * 3 + 2];
        px[3] = 255;
      }
    }
    // The only frame wanted takes the canvas itself (it may be a large one).
    out.frames.push_back(GifFrame{firstOnly ? std::move(canvas) : canvas, delayMs});
    pixelsKept += canvasPixels;
    lastLeft = left;
    lastTop = top;
    lastWidth = width;
    lastHeight = height;
    lastDisposal = disposal;
    delayMs = 0;
    transparent = -1;
    disposal = 0;
    if (firstOnly) break;
  }
  if (out.frames.empty()) {
    error = "has no frame";
    return false;
  }
  return true;
}

}  // namespace floe
