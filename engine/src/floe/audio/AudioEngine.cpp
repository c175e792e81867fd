/*
 * Plays music and effects through one backend that is opened on first need. The engine keeps what
 * must outlive a backend, such as volumes, the current music and the preloaded paths, and passes
 * it on when a backend is opened or replaced. Calls that start or query sound go through
 * backend(), which opens one; stops and volume changes test backend_ and open nothing. Files are
 * resolved to full paths before the backend sees them.
 */
#include "floe/audio/AudioEngine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "floe/audio/AudioBackend.h"
#include "floe/audio/MixerAudioBackend.h"
#include "floe/audio/SilentAudioBackend.h"
#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"

namespace floe {
namespace {
AudioEngine* g_instance = nullptr;
// Held outside the engine, so a choice made before getInstance() counts and one made earlier
// survives end().
AudioBackendKind g_kind = AudioBackendKind::Automatic;

bool envEquals(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v && std::strcmp(v, value) == 0;
}

// Consulted only for the Automatic kind; an explicit choice ignores the environment.
bool silentByEnvironment() {
  return envEquals("FLOE_AUDIO", "silent") || envEquals("SDL_AUDIODRIVER", "dummy");
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
  // Never destroyed at exit (only by end()): nothing plays during static destruction.
  if (!g_instance) g_instance = new AudioEngine();
  return g_instance;
}

void AudioEngine::end() {
  delete g_instance;
  g_instance = nullptr;
}

// With no backend open, only the kind is recorded for the next backend() call. Otherwise active
// music is started anew on the new backend from its stored path, loop flag and volume; effects
// that were sounding are not restarted.
void AudioEngine::setBackendKind(AudioBackendKind kind) {
  g_kind = kind;
  if (!g_instance || !g_instance->backend_) return;
  AudioEngine* engine = g_instance;
  engine->closeBackend();
  if (engine->musicActive_) {
    if (!engine->backend()->playMusic(engine->musicFullPath_, engine->musicLoop_,
                                      engine->musicVolume_)) {
      engine->musicActive_ = false;
      engine->musicPaused_ = false;
      engine->musicPath_.clear();
    } else if (engine->musicPaused_) {
      // Starting the music lost its pause, so it is applied again.
      engine->backend_->pauseMusic();
    }
  }
  for (const auto& entry : engine->preloaded_) engine->backend_->preloadEffect(entry.second);
}

// The record of played effects has its full room from the start: it does not grow in steps
// while a game plays its sounds.
AudioEngine::AudioEngine() { played_.reserve(kMaxEffectRecords); }

AudioEngine::~AudioEngine() { closeBackend(); }

void AudioEngine::closeBackend() { backend_.reset(); }

// Does not return null: if the mixer cannot be opened, the silent backend takes its place and
// stays until the backend is closed. Volumes are handed over here because they may have been set
// while none was open.
AudioBackend* AudioEngine::backend() {
  if (backend_) return backend_.get();
  bool silent = g_kind == AudioBackendKind::Silent ||
                (g_kind == AudioBackendKind::Automatic && silentByEnvironment());
  if (!silent) {
    backend_ = MixerAudioBackend::open();
    if (!backend_) log("AudioEngine: no audio device; sound is off");
  }
  if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
  return backend_.get();
}

bool AudioEngine::isSilent() { return backend()->isSilent(); }

// An empty result means failure, already logged; `what` serves only the log text.
std::string AudioEngine::resolve(const std::string& path, const char* what) const {
  if (path.empty()) {
    log("AudioEngine: no %s file given", what);
    return std::string();
  }
  FileUtils* files = FileUtils::getInstance();
  std::string full = files->fullPathForFilename(path);
  if (full.empty() || !files->isFileExist(full)) {
    log("AudioEngine: %s file not found: %s", what, path.c_str());
    return std::string();
  }
  return full;
}

// --- Background music -------------------------------------------------------------------

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  std::string full = resolve(path, "music");
  // A file that was not found skips backend(), so it does not open a device.
  bool started = !full.empty() && backend()->playMusic(full, loop, musicVolume_);
  if (!started) {
    // A failed start also ends the music that was playing before, which keeps the backend in step
    // with the cleared state.
    if (backend_) backend_->stopMusic(false);
    musicActive_ = false;
    musicPaused_ = false;
    musicPath_.clear();
    musicFullPath_.clear();
    return;
  }
  musicPath_ = path;
  musicFullPath_ = full;
  musicLoop_ = loop;
  musicActive_ = true;
  musicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  if (backend_) backend_->stopMusic(releaseData);
  musicActive_ = false;
  musicPaused_ = false;
  musicPath_.clear();
  musicFullPath_.clear();
}

void AudioEngine::pauseBackgroundMusic() {
  if (!musicActive_ || musicPaused_) return;
  backend()->pauseMusic();
  musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
  if (!musicActive_ || !musicPaused_) return;
  backend()->resumeMusic();
  musicPaused_ = false;
}

// This query also changes state: music that has run out is forgotten here, so later pause and
// resume calls do nothing.
bool AudioEngine::isBackgroundMusicPlaying() {
  if (!musicActive_) return false;
  if (!backend()->isMusicRunning()) {
    // Ran to its end.
    musicActive_ = false;
    musicPaused_ = false;
    musicPath_.clear();
    musicFullPath_.clear();
    return false;
  }
  return !musicPaused_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.f, 1.f);
  if (backend_) backend_->setMusicVolume(musicVolume_);
}

