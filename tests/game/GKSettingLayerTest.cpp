// The settings screen and the staff list: the switches follow the stored sound state and what
// the device allows, touches stay on the screen, and the screens look finished.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "floe/audio/AudioEngine.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/LayerColor.h"
#include "floe/render/Image.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "screens/GKProductor.h"
#include "screens/GKSettingLayer.h"
#include "store/GKUserData.h"
#include "support/RenderHelpers.h"

namespace {

// Index of the face that each switch shows while it is on; the other index means off.
constexpr unsigned kOnFace = 0;
constexpr unsigned kOffFace = 1;

// The tests find buttons by name in the settings menu, which exists only after open(). A test that
// needs the time before the atlas arrives builds the screen itself.
class GKSettingLayerTest : public screen_test::ScreenFixture {
 protected:
  // Opens the settings over the screen and waits for their atlas.
  void open(const std::string& language = "en") {
    // Sound and notification states have to be set before this call, because the switches take
    // their first face from them.
    start(language);
    settings_ = GKSettingLayer::create();
    screen_->addChild(settings_, 20);
    // The menu is built once the atlas has loaded. Each round waits for the loader and runs a
    // frame to deliver the result, with 200 rounds as the limit.
    for (int i = 0; i < 200 && !settings_->getMenu(); ++i) {
      floe::TextureCache::getInstance()->waitForQuit();
      frame();
    }
    ASSERT_NE(settings_->getMenu(), nullptr) << "the atlas never arrived";
    takeSounds();
    // From here on pushSwitches() lists only what the test's own presses sent to the host.
    shell_test::host().clearCalls();
  }
  // Gives the next table row or language a start like that of a separate test. settings_ is not
  // reset, so open() has to follow.
  void fresh() {
    TearDown();
    SetUp();
  }
  floe::MenuItem* item(const std::string& name) const {
    return settings_->getMenu()->getChildByName<floe::MenuItem*>(name);
  }
  // The staff list is a direct child of the settings while it is open; null means it is closed.
  GKProductor* staffList() const {
    for (floe::Node* n : settings_->getChildren())
      if (auto* p = dynamic_cast<GKProductor*>(n)) return p;
    return nullptr;
  }
  // The first argument of each call since the calls were last cleared, in order, so a switch
  // turned on and straight off again shows as "true", "false".
  static std::vector<std::string> pushSwitches() {
    std::vector<std::string> args;
    for (const auto& c : shell_test::host().calls("QBSetDevicePushOnOff")) args.push_back(c.args[0]);
    return args;
  }
  static bool musicPlaying() { return floe::AudioEngine::getInstance()->isBackgroundMusicPlaying(); }

  GKSettingLayer* settings_ = nullptr;
};

TEST_F(GKSettingLayerTest, TheSoundSwitchFollowsTheStoredStateAndTurnsMusicOnAtOnce) {
  // Sound is turned off before opening, so the switch has to take its first face from the stored
  // state.
  GKSoundHelper::GetInstance()->setMusicOn(false);
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(settings_->getSoundToggle()->getSelectedIndex(), kOffFace);
  EXPECT_FALSE(musicPlaying());

  // This press is made while sound is off and leaves no press sound, which is why two presses give
  // one entry at the end.
  tap(item("Sound"));
  EXPECT_TRUE(GKSoundHelper::GetInstance()->getMusicOn());
  // The default passed is the opposite of the expected value, here and after the second press, so
  // a key that was never stored fails the check.
  EXPECT_TRUE(GKUserData::GetInstance()->getBoolForKey("SoundOn", false));
  EXPECT_TRUE(musicPlaying());
  EXPECT_EQ(floe::AudioEngine::getInstance()->getBackgroundMusicPath(), "SoundFiles/Eff_Mus.mp3");
  EXPECT_EQ(settings_->getSoundToggle()->getSelectedIndex(), kOnFace);

  tap(item("Sound"));
  EXPECT_FALSE(GKSoundHelper::GetInstance()->getMusicOn());
  EXPECT_FALSE(GKUserData::GetInstance()->getBoolForKey("SoundOn", true));
  EXPECT_FALSE(musicPlaying());
  EXPECT_EQ(settings_->getSoundToggle()->getSelectedIndex(), kOffFace);
  // The press sound played while sound was still on, before the switch went off.
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
}

TEST_F(GKSettingLayerTest, TheNotificationSwitchShowsWhatTheDeviceAllows) {
  struct Case {
    const char* what;
    bool opened;
    unsigned shownBefore;
    std::vector<std::string> switches;
  };
  // On the refusing device one press sends "true" to ask for notifications and then "false" to
  // take it back, so the switch ends where it began.
  const Case cases[] = {
      {"on, switched off", true, kOnFace, {"false"}},
      {"a refusing device", false, kOffFace, {"true", "false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    shell_test::setPushOpened(c.opened);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(settings_->getMessageToggle()->getSelectedIndex(), c.shownBefore);
    tap(item("Message"));
    EXPECT_EQ(pushSwitches(), c.switches);
    EXPECT_EQ(settings_->getMessageToggle()->getSelectedIndex(), kOffFace);
  }
  // A second press on the refusing device is refused again and never left half on.
  tap(item("Message"));
  EXPECT_EQ(pushSwitches(), (std::vector<std::string>{"true", "false", "true", "false"}));
  EXPECT_EQ(settings_->getMessageToggle()->getSelectedIndex(), kOffFace);
}

TEST_F(GKSettingLayerTest, TouchesStayOnTheSettingsFromTheStart) {
  // Built by hand because open() would wait for the atlas, and the time before it arrives is what
  // is tested here.
  start("en");
  settings_ = GKSettingLayer::create();
  screen_->addChild(settings_, 20);
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(300, 600))) << "while the atlas is on its way";
  // Closed before the atlas arrives: the late delivery finds nothing to build on.
  settings_->removeFromParent();
  // The load is finished only after the screen has gone, and a few frames then give the late
  // delivery its chance to do harm.
  floe::TextureCache::getInstance()->waitForQuit();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(tapReachesScreen(floe::Vec2(300, 600)));

  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(300, 600)));
}

