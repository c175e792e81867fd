/*
 * Passes music and effect calls on to the audio engine, with one switch in front of them. The
 * switch holds back starting music and effects only; stopping, pausing, resuming and preloading go
 * through regardless. initData loads it from the store and saveSoundState writes it back.
 */
#include "audio/GKSoundHelper.h"

#include "floe/audio/AudioEngine.h"
#include "store/GKUserData.h"

namespace {
constexpr char kSoundOn[] = "SoundOn";
floe::AudioEngine* audio() { return floe::AudioEngine::getInstance(); }
}  // namespace

GKSoundHelper* GKSoundHelper::GetInstance() {
  static GKSoundHelper* instance = [] {
    auto* helper = new GKSoundHelper();
    // The helper lives until the process ends, so it is taken out of the leak count.
    floe::Ref::excludeFromLeakReport(1);
    return helper;
  }();
  return instance;
}

void GKSoundHelper::initData() {
  audio();
  _musicOn = GKUserData::GetInstance()->getBoolForKey(kSoundOn, true);
}

void GKSoundHelper::saveSoundState() {
  GKUserData::GetInstance()->setBoolForKey(kSoundOn, _musicOn);
  GKUserData::GetInstance()->flush();
}

void GKSoundHelper::playBackGroundSound(const std::string& path) {
  // A different path does not replace music already playing; stop that first.
  if (isBackGroundSoundPlaying() || !_musicOn) return;
  audio()->playBackgroundMusic(path, true);
}

void GKSoundHelper::stopBackGroundSound() {
  if (isBackGroundSoundPlaying()) audio()->stopBackgroundMusic(true);
}

void GKSoundHelper::pauseBackGroundSound() {
  if (isBackGroundSoundPlaying()) audio()->pauseBackgroundMusic();
}

void GKSoundHelper::resumeBackGroundSound() { audio()->resumeBackgroundMusic(); }

bool GKSoundHelper::isBackGroundSoundPlaying() const { return audio()->isBackgroundMusicPlaying(); }

int GKSoundHelper::playSound(const std::string& path, bool loop) {
  if (!_musicOn) return -1;
  return static_cast<int>(audio()->playEffect(path, loop, 1.f, 0.f, 1.f));
}

void GKSoundHelper::stopLoopSound(int id) {
  // playSound returns -1 with the switch off. Unchecked, the cast would turn it into 4294967295
  // and ask the engine to stop that id.
  if (id == -1) return;
  audio()->stopEffect(static_cast<unsigned>(id));
}

void GKSoundHelper::stopAllSound() { audio()->stopAllEffects(); }

void GKSoundHelper::preSoundFile(const std::string& path) { audio()->preloadEffect(path); }

void GKSoundHelper::unloadSoundFile(const std::string& path) { audio()->unloadEffect(path); }
