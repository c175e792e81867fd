#pragma once
// What AudioEngine asks of a sound backend. Paths are absolute (already resolved); effect ids
// are allocated by the engine. Main thread only.
#include <string>

namespace floe {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual bool isSilent() const = 0;

  // False when the file cannot be decoded.
  virtual bool playMusic(const std::string& fullPath, bool loop, float volume) = 0;
  virtual void stopMusic(bool releaseData) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // Whether music that was started and not stopped is still sounding (or paused).
  virtual bool isMusicRunning() = 0;
  virtual void setMusicVolume(float volume) = 0;

  // `gain` is the effect's own; the backend scales it by the effects volume.
  virtual void playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch,
                          float pan, float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseEffect(unsigned id) = 0;
  virtual void resumeEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual bool isEffectPlaying(unsigned id) = 0;
  // Applies to playing effects too.
  virtual void setEffectsVolume(float volume) = 0;
  virtual void preloadEffect(const std::string& fullPath) = 0;
  virtual void unloadEffect(const std::string& fullPath) = 0;
  // Decoded, so that a play starts at once.
  virtual bool isEffectReady(const std::string& fullPath) = 0;
};

}  // namespace floe
