// What the store reads back: the first byte picks the layer.
//   0  Base64 text (both decoder forms; what decodes re-encodes to the same bytes)
//   1  Blowfish: the bytes decrypted raw, and encrypted then decrypted (must give them back)
//   2  a stored value as found on disk, through every typed getter
//   3  a value written through the store, read back through every typed getter
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "floe/base/Base64.h"
#include "floe/platform/FileUtils.h"
#include "floe/platform/UserDefault.h"
#include "store/GKBlowFish.h"
#include "store/GKUserData.h"

namespace {

const GKBlowFish* cipher = nullptr;

void readEveryType(GKUserData* store, const char* key) {
  (void)store->getBoolForKey(key, true);
  (void)store->getIntForKey(key, 7);
  (void)store->getFloatForKey(key, 0.5f);
  (void)store->getStringForKey(key, "default");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  floe::FileUtils::getInstance()->setWritablePath(fuzz::tempDir());
  floe::UserDefault::setFilePathForTests(fuzz::tempDir() + "UserDefault.sqlite");
  const std::string key = "fake-device-0001" TUMBLO_STORE_KEY_WORD;
  cipher = new GKBlowFish(std::vector<unsigned char>(key.begin(), key.end()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest = fuzz::text(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      const std::vector<uint8_t> plain = floe::base64Decode(rest);
      std::vector<uint8_t> checked;
      const bool ok = floe::base64Decode(rest, checked);
      if (checked != plain || (!ok && !plain.empty())) __builtin_trap();
      if (ok && floe::base64Decode(floe::base64Encode(plain)) != plain) __builtin_trap();
      break;
    }
    case 1: {
      const std::vector<unsigned char> bytes(rest.begin(), rest.end());
      (void)cipher->Decrypt(bytes);
      if (cipher->Decrypt(cipher->Encrypt(bytes)) != bytes) __builtin_trap();
      break;
    }
    case 2: {
      GKUserData* store = GKUserData::GetInstance();
      store->setToLocal("fuzz", rest);
      readEveryType(store, "fuzz");
      break;
    }
    case 3: {
      GKUserData* store = GKUserData::GetInstance();
      store->setStringForKey("fuzz", rest);
      readEveryType(store, "fuzz");
      if (!rest.empty() && store->getStringForKey("fuzz", "") != rest) __builtin_trap();
      break;
    }
  }
  return 0;
}
