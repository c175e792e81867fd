#pragma once
// Blowfish in ECB mode with the store's padding (1 to 8 bytes of value n) and its byte order:
// each 8-byte block is two little-endian 32-bit halves.
#include <cstddef>
#include <cstdint>
#include <vector>

class GKBlowFish {
 public:
  explicit GKBlowFish(const std::vector<unsigned char>& key);

  std::vector<unsigned char> Encrypt(const std::vector<unsigned char>& data) const;
  // Decrypts the whole blocks (a shorter tail stays as it is) and strips valid padding only.
  std::vector<unsigned char> Decrypt(const std::vector<unsigned char>& data) const;

  void EncryptBlock(uint32_t& left, uint32_t& right) const;
  void DecryptBlock(uint32_t& left, uint32_t& right) const;
  uint32_t Feistel(uint32_t x) const;

 private:
  // An empty key would leave the schedule undefined; it is treated as one zero byte.
  void SetKey(const unsigned char* key, size_t length);

  uint32_t p_[18];
  uint32_t s_[4 * 256];
};