TEST_F(GKSettingLayerTest, TheStaffListOpensAndClosesAndTheSettingsLeaveTheCaches) {
  ASSERT_NO_FATAL_FAILURE(open());
  tap(item("AboutUs"));
  GKProductor* staff = staffList();
  ASSERT_NE(staff, nullptr);
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});

  // The sound switch lies under the window: pressing there must not reach it.
  tap(item("Sound"));
  EXPECT_TRUE(GKSoundHelper::GetInstance()->getMusicOn());
  EXPECT_EQ(settings_->getSoundToggle()->getSelectedIndex(), kOnFace);

  auto* window = staff->getChildByName("BG");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getContentSize(), floe::Size(562, 666));
  tap(window->getChildByName("Menu")->getChildByName("Close"));
  EXPECT_EQ(staffList(), nullptr);
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});

  // Closing takes the settings off their parent, which could free them, so a reference is held
  // until the parent has been checked.
  settings_->retain();
  tap(item("Close"));
  EXPECT_EQ(settings_->getParent(), nullptr);
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  settings_->release();
  // The settings' sprite frames must be out of the shared cache once the screen is closed. This
  // comes after the release, so the layer no longer holds anything back.
  EXPECT_EQ(floe::SpriteFrameCache::getInstance()->getSpriteFrameByName("Setting_BtnBase.png"),
            nullptr);
  EXPECT_TRUE(tapReachesScreen(floe::Vec2(300, 600)));
}

// Draws both screens at half the design size and keeps the pictures (SETTINGS_SCREENSHOTS
// names a folder to keep them in).
TEST_F(GKSettingLayerTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    fresh();
    // Made after fresh() and kept for the whole pass, since both pictures of a language are drawn
    // through it.
    floe_test::HeadlessDirector director(320, 568);
    ASSERT_NO_FATAL_FAILURE(open(language));
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    const char* folder = std::getenv("SETTINGS_SCREENSHOTS");
    const std::string base = folder ? std::string(folder) : dir_.path();
    // The order matters: the staff list is opened on top of the settings that the first picture
    // has just shown.
    for (const char* shot : {"settings", "staff"}) {
      if (std::string(shot) == "staff") tap(item("AboutUs"));
      frame();
      const floe::Image* image = director.draw();
      ASSERT_NE(image, nullptr);
      const std::string path = base + "/" + shot + "_" + language + ".png";
      EXPECT_TRUE(image->saveToFile(path)) << path;
      // The bright screen below is covered.
      const floe::Color4B corner = floe_test::pixel(image, 5, 5);
      // The backdrop adds up to 200 + 220 + 255 = 675, so a corner that is not darkened would
      // exceed the limit of 600.
      EXPECT_LT(corner.r + corner.g + corner.b, 3 * 200) << corner;
    }
  }
}

}  // namespace
