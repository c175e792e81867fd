// The store's cipher against the published Blowfish vectors and against OpenSSL.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/blowfish.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "store/GKBlowFish.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes fromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes withKeyWord(const std::string& deviceId) { return bytesOf(deviceId + TUMBLO_STORE_KEY_WORD); }

// The store reads each half of a block little-endian; the published vectors are big-endian.
Bytes reorderHalves(const Bytes& block) {
  Bytes out(block.size());
  for (size_t i = 0; i < block.size(); ++i) out[i] = block[(i / 4) * 4 + 3 - i % 4];
  return out;
}

uint32_t bigEndian(const Bytes& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Vector {
  Bytes key;
  std::string plain;
  std::string cipher;
};

// From the published Blowfish test vectors (E. Young's ECB table and B. Schneier's
// variable-length keys).
std::vector<Vector> publishedVectors() {
  return {
      {fromHex("0000000000000000"), "0000000000000000", "4EF997456198DD78"},
      {fromHex("FFFFFFFFFFFFFFFF"), "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {fromHex("3000000000000000"), "1000000000000001", "7D856F9A613063F2"},
      {fromHex("1111111111111111"), "1111111111111111", "2466DD878B963C9D"},
      {fromHex("0123456789ABCDEF"), "1111111111111111", "61F9C3802281B096"},
      {fromHex("FEDCBA9876543210"), "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {fromHex("7CA110454A1A6E57"), "01A1D6D039776742", "59C68245EB05282B"},
      {bytesOf("abcdefghijklmnopqrstuvwxyz"), "424C4F5746495348", "324ED0FEF413A203"},
      {bytesOf("Who is John Galt?"), "FEDCBA9876543210", "CC91732B8022F684"},
  };
}

TEST(GKBlowFishTest, MatchesPublishedVectorsBlockAndBuffer) {
  for (const Vector& v : publishedVectors()) {
    SCOPED_TRACE(v.plain + " -> " + v.cipher);
    GKBlowFish fish(v.key);
    const Bytes plain = fromHex(v.plain);
    const Bytes cipher = fromHex(v.cipher);

    uint32_t left = bigEndian(plain, 0), right = bigEndian(plain, 4);
    fish.EncryptBlock(left, right);
    EXPECT_EQ(left, bigEndian(cipher, 0));
    EXPECT_EQ(right, bigEndian(cipher, 4));
    fish.DecryptBlock(left, right);
    EXPECT_EQ(left, bigEndian(plain, 0));
    EXPECT_EQ(right, bigEndian(plain, 4));

    // Through the buffer form: one data block, then a whole block of padding.
    const Bytes encrypted = fish.Encrypt(reorderHalves(plain));
    ASSERT_EQ(encrypted.size(), 16u);
    EXPECT_EQ(Bytes(encrypted.begin(), encrypted.begin() + 8), reorderHalves(cipher));
    EXPECT_EQ(fish.Decrypt(encrypted), reorderHalves(plain));
  }
}

TEST(GKBlowFishTest, AgreesWithOpenSslBlockForBlock) {
  const std::vector<Bytes> keys = {
      bytesOf("k"),
      withKeyWord("A1B2C3D4E5F6"),
      withKeyWord("864213051234567-android-id"),
      Bytes(56, 0xA5),   // the longest key Blowfish mixes in fully
      Bytes(72, 0x3C),   // longer keys: only the first 72 bytes reach the P-array
  };
  std::mt19937 rng(20240611);
  for (const Bytes& key : keys) {
    SCOPED_TRACE("key length " + std::to_string(key.size()));
    GKBlowFish fish(key);
    BF_KEY reference;
    BF_set_key(&reference, static_cast<int>(key.size()), key.data());

    Bytes data(61);
    for (auto& b : data) b = static_cast<unsigned char>(rng());
    const Bytes encrypted = fish.Encrypt(data);
    ASSERT_EQ(encrypted.size(), 64u);

    Bytes padded = data;
    padded.insert(padded.end(), 3, 3);
    for (size_t at = 0; at < padded.size(); at += 8) {
      const Bytes block = reorderHalves(Bytes(padded.begin() + at, padded.begin() + at + 8));
      unsigned char expected[8];
      BF_ecb_encrypt(block.data(), expected, &reference, BF_ENCRYPT);
      EXPECT_EQ(Bytes(encrypted.begin() + at, encrypted.begin() + at + 8),
                reorderHalves(Bytes(expected, expected + 8)))
          << "block at " << at;
    }
    EXPECT_EQ(fish.Decrypt(encrypted), data);
  }
}

TEST(GKBlowFishTest, PaddingIsOneToEightBytesAndOnlyValidPaddingIsStripped) {
  GKBlowFish fish(withKeyWord("device"));
  for (size_t length : {0u, 1u, 7u, 8u, 9u, 16u}) {
    const Bytes data(length, 'x');
    const Bytes encrypted = fish.Encrypt(data);
    EXPECT_EQ(encrypted.size(), (length / 8 + 1) * 8) << length;
    EXPECT_EQ(fish.Decrypt(encrypted), data) << length;
  }

  // Raw blocks whose plain text does not end in valid padding come back whole.
  auto encryptRaw = [&fish](Bytes plain) {
    Bytes padded = fish.Encrypt(plain);
    padded.resize(plain.size());  // drop the padding block: plain is whole blocks here
    return padded;
  };
  const std::vector<Bytes> unpadded = {
      {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0},
      {'a', 'b', 'c', 'd', 'e', 'f', 'g', 9},
      {'a', 'b', 'c', 'd', 'e', 'f', 2, 3},
  };
  for (const Bytes& plain : unpadded) {
    EXPECT_EQ(fish.Decrypt(encryptRaw(plain)), plain);
  }
  // A tail shorter than a block is left as it is.
  Bytes withTail = encryptRaw({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
  withTail.push_back('Z');
  const Bytes decrypted = fish.Decrypt(withTail);
  ASSERT_EQ(decrypted.size(), 9u);
  EXPECT_EQ(decrypted.back(), 'Z');
  EXPECT_TRUE(fish.Decrypt({}).empty());
}

}  // namespace
#pragma GCC diagnostic pop
