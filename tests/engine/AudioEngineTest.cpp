/*
 * Runs one set of checks on the audio engine against a silent backend and a smaller one against
 * SDL2_mixer. The silent tests cover state, ids and recorded calls, using placeholder files in a
 * temporary directory. The mixer tests play real MP3s on SDL's dummy driver and run frames until
 * decodes arrive. The engine is a single shared instance, so each fixture ends it, selects a
 * backend, and only then fetches it, and its teardown ends it again and restores the automatic
 * choice.
 */
#include "floe/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "floe/core/Director.h"
#include "floe/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/ScopedTempDir.h"
#include "support/TestLabels.h"
#include "support/WorkerFrames.h"

using floe::AudioBackendKind;
using floe::AudioEngine;

namespace {
using floe_test::framesUntil;

// The silent backend never reads the files, so any bytes stand in for sounds.
class SilentAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioEngine::end();
    AudioEngine::useSilentBackend(true);
    // The contents do not matter but the files must exist, because the engine logs a missing file
    // and plays nothing. Each temporary stream closes at the end of its statement, so the file is
    // complete before the engine starts.
    for (const char* name : {"music.mp3", "other.mp3", "click.mp3", "loop.mp3"}) {
      std::ofstream(dir_ / name) << "sound";
    }
    audio_ = AudioEngine::getInstance();
  }
  void TearDown() override {
    AudioEngine::end();
    AudioEngine::setBackendKind(AudioBackendKind::Automatic);
  }
  std::string file(const char* name) const { return dir_ / name; }

  floe_test::ScopedTempDir dir_;
  AudioEngine* audio_ = nullptr;
};

TEST_F(SilentAudioTest, MusicPlaysUntilStoppedAndPausesAndResumes) {
  ASSERT_TRUE(audio_->isSilent());
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());

  audio_->playBackgroundMusic(file("music.mp3"), true);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  EXPECT_EQ(audio_->getBackgroundMusicPath(), file("music.mp3"));
  EXPECT_TRUE(audio_->isBackgroundMusicLooping());

  audio_->pauseBackgroundMusic();
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  EXPECT_TRUE(audio_->isBackgroundMusicPaused());
  audio_->resumeBackgroundMusic();
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  EXPECT_FALSE(audio_->isBackgroundMusicPaused());

  // Starting other music replaces both the path and the loop flag of what was playing, with no
  // stop in between.
  audio_->playBackgroundMusic(file("other.mp3"), false);
  EXPECT_EQ(audio_->getBackgroundMusicPath(), file("other.mp3"));
  EXPECT_FALSE(audio_->isBackgroundMusicLooping());

  audio_->stopBackgroundMusic(true);
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  EXPECT_EQ(audio_->getBackgroundMusicPath(), "");
  // Resuming stopped music does not bring it back.
  audio_->resumeBackgroundMusic();
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
}

TEST_F(SilentAudioTest, PathsResolveUnderTheAssetRoot) {
  floe::FileUtils::getInstance()->setAssetRoot(dir_.path());
  audio_->playBackgroundMusic("music.mp3", true);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  EXPECT_NE(audio_->playEffect("click.mp3"), 0u);
  // TearDown does not restore the asset root, so it is done here. The checks above are EXPECTs,
  // which carry on after a failure, so this line is still reached.
  floe::FileUtils::getInstance()->setAssetRoot("");
}

TEST_F(SilentAudioTest, MissingFilesAreLoggedAndPlayNothing) {
  floe_test::LogCapture logs;
  audio_->playBackgroundMusic(file("music.mp3"), true);
  audio_->playBackgroundMusic(file("absent.mp3"), true);
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying()) << "the old music is replaced by nothing";
  EXPECT_TRUE(logs.contains("absent.mp3"));

  // Id 0 means that nothing was started. An empty path gives it too, and neither attempt enters
  // the list of played effects.
  EXPECT_EQ(audio_->playEffect(file("gone.mp3")), 0u);
  EXPECT_EQ(audio_->playEffect(""), 0u);
  EXPECT_TRUE(logs.contains("gone.mp3"));
  EXPECT_TRUE(audio_->getPlayedEffects().empty());

  audio_->preloadEffect(file("gone.mp3"));
  EXPECT_FALSE(audio_->isEffectPreloaded(file("gone.mp3")));
}

