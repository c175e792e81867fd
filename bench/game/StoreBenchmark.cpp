// The store: an int written and read back through GKUserData (cipher, Base64, the engine's user
// defaults; no flush), and the store's Blowfish against OpenSSL's on the same buffer.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "store/GKBlowFish.h"
#include "store/GKUserData.h"

namespace {

void BM_UserDataIntRoundTrip(benchmark::State& state) {
  bench::prepareWorld();
  GKUserData* store = GKUserData::GetInstance();
  const std::string key = "GameScore";
  int value = 1000;
  int64_t sum = 0;
  for (auto _ : state) {
    store->setIntForKey(key, ++value);
    sum += store->getIntForKey(key, 0);
  }
  benchmark::DoNotOptimize(sum);
  if (store->getIntForKey(key, 0) != value) state.SkipWithError("the store did not keep the value");
}
BENCHMARK(BM_UserDataIntRoundTrip)->Unit(benchmark::kMicrosecond);

// A device id and the build's key word, as the store's key is made.
std::vector<unsigned char> storeKey() {
  const std::string key = std::string("864213051234567-android-id") + TUMBLO_STORE_KEY_WORD;
  return std::vector<unsigned char>(key.begin(), key.end());
}

std::vector<unsigned char> buffer(size_t size) {
  std::vector<unsigned char> data(size);
  uint32_t x = 20240611;
  for (auto& b : data) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<unsigned char>(x >> 24);
  }
  return data;
}

// GKBlowFish::Encrypt: copy, padding, every 8-byte block.
void BM_GKBlowFishEcb(benchmark::State& state) {
  const GKBlowFish fish(storeKey());
  const std::vector<unsigned char> data = buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<unsigned char> out = fish.Encrypt(data);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GKBlowFishEcb)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

// OpenSSL's BF_ecb_encrypt over the same buffer into an output buffer of the padded size.
void BM_OpenSslBlowfishEcb(benchmark::State& state) {
  const std::vector<unsigned char> key = storeKey();
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
  std::vector<unsigned char> data = buffer(static_cast<size_t>(state.range(0)));
  const size_t pad = 8 - data.size() % 8;
  data.insert(data.end(), pad, static_cast<unsigned char>(pad));
  for (auto _ : state) {
    std::vector<unsigned char> out(data.size());
    for (size_t i = 0; i < data.size(); i += 8) {
      BF_ecb_encrypt(&data[i], &out[i], &schedule, BF_ENCRYPT);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenSslBlowfishEcb)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
