#pragma once
// The engine's audio player: one looping-or-not background music and short sound effects.
// Two backends: SDL2_mixer (real sound, opened on first use; when the device cannot be opened
// the engine logs it and goes silent) and a silent one for headless runs, tests and machines
// without sound. Both keep the same observable state, so a test can check what was asked.
// Main thread only. Paths are resolved through FileUtils (asset root).
#include <cstddef>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace floe {

class AudioBackend;

enum class AudioBackendKind {
  Automatic,  // silent when FLOE_AUDIO=silent or SDL_AUDIODRIVER=dummy, otherwise SDL2_mixer
  Silent,
  Mixer,      // SDL2_mixer whatever the environment says (still silent if the device fails)
};

class AudioEngine {
 public:
  static AudioEngine* getInstance();
  // Stops everything and closes the device; the next getInstance() starts afresh.
  static void end();

  // Best called before first use. Called later, the current backend is closed (sound stops, the
  // recorded state is kept) and music that was playing starts again on the new backend.
  static void setBackendKind(AudioBackendKind kind);
  static void useSilentBackend(bool silent) {
    setBackendKind(silent ? AudioBackendKind::Silent : AudioBackendKind::Automatic);
  }
  // True when sound goes nowhere (chosen, or fallen back after the device failed to open).
  bool isSilent();

  // --- Background music --------------------------------------------------------------------
  // Replaces any music that is playing. A missing or undecodable file logs a line and leaves no
  // music playing.
  void playBackgroundMusic(const std::string& path, bool loop = false);
  // releaseData frees the decoder of the file; otherwise a later play of the same file reuses it.
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Started and neither stopped, paused nor (without loop) run to its end. The silent backend
  // has no clock for the file's length: its music plays until stopped.
  bool isBackgroundMusicPlaying();
  bool isBackgroundMusicPaused() const { return musicPaused_; }
  // The path as given to the last play that started, "" when none is active.
  const std::string& getBackgroundMusicPath() const { return musicPath_; }
  bool isBackgroundMusicLooping() const { return musicLoop_; }
  float getBackgroundMusicVolume() const { return musicVolume_; }
  void setBackgroundMusicVolume(float volume);  // 0…1

  // --- Effects ------------------------------------------------------------------------------
  // Returns the effect's id (never 0), or 0 when the file is missing. pan: −1 left … 1 right;
  // gain: 0…1, multiplied by the effects volume. The SDL2_mixer backend plays at pitch 1 only
  // (other pitches are recorded and logged once). A file not yet loaded is decoded off the main
  // thread and starts as soon as it is ready.
  unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                      float pan = 0.f, float gain = 1.f);
  void stopEffect(unsigned id);
  void pauseEffect(unsigned id);
  void resumeEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  // Playing (or waiting for its file to decode) and not paused. In the silent backend one-shot
  // effects end at once; looping ones play until stopped.
  bool isEffectPlaying(unsigned id);
  // Decodes the file off the main thread so that the first play starts without delay.
  void preloadEffect(const std::string& path);
  void unloadEffect(const std::string& path);
  bool isEffectPreloaded(const std::string& path) const;
  // Decoded and ready to start at once (a loading screen may wait for it). Always true in the
  // silent backend.
  bool isEffectReady(const std::string& path);
  float getEffectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float volume);  // 0…1, applies to playing effects too

  // What was asked of the player, newest last (bounded to the last kMaxEffectRecords).
  struct EffectRecord {
    unsigned id;
    std::string path;
    bool loop;
    float pitch;
    float pan;
    float gain;
  };
  const std::vector<EffectRecord>& getPlayedEffects() const { return played_; }
  void clearPlayedEffects() { played_.clear(); }
  static constexpr size_t kMaxEffectRecords = 512;

  ~AudioEngine();

 private:
  AudioEngine();
  AudioBackend* backend();
  void closeBackend();
  std::string resolve(const std::string& path, const char* what) const;

  std::unique_ptr<AudioBackend> backend_;
  std::string musicPath_;
  std::string musicFullPath_;
  bool musicLoop_ = false;
  bool musicActive_ = false;
  bool musicPaused_ = false;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
  unsigned nextEffectId_ = 1;
  std::map<std::string, std::string> preloaded_;  // path as given → resolved path
  std::vector<EffectRecord> played_;
};

}  // namespace floe