TEST_F(SilentAudioTest, EffectsGetDistinctIdsAndAreRecordedAsAsked) {
  struct Call {
    const char* name;
    bool loop;
    float pitch, pan, gain;
  };
  // The first two calls use the same file, since ids belong to plays and not to files. The values
  // include the ends of the ranges used here, such as pan -1 and gain 0, and must be recorded
  // exactly as passed.
  const Call calls[] = {
      {"click.mp3", false, 1.f, 0.f, 1.f},
      {"click.mp3", false, 1.5f, -1.f, 0.25f},
      {"loop.mp3", true, 0.5f, 0.75f, 0.f},
  };
  std::vector<unsigned> ids;
  for (const Call& c : calls) {
    ids.push_back(audio_->playEffect(file(c.name), c.loop, c.pitch, c.pan, c.gain));
  }
  const auto& played = audio_->getPlayedEffects();
  // An ASSERT, because the loop below indexes played by the positions of calls and would run past
  // its end if a call had not been recorded.
  ASSERT_EQ(played.size(), std::size(calls));
  for (size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(ids[i], 0u);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    EXPECT_EQ(played[i].id, ids[i]);
    EXPECT_EQ(played[i].path, file(calls[i].name));
    EXPECT_EQ(played[i].loop, calls[i].loop);
    EXPECT_FLOAT_EQ(played[i].pitch, calls[i].pitch);
    EXPECT_FLOAT_EQ(played[i].pan, calls[i].pan);
    EXPECT_FLOAT_EQ(played[i].gain, calls[i].gain);
  }
}

TEST_F(SilentAudioTest, LoopingEffectsStopPauseAndResume) {
  unsigned once = audio_->playEffect(file("click.mp3"));
  unsigned a = audio_->playEffect(file("loop.mp3"), true);
  unsigned b = audio_->playEffect(file("loop.mp3"), true);
  // On the silent backend an effect that does not loop counts as finished at once. Only looping
  // effects can be used to observe stop, pause and resume.
  EXPECT_FALSE(audio_->isEffectPlaying(once));
  EXPECT_TRUE(audio_->isEffectPlaying(a));

  // Both ids play the same file, so stopping one must not silence the other.
  audio_->stopEffect(a);
  EXPECT_FALSE(audio_->isEffectPlaying(a));
  EXPECT_TRUE(audio_->isEffectPlaying(b));

  audio_->pauseAllEffects();
  EXPECT_FALSE(audio_->isEffectPlaying(b));
  audio_->resumeAllEffects();
  EXPECT_TRUE(audio_->isEffectPlaying(b));

  audio_->stopAllEffects();
  EXPECT_FALSE(audio_->isEffectPlaying(b));
}

TEST_F(SilentAudioTest, PreloadAndUnloadTrackTheFile) {
  audio_->preloadEffect(file("click.mp3"));
  EXPECT_TRUE(audio_->isEffectPreloaded(file("click.mp3")));
  audio_->unloadEffect(file("click.mp3"));
  EXPECT_FALSE(audio_->isEffectPreloaded(file("click.mp3")));
  EXPECT_NE(audio_->playEffect(file("click.mp3")), 0u) << "an unloaded effect still plays";
}

TEST_F(SilentAudioTest, ChangingTheBackendKeepsTheMusicState) {
  audio_->playBackgroundMusic(file("music.mp3"), true);
  audio_->pauseBackgroundMusic();
  // The backend is switched without end(), so audio_ remains valid. The path and the paused state
  // must carry over, and resuming then has to work on the new backend.
  AudioEngine::useSilentBackend(true);
  EXPECT_TRUE(audio_->isBackgroundMusicPaused());
  EXPECT_EQ(audio_->getBackgroundMusicPath(), file("music.mp3"));
  audio_->resumeBackgroundMusic();
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
}

