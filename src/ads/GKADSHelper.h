#pragma once
// The game's thin door to the host's ad networks: one host call per operation. Ad-network
// events come back through adsEventBack and are re-posted as "Event_ADSBack" with the event
// name. Holds no state; main thread only, except adsEventBack.
#include <string>

#include "floe/base/Ref.h"

class GKADSHelper : public floe::Ref {
 public:
  static GKADSHelper* GetInstance();

  // BannerInit, InterstitialInit, VideoInit, in that order.
  void initADS();
  void BannerInit();
  void BannerShow();
  void BannerShowOnTop();
  void BannerHide();
  void InterstitialInit();
  void InterstitialShow();
  // True when an interstitial is loaded; check it before InterstitialShow.
  bool InterstitialEnable();
  // The game has no video ads: these do nothing and VideoEnable is false.
  void VideoInit();
  void VideoShow();
  bool VideoEnable();

  // Any thread: posts "Event_ADSBack" with a GKRefValue<std::string> of `name` on the main
  // thread.
  void adsEventBack(const std::string& name);

 private:
  GKADSHelper() = default;
};