// --- Effects ----------------------------------------------------------------------------

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
  std::string full = resolve(path, "effect");
  if (full.empty()) return 0;
  // 0 is the answer for a file that was not found, so the counter steps from its largest value to
  // 1. A nonzero id says that the file was found, not that it sounds.
  unsigned id = nextEffectId_++;
  if (nextEffectId_ == 0) nextEffectId_ = 1;
  // Drops the older half at once, so the list stays within the room reserved in the constructor
  // and most plays move no records.
  if (played_.size() >= kMaxEffectRecords) {
    played_.erase(played_.begin(), played_.begin() + kMaxEffectRecords / 2);
  }
  // The record keeps path, pan and gain as the caller gave them, while the backend gets the full
  // path and clamped values: a pan of 2 is recorded as 2 and played as 1.
  played_.push_back(EffectRecord{id, path, loop, pitch, pan, gain});
  backend()->playEffect(id, full, loop, pitch, std::clamp(pan, -1.f, 1.f),
                        std::clamp(gain, 0.f, 1.f));
  return id;
}

// Without a backend no effect can be sounding, so none is opened just to stop one.
void AudioEngine::stopEffect(unsigned id) {
  if (backend_ && id != 0) backend_->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
  if (backend_ && id != 0) backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
  if (backend_ && id != 0) backend_->resumeEffect(id);
}

void AudioEngine::stopAllEffects() {
  if (backend_) backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
  if (backend_) backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
  if (backend_) backend_->resumeAllEffects();
}

bool AudioEngine::isEffectPlaying(unsigned id) {
  return backend_ && id != 0 && backend_->isEffectPlaying(id);
}

void AudioEngine::preloadEffect(const std::string& path) {
  std::string full = resolve(path, "effect");
  if (full.empty()) return;
  // Keyed by the path as given, so later calls must spell it the same way to find the entry.
  preloaded_[path] = full;
  backend()->preloadEffect(full);
}

// Uses the full path stored at preload, so the same file is unloaded even if the path would now
// resolve elsewhere. A path that was not preloaded is resolved now.
void AudioEngine::unloadEffect(const std::string& path) {
  std::string full;
  auto it = preloaded_.find(path);
  if (it != preloaded_.end()) {
    full = it->second;
    preloaded_.erase(it);
  } else {
    full = FileUtils::getInstance()->fullPathForFilename(path);
  }
  if (backend_ && !full.empty()) backend_->unloadEffect(full);
}

bool AudioEngine::isEffectPreloaded(const std::string& path) const {
  return preloaded_.count(path) != 0;
}

// isEffectPreloaded only tells whether a preload was requested; this asks the backend, opening it
// if needed.
bool AudioEngine::isEffectReady(const std::string& path) {
  std::string full;
  auto it = preloaded_.find(path);
  full = it != preloaded_.end() ? it->second : FileUtils::getInstance()->fullPathForFilename(path);
  return !full.empty() && backend()->isEffectReady(full);
}

void AudioEngine::setEffectsVolume(float volume) {
  // Kept even with no backend open; backend() applies it later.
  effectsVolume_ = std::clamp(volume, 0.f, 1.f);
  if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace floe
