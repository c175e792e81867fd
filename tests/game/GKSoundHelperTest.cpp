// The sound switch in front of the audio player.
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "audio/GKSoundHelper.h"
#include "floe/audio/AudioEngine.h"
#include "store/GKUserData.h"

namespace {

// Drives the sound helper with the silent audio backend and reads the outcome back from the audio
// engine and the user data store. The switch lives in two places: setMusicOn changes it in memory
// and saveSoundState writes it to the store, from where initData loads it. The tests let the two
// differ to show which one a call goes by.
constexpr char kMusic[] = "SoundFiles/Eff_Mus.mp3";
constexpr char kButton[] = "SoundFiles/Eff_Btn.mp3";

class GKSoundHelperTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
    writeAsset(kMusic, "music");
    writeAsset(kButton, "button");
    writeAsset("SoundFiles/Eff_Alarm.mp3", "alarm");
    // The helper is a singleton that outlives a test, so its switch is loaded afresh before the
    // test body runs.
    sound()->initData();
  }
  void TearDown() override {
    floe::AudioEngine::end();
    ShellFixture::TearDown();
  }
  GKSoundHelper* sound() { return GKSoundHelper::GetInstance(); }
  floe::AudioEngine* audio() { return floe::AudioEngine::getInstance(); }

  // The settings screen's order.
  void turnOff() {
    sound()->stopBackGroundSound();
    sound()->stopAllSound();
    sound()->setMusicOn(false);
    sound()->saveSoundState();
  }
  void turnOn() {
    // The switch has to be on before the music is asked for, since playBackGroundSound starts
    // nothing while it is off.
    sound()->setMusicOn(true);
    sound()->saveSoundState();
    sound()->playBackGroundSound(kMusic);
  }
};

TEST_F(GKSoundHelperTest, FreshInstallationHasSoundOn) {
  EXPECT_TRUE(sound()->getMusicOn());
  EXPECT_GT(sound()->playSound(kButton, false), 0);
  EXPECT_EQ(audio()->getPlayedEffects().back().path, kButton);
}

TEST_F(GKSoundHelperTest, SwitchedOffNothingPlaysAndOnAgainOnlyTheSettingsStartTheMusic) {
  sound()->playBackGroundSound(kMusic);
  ASSERT_TRUE(sound()->isBackGroundSoundPlaying());
  turnOff();
  EXPECT_FALSE(sound()->isBackGroundSoundPlaying());
  // Emptying the record first means the check below sees effects from after the switch-off alone.
  audio()->clearPlayedEffects();
  // A refused effect gives -1, while a started one has an id above 0.
  EXPECT_EQ(sound()->playSound(kButton, false), -1);
  EXPECT_TRUE(audio()->getPlayedEffects().empty());
  sound()->playBackGroundSound(kMusic);
  EXPECT_FALSE(sound()->isBackGroundSoundPlaying());

  // The switch survives a restart of the helper's state.
  sound()->setMusicOn(true);
  // The true set just before was not saved, so initData puts the stored false back.
  sound()->initData();
  EXPECT_FALSE(sound()->getMusicOn());
  // The default is the opposite of the expected value, so a missing key would fail here.
  EXPECT_FALSE(GKUserData::GetInstance()->getBoolForKey("SoundOn", true));

  // With the switch on in memory, silence after the resume comes from the music having been
  // stopped rather than paused.
  sound()->setMusicOn(true);
  sound()->resumeBackGroundSound();  // coming back from the background does not start it
  EXPECT_FALSE(sound()->isBackGroundSoundPlaying());
  turnOn();
  EXPECT_TRUE(sound()->isBackGroundSoundPlaying());
  EXPECT_TRUE(audio()->isBackgroundMusicLooping());
  EXPECT_TRUE(GKUserData::GetInstance()->getBoolForKey("SoundOn", false));
}

TEST_F(GKSoundHelperTest, MusicAlreadyPlayingIsNotRestartedAndPausesForTheBackground) {
  sound()->playBackGroundSound(kMusic);
  // A different file while music plays is ignored: the path stays that of the first call.
  sound()->playBackGroundSound("SoundFiles/Eff_Alarm.mp3");
  EXPECT_EQ(audio()->getBackgroundMusicPath(), kMusic);
  sound()->pauseBackGroundSound();
  EXPECT_FALSE(sound()->isBackGroundSoundPlaying());
  sound()->resumeBackGroundSound();
  EXPECT_TRUE(sound()->isBackGroundSoundPlaying());
}

TEST_F(GKSoundHelperTest, EffectsPlayOnceWithNeutralSettingsAndStopById) {
  const int id = sound()->playSound(kButton, false);
  const auto& played = audio()->getPlayedEffects().back();
  EXPECT_EQ(static_cast<int>(played.id), id);
  EXPECT_FALSE(played.loop);
  EXPECT_EQ(played.pitch, 1.f);
  EXPECT_EQ(played.pan, 0.f);
  EXPECT_EQ(played.gain, 1.f);
  const int looping = sound()->playSound(kButton, true);
  EXPECT_TRUE(audio()->isEffectPlaying(looping));
  // A caller may hand back the -1 of a refused effect; it must not stop the loop that is running.
  sound()->stopLoopSound(-1);
  EXPECT_TRUE(audio()->isEffectPlaying(looping));
  sound()->stopLoopSound(looping);
  EXPECT_FALSE(audio()->isEffectPlaying(looping));
}

}  // namespace
