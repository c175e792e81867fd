/*
 * Forwards banner and interstitial calls to Jni functions, while the video calls end here. Events
 * come back through adsEventBack, which queues a lambda on the scheduler to push Event_ADSBack.
 */
#include "ads/GKADSHelper.h"

#include <new>

#include "bridge/GKRefValue.h"
#include "bridge/JniHostCalls.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"

GKADSHelper* GKADSHelper::GetInstance() {
  static GKADSHelper* instance = [] {
    auto* created = new (std::nothrow) GKADSHelper();
    // The instance is not deleted here, so it is left out of the leak report.
    if (created) floe::Ref::excludeFromLeakReport(1);
    return created;
  }();
  return instance;
}

void GKADSHelper::initADS() {
  BannerInit();
  InterstitialInit();
  VideoInit();
}

void GKADSHelper::BannerInit() { JniBannerInit(); }
void GKADSHelper::BannerShow() { JniBannerShow(); }
void GKADSHelper::BannerShowOnTop() { JniBannerShowOnTop(); }
void GKADSHelper::BannerHide() { JniBannerHide(); }
void GKADSHelper::InterstitialInit() { JniInterstitialInit(); }
void GKADSHelper::InterstitialShow() { JniInterstitialShow(); }
bool GKADSHelper::InterstitialEnable() { return JniInterstitialEnable(); }
void GKADSHelper::VideoInit() {}
void GKADSHelper::VideoShow() {}
bool GKADSHelper::VideoEnable() { return false; }

void GKADSHelper::adsEventBack(const std::string& name) {
  // The lambda keeps its own copy of name, since the caller's string may be gone when it runs.
  floe::Director::getInstance()->getScheduler()->performFunctionInMainThread([name] {
    GKGameHelper::GetInstance()->pushEvent(Event_ADSBack, GKRefValue<std::string>::create(name));
  });
}
