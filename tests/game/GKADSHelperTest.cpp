// The ads helper: one host call per operation, ad-network events re-posted on the main thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ads/GKADSHelper.h"
#include "bridge/GKRefValue.h"
#include "floe/core/Director.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "support/TestLabels.h"
#include "support/fakehost/FakeHost.h"

namespace {

using fakehost::FakeHost;

TEST_LABELS(GKADSHelperTest, threading);

class GKADSHelperTest : public ::testing::Test {
 protected:
  // Director and fake host are shared by the whole process; resetting them keeps calls and queued
  // work of earlier tests out of this one.
  void SetUp() override {
    floe::Director::getInstance()->reset();
    FakeHost::instance().reset();
  }
  void TearDown() override {
    // Listeners may refer to a test's local variables, which no longer exist at this point.
    floe::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    floe::Director::getInstance()->reset();
  }
};

TEST_F(GKADSHelperTest, OperationsCallTheirHostMethods) {
  auto* ads = GKADSHelper::GetInstance();
  ads->initADS();
  ads->BannerShow();
  ads->BannerShowOnTop();
  ads->BannerHide();
  ads->InterstitialShow();
  ads->VideoShow();
  // Six operations give six host calls, but not one each: initADS makes two and VideoShow makes
  // none. The readiness queries come after this comparison and so stay out of the list.
  EXPECT_EQ(FakeHost::instance().methodNames(),
            (std::vector<std::string>{"ADSInitYumiBanner", "ADSInitYumiInterstitial",
                                      "ADSShowYumiBanner", "ADSShowYumiBannerOnTop",
                                      "ADSHideYumiBanner", "ADSShowYumiInterstitial"}));
  EXPECT_FALSE(ads->InterstitialEnable());
  FakeHost::instance().setInterstitialReady(true);
  EXPECT_TRUE(ads->InterstitialEnable());
  // Still false with an interstitial ready, so video does not follow the interstitial's state.
  EXPECT_FALSE(ads->VideoEnable());
}

TEST_F(GKADSHelperTest, NetworkEventsArePostedOnTheMainThread) {
  std::vector<std::string> got;
  const auto mainThread = std::this_thread::get_id();
  floe::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
      "Event_ADSBack", [&](floe::EventCustom* event) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // User data is an untyped pointer, so it is first taken back as the base class; only then
        // can dynamic_cast check the real type.
        auto* ref = static_cast<floe::Ref*>(event->getUserData());
        auto* holder = dynamic_cast<GKRefValue<std::string>*>(ref);
        ASSERT_NE(holder, nullptr);
        got.push_back(holder->getRefValue());
      });
  std::thread host([] {
    GKADSHelper::GetInstance()->adsEventBack("ADS_BannerOnLoaded");
    GKADSHelper::GetInstance()->adsEventBack("");
  });
  // After the join both events have been handed over, yet none may arrive before the main thread
  // advances a frame.
  host.join();
  EXPECT_TRUE(got.empty());
  floe::Director::getInstance()->advance(1.0 / 60);
  // One frame delivers both, in posting order, and the empty string is passed on like the other.
  EXPECT_EQ(got, (std::vector<std::string>{"ADS_BannerOnLoaded", ""}));
}

}  // namespace
