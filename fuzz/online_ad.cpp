// The online ad configuration: a list text ("InAD_CN" and the like), NUL, the "ADInfo_%d" text
// of the ad chosen from it. The list is read weighted and unweighted; the weighted choice runs
// at both ends of its range and in the middle.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ads/GKOnlineADHelper.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string list, info;
  fuzz::splitAtNul(fuzz::text(data, size), list, info);

  std::vector<OnlineADInfo> batch;
  GKOnlineADHelper::parseADList("BatchAD_EN", list, false, batch);

  std::vector<OnlineADInfo> ads;
  if (!GKOnlineADHelper::parseADList("InAD_EN", list, true, ads)) return 0;
  for (const OnlineADInfo& ad : ads) {
    if (ad.id < 0 || !(ad.weight >= 0.f) || std::isinf(ad.weight)) __builtin_trap();
  }
  for (float c : {0.f, 0.5f, std::nextafter(1.f, 0.f)}) {
    const int chosen = GKOnlineADHelper::chooseByWeight(ads, c);
    if (chosen < -1 || chosen >= static_cast<int>(ads.size())) __builtin_trap();
    if (chosen >= 0 && !(ads[static_cast<size_t>(chosen)].weight > 0.f)) __builtin_trap();
    if (chosen >= 0) {
      OnlineADInfo entry = ads[static_cast<size_t>(chosen)];
      GKOnlineADHelper::parseADInfo("ADInfo_0", info, entry);
    }
  }
  return 0;
}