// --- SDL2_mixer on the dummy driver, with MP3s made by tools/make_audio_fixtures.sh -----------

TEST_LABELS(MixerAudioTest, threading);

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tone_ = std::string(FLOE_AUDIO_FIXTURES) + "/tone.mp3";
    music_ = std::string(FLOE_AUDIO_FIXTURES) + "/music.mp3";
    broken_ = std::string(FLOE_AUDIO_FIXTURES) + "/broken.mp3";
    // A skip in SetUp leaves the test body out, but TearDown still runs. It therefore uses only
    // static calls and never audio_, which is still null here.
    if (!std::ifstream(tone_) || !std::ifstream(music_)) {
      GTEST_SKIP() << "no MP3 fixtures (sox or lame missing at build time)";
    }
    // SDL reads this variable when it opens the audio device, so it must be set before
    // getInstance() below.
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // never sound on the machine running the tests
    AudioEngine::end();
    AudioEngine::setBackendKind(AudioBackendKind::Mixer);
    audio_ = AudioEngine::getInstance();
    if (audio_->isSilent()) GTEST_SKIP() << "SDL's dummy audio driver did not open";
  }
  void TearDown() override {
    AudioEngine::end();
    AudioEngine::setBackendKind(AudioBackendKind::Automatic);
  }

  std::string tone_, music_, broken_;
  AudioEngine* audio_ = nullptr;
};

TEST_F(MixerAudioTest, PlaysMp3MusicAndEffects) {
  audio_->playBackgroundMusic(music_, true);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  audio_->pauseBackgroundMusic();
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  audio_->resumeBackgroundMusic();
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());

  // The decode arrives through the main-thread queue.
  audio_->preloadEffect(tone_);
  ASSERT_TRUE(framesUntil([&] { return audio_->isEffectReady(tone_); }));
  // The effect loops so that it cannot run out by itself before the checks that follow.
  unsigned id = audio_->playEffect(tone_, true, 1.f, -0.5f, 0.5f);
  ASSERT_NE(id, 0u);
  floe::Director::getInstance()->advance(0.1);
  EXPECT_TRUE(audio_->isEffectPlaying(id));
  audio_->pauseEffect(id);
  EXPECT_FALSE(audio_->isEffectPlaying(id));
  audio_->resumeEffect(id);
  EXPECT_TRUE(audio_->isEffectPlaying(id));
  audio_->stopEffect(id);
  EXPECT_FALSE(audio_->isEffectPlaying(id));

  audio_->stopBackgroundMusic(true);
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
}

// The file has not been preloaded, so the effect gets its id at once and waits for the decode.
// Stopping it cancels the play but not the decode, which still becomes ready, and its arrival must
// not start the stopped id.
TEST_F(MixerAudioTest, AnEffectStoppedBeforeItsDecodeNeverStarts) {
  unsigned id = audio_->playEffect(music_, true);
  EXPECT_TRUE(audio_->isEffectPlaying(id)) << "waiting for its decode counts as playing";
  audio_->stopEffect(id);
  EXPECT_FALSE(audio_->isEffectPlaying(id));
  ASSERT_TRUE(framesUntil([&] { return audio_->isEffectReady(music_); }));
  EXPECT_FALSE(audio_->isEffectPlaying(id));
}

TEST_F(MixerAudioTest, UndecodableFilesAreLoggedAndPlayNothing) {
  floe_test::LogCapture logs;
  audio_->playBackgroundMusic(broken_, true);
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  EXPECT_TRUE(logs.contains("broken.mp3"));

  // Music fails inside the call, while an effect fails only when its decode is delivered. The log
  // is cleared because the music's line also names broken.mp3 and would end the wait below
  // immediately.
  logs.clear();
  unsigned id = audio_->playEffect(broken_);
  ASSERT_TRUE(framesUntil([&] { return logs.contains("broken.mp3"); }));
  EXPECT_FALSE(audio_->isEffectPlaying(id));
}

}  // namespace
