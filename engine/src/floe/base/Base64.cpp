/*
 * Converts bytes to Base64 text and back. The encoder turns three bytes into four characters and
 * pads the tail; the decoder collects six bits per character and emits a byte whenever eight are
 * ready. It accepts text with or without padding, and on failure logs and leaves the output empty.
 */
#include "floe/base/Base64.h"

#include "floe/base/Log.h"

namespace floe {
namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr uint8_t kInvalid = 0xFF;

struct DecodeTable {
  uint8_t v[256];
  DecodeTable() {
    for (auto& x : v) x = kInvalid;
    // Real values end at 63, so kInvalid cannot clash with one.
    for (uint8_t i = 0; i < 64; ++i) v[static_cast<uint8_t>(kAlphabet[i])] = i;
  }
};

const DecodeTable& decodeTable() {
  static const DecodeTable t;
  return t;
}

}  // namespace

std::string base64Encode(const uint8_t* data, size_t size) {
  std::string out;
  if (!data || size == 0) return out;
  // Rounds up to whole groups: 4 bytes take 8 characters.
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    uint32_t n = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  size_t rest = size - i;
  if (rest > 0) {
    // The missing low bits are zero. One byte gives two characters and "==", two bytes give three
    // and "=".
    uint32_t n = uint32_t(data[i]) << 16;
    if (rest == 2) n |= uint32_t(data[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string base64Encode(const std::vector<uint8_t>& data) {
  return base64Encode(data.data(), data.size());
}

std::string base64Encode(const std::string& bytes) {
  return base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool base64Decode(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  size_t len = text.size();
  size_t padding = 0;
  while (padding < 2 && len > 0 && text[len - 1] == '=') {
    --len;
    ++padding;
  }
  // Padding, when present, must complete the last quantum exactly.
  bool badPadding = padding > 0 && (len + padding) % 4 != 0;
  // A single leftover character holds six bits, too few for a byte.
  if (badPadding || len % 4 == 1) {
    log("base64Decode: malformed length or padding (%zu characters)", text.size());
    return false;
  }
  const DecodeTable& table = decodeTable();
  out.reserve(len / 4 * 3 + 2);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < len; ++i) {
    uint8_t v = table.v[static_cast<uint8_t>(text[i])];
    if (v == kInvalid) {
      out.clear();
      log("base64Decode: invalid character 0x%02x at offset %zu", static_cast<uint8_t>(text[i]), i);
      return false;
    }
    acc = (acc << 6) | v;
    // Over four characters the count runs 6, 12, 10, 8, so the last three each complete a byte.
    // Older bits shift out of acc unused.
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return true;
}

std::vector<uint8_t> base64Decode(const std::string& text) {
  std::vector<uint8_t> out;
  // An empty result can mean failure or empty input; the other overload tells them apart.
  base64Decode(text, out);
  return out;
}

}  // namespace floe
