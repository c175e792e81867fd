// The online parameter file as the analytics library loads it, read back through the game's
// accessor and, for the ad keys, through the ad configuration reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ads/GKOnlineADHelper.h"
#include "bridge/GKIosAndroid.h"
#include "logger.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::writeTemp("online_params.json", data, size);
  logger_setOnlineConfigPath(path.c_str());
  logger_enableOnlineConfig();
  GKIosAndroid* host = GKIosAndroid::GetInstance();
  for (const char* key : {"InAD_EN", "OutAD_CN", "BatchAD_EN"}) {
    std::vector<OnlineADInfo> ads;
    if (GKOnlineADHelper::parseADList(key, host->getKeldaConfigForKey(key, ""), true, ads)) {
      for (OnlineADInfo& ad : ads) {
        const std::string infoKey = "ADInfo_" + std::to_string(ad.id);
        GKOnlineADHelper::parseADInfo(infoKey, host->getKeldaConfigForKey(infoKey, ""), ad);
      }
    }
  }
  for (const char* key : {"OutAD_Probability", "InAD_Enable", "ADInfo_101"}) {
    (void)host->getKeldaConfigForKey(key, "default");
    char small[4];
    logger_getParamValue(key, small, sizeof small, "dflt");
  }
  return 0;
}
