/*
 * Builds a Blowfish key schedule once in the constructor and then encrypts or decrypts byte
 * vectors one 8-byte block at a time. SetKey fills p_ and s_; the const methods only read them, so
 * calls in either direction share the same tables. Encrypt pads before it runs EncryptBlock over
 * the data, and Decrypt runs DecryptBlock, the same rounds with the subkeys in reverse order,
 * before it looks for padding to strip.
 */
#include "store/GKBlowFish.h"

#include <algorithm>
#include <cstring>

#include "store/GKBlowFishTables.h"

namespace {

uint32_t readLittleEndian(const unsigned char* b) {
  // The bytes are widened before the shift because a plain unsigned char would promote to a signed
  // int. Bytes 01 02 00 00 give 0x0201.
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void writeLittleEndian(uint32_t v, unsigned char* b) {
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

GKBlowFish::GKBlowFish(const std::vector<unsigned char>& key) {
  SetKey(key.data(), key.size());
}

void GKBlowFish::SetKey(const unsigned char* key, size_t length) {
  static const unsigned char kZero = 0;
  if (length == 0) {
    key = &kZero;
    length = 1;
  }
  std::memcpy(p_, gk_blowfish::kInitialP, sizeof p_);
  std::memcpy(s_, gk_blowfish::kInitialS, sizeof s_);

  // k carries on from one subkey to the next and wraps at the key's end, so a 3-byte key A B C
  // gives the words ABCA, BCAB, CABC.
  size_t k = 0;
  for (uint32_t& p : p_) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
      word = word << 8 | key[k];
      k = (k + 1) % length;
    }
    p ^= word;
  }

  // The pair is carried through both loops: each step encrypts the previous result with tables
  // already partly replaced, so changing the order of the fills would change the whole schedule.
  uint32_t left = 0;
  uint32_t right = 0;
  for (int i = 0; i < 18; i += 2) {
    EncryptBlock(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (int i = 0; i < 4 * 256; i += 2) {
    EncryptBlock(left, right);
    s_[i] = left;
    s_[i + 1] = right;
  }
}

uint32_t GKBlowFish::Feistel(uint32_t x) const {
  const uint32_t a = x >> 24;
  const uint32_t b = (x >> 16) & 0xFF;
  const uint32_t c = (x >> 8) & 0xFF;
  const uint32_t d = x & 0xFF;
  return ((s_[a] + s_[256 + b]) ^ s_[512 + c]) + s_[768 + d];
}

void GKBlowFish::EncryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  for (int i = 0; i < 16; ++i) {
    l ^= p_[i];
    r ^= Feistel(l);
    std::swap(l, r);
  }
  // Undoes the swap of the last round before the two remaining subkeys are applied.
  std::swap(l, r);
  r ^= p_[16];
  l ^= p_[17];
  left = l;
  right = r;
}

void GKBlowFish::DecryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  for (int i = 17; i > 1; --i) {
    l ^= p_[i];
    r ^= Feistel(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= p_[1];
  l ^= p_[0];
  left = l;
  right = r;
}

std::vector<unsigned char> GKBlowFish::Encrypt(const std::vector<unsigned char>& data) const {
  std::vector<unsigned char> out(data);
  // Ranges from 1 to 8: 5 bytes get three 03 bytes, and 8 bytes get a further block of eight 08
  // bytes, so padding is present even on whole blocks.
  const size_t pad = 8 - data.size() % 8;
  out.insert(out.end(), pad, static_cast<unsigned char>(pad));
  for (size_t i = 0; i < out.size(); i += 8) {
    uint32_t left = readLittleEndian(&out[i]);
    uint32_t right = readLittleEndian(&out[i + 4]);
    EncryptBlock(left, right);
    writeLittleEndian(left, &out[i]);
    writeLittleEndian(right, &out[i + 4]);
  }
  return out;
}

std::vector<unsigned char> GKBlowFish::Decrypt(const std::vector<unsigned char>& data) const {
  std::vector<unsigned char> out(data);
  for (size_t i = 0; i + 8 <= out.size(); i += 8) {
    uint32_t left = readLittleEndian(&out[i]);
    uint32_t right = readLittleEndian(&out[i + 4]);
    DecryptBlock(left, right);
    writeLittleEndian(left, &out[i]);
    writeLittleEndian(right, &out[i + 4]);
  }
  if (!out.empty()) {
    const unsigned char v = out.back();
    if (v >= 1 && v <= 8 && out.size() >= v &&
        std::all_of(out.end() - v, out.end(), [v](unsigned char b) { return b == v; })) {
      out.resize(out.size() - v);
    }
  }
  return out;
}
