#pragma once
// A backend that plays nothing but keeps the state a real one would have.
#include <map>
#include <string>

#include "floe/audio/AudioBackend.h"

namespace floe {

class SilentAudioBackend : public AudioBackend {
 public:
  bool isSilent() const override { return true; }

  bool playMusic(const std::string& fullPath, bool loop, float volume) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicRunning() override { return musicRunning_; }
  void setMusicVolume(float) override {}

  void playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                  float gain) override;
  void stopEffect(unsigned id) override { looping_.erase(id); }
  void pauseEffect(unsigned id) override;
  void resumeEffect(unsigned id) override;
  void stopAllEffects() override { looping_.clear(); }
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  bool isEffectPlaying(unsigned id) override;
  void setEffectsVolume(float) override {}
  void preloadEffect(const std::string&) override {}
  void unloadEffect(const std::string&) override {}
  bool isEffectReady(const std::string&) override { return true; }

 private:
  bool musicRunning_ = false;
  // Looping effects until stopped, with their paused flag; one-shot effects end at once.
  std::map<unsigned, bool> looping_;
};

}  // namespace floe
