// The back key on every kind of window: it closes the top-most one the way its close (or
// decline) button does, and nothing under it hears the key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ScreenFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/events/EventListenerKeyboard.h"
#include "game/GKDashStart.h"
#include "screens/GKModal.h"
#include "screens/GKPauseLayer.h"
#include "screens/GKPopWindows.h"
#include "screens/GKProductor.h"
#include "screens/GKRelive.h"
#include "screens/GKWaitLayer.h"
#include "shell/GKConstants.h"
#include "social/GKChallengeHelp.h"
#include "social/GKRankAward.h"
#include "social/GKRankingHelp.h"
#include "support/WorkerFrames.h"
#include "screens/GKSettingLayer.h"

namespace {

// Holds a counting listener under the window being tested. backsBelow_ goes up for each back key
// that gets past the windows to screen_, so 0 means the window kept the key and 1 means the screen
// got it.
class GKBackKeyTest : public screen_test::ScreenFixture {
 protected:
  // start() has to come first, because the listener is tied to screen_. Windows are added as
  // children of screen_ or deeper, so by scene-graph order they are asked before this listener.
  void startWithBackBelow(const std::string& language) {
    start(language);
    auto* below = floe::EventListenerKeyboard::create();
    below->onKeyReleased = [this](floe::EventKeyboard::KeyCode, floe::Event*) { ++backsBelow_; };
    dispatcher()->addEventListenerWithSceneGraphPriority(below, screen_);
  }
  // Sends only the release, which is what the listener below waits for, then runs one frame, so
  // the checks that follow see the state after that frame.
  static void back() {
    dispatcher()->handleKeyReleased(floe::EventKeyboard::KeyCode::BACK);
    frame();
  }
  int backsBelow_ = 0;
};

struct WindowCase {
  const char* what;
  // A factory instead of a finished window: the same case runs once per language, and the window
  // must be built after start() has set up that round.
  std::function<floe::Node*()> make;
  const char* event;  // posted when the key closes it, or null
};

// Runs 18 windows in 2 languages, 36 rounds in all. In each round the first key must remove the
// window and stay hidden from the screen, and the second must reach the screen.
TEST_F(GKBackKeyTest, EveryWindowClosesOnBackAndNothingBelowHearsIt) {
  const WindowCase cases[] = {
      {"coin description", [] { return GKPopWindows::create(WINDOWS_COIN_DES); }, nullptr},
      {"coins lacking", [] { return GKPopWindows::create(WINDOWS_COIN_LECK); }, nullptr},
      {"no award", [] { return GKPopWindows::create(WINDOWS_NO_AWARD); }, nullptr},
      {"guest", [] { return GKPopWindows::create(WINDOWS_CHALLENGE_GUEST); }, nullptr},
      {"ranking closed", [] { return GKPopWindows::create(WINDOWS_RANK_LOCK); }, nullptr},
      {"ranking open", [] { return GKPopWindows::create(WINDOWS_RANK_UNLOCKED); }, nullptr},
      {"login for challenges", [] { return GKPopWindows::create(WINDOWS_LOGIN_TO_QB); }, nullptr},
      {"login for coins", [] { return GKPopWindows::create(WINDOWS_LOGIN_USE_COIN); }, nullptr},
      {"games offer", [] { return GKPopWindows::create(WINDOWS_DISPLAY_ADS); }, nullptr},
      {"challenge running", [] { return GKPopWindows::create(WINDOWS_CHALLENGE_LOCKED); }, nullptr},
      {"leave the game", [] { return GKPopWindows::create(WINDOWS_EXIT_GAME); }, nullptr},
      {"staff", [] { return GKProductor::create(); }, nullptr},
      {"relive offer", [] { return GKRelive::createSelf(); }, Event_UseRelive},
      {"dash start", [] { return GKDashStart::create(); }, nullptr},
      {"daily award", [] { return GKRankAward::create(3, 120); }, nullptr},
      {"ranking rules", [] { return GKRankingHelp::create(7); }, nullptr},
      {"challenge rules", [] { return GKChallengeHelp::create(); }, nullptr},
      {"pause", [] { return GKPauseLayer::create(); }, Event_ResumeGame},
  };
  for (const char* language : {"zh", "en"}) {
    for (const WindowCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in " + language);
      startWithBackBelow(language);
      // Only cases with an event are counted. The listener must be in place before the key, since
      // the event is posted while the window closes.
      if (c.event) listen(c.event);
      GKGlobal::GetInstance()->setIsGameOver(true);
      floe::Node* window = c.make();
      ASSERT_NE(window, nullptr);
      screen_->addChild(window, 10, "Window");
      frame();
      refusePendingAnswers();
      back();
      EXPECT_EQ(screen_->getChildByName("Window"), nullptr) << "still open";
      EXPECT_EQ(backsBelow_, 0) << "the screen under the window heard the key";
      if (c.event) {
        EXPECT_EQ(eventCount(c.event), 1);
      }
      // Proves that the listener below works at all. Without this second key, a dead listener
      // would also give the 0 checked above.
      back();
      EXPECT_EQ(backsBelow_, 1) << "with the window gone the screen answers";
      // GoogleTest calls SetUp and TearDown once for the whole test, so each round renews the
      // fixture by hand. The last SetUp here is matched by the framework's own TearDown. The
      // counters are cleared separately so that the next round's exact counts start from zero.
      TearDown();
      SetUp();
      backsBelow_ = 0;
      eventCounts_.clear();
    }
  }
}

// Two keys for two stacked windows: the first takes the login window and leaves the relive offer,
// the second takes the offer and posts Event_UseRelive once.
TEST_F(GKBackKeyTest, RelivesDeclineOnBackAndAPopUpOverItClosesFirst) {
  startWithBackBelow("en");
  listen(Event_UseRelive);
  GKGlobal::GetInstance()->setIsGameOver(true);
  GKRelive* relive = GKRelive::createSelf();
  screen_->addChild(relive, 10, "ReliveLayer");
  GKPopWindows* login = GKPopWindows::create(WINDOWS_LOGIN_USE_COIN);
  // The login window hangs under the relive layer and not under screen_, so its removal has to be
  // checked through relive.
  relive->addChild(login, 5, "Login");
  frame();
  back();
  EXPECT_EQ(relive->getChildByName("Login"), nullptr);
  ASSERT_NE(screen_->getChildByName("ReliveLayer"), nullptr) << "only the top-most closes";
  back();
  EXPECT_EQ(screen_->getChildByName("ReliveLayer"), nullptr);
  EXPECT_EQ(eventCount(Event_UseRelive), 1);
  EXPECT_FALSE(GKGlobal::GetInstance()->getUsedRelive()) << "back declines, it never pays";
  EXPECT_EQ(backsBelow_, 0);
}

TEST_F(GKBackKeyTest, SettingsCloseOnBackEvenBeforeTheirPicturesHaveLoaded) {
  startWithBackBelow("en");
  screen_->addChild(GKSettingLayer::create(), 10, "Settings");
  // No frame runs between addChild and this key; that gap is what makes it the case of a window
  // that is not built yet.
  back();
  EXPECT_EQ(screen_->getChildByName("Settings"), nullptr);
  EXPECT_EQ(backsBelow_, 0);
}

TEST_F(GKBackKeyTest, SettingsCloseOnBackOnceBuiltAndAWaitOverlaySwallowsTheKey) {
  startWithBackBelow("zh");
  GKSettingLayer* settings = GKSettingLayer::create();
  screen_->addChild(settings, 10, "Settings");
  // The contents appear some frames after create(), so the test waits for the close button to
  // show. The child count is tested first, and the button is looked up only once there are
  // children.
  ASSERT_TRUE(floe_test::framesUntil([&] { return settings->getChildrenCount() > 0 &&
                                                  findShownButton(settings, "Close"); }));
  // The overlay is put on the settings at z 100. While it is there the key must neither close the
  // settings nor reach the screen below.
  GKGameHelper::GetInstance()->addWaitLayerNode(settings, 100);
  frame();
  back();
  EXPECT_NE(screen_->getChildByName("Settings"), nullptr) << "an answer is awaited";
  EXPECT_EQ(backsBelow_, 0);
  // With the overlay gone, the same key closes the settings again, so the earlier refusal came
  // from the overlay alone.
  GKGameHelper::GetInstance()->deleteWaitLayerNode(settings);
  frame();
  back();
  EXPECT_EQ(screen_->getChildByName("Settings"), nullptr);
  EXPECT_EQ(backsBelow_, 0);
}

}  // namespace
