/*
 * Answers playback queries from recorded state without making any sound. Music runs from playMusic
 * until stopMusic, and looping effects stay listed until they are stopped.
 */
#include "floe/audio/SilentAudioBackend.h"

namespace floe {

bool SilentAudioBackend::playMusic(const std::string&, bool, float) {
  musicRunning_ = true;
  return true;
}

void SilentAudioBackend::stopMusic(bool) { musicRunning_ = false; }

void SilentAudioBackend::playEffect(unsigned id, const std::string&, bool loop, float, float,
                                    float) {
  // A one-shot leaves no entry, so it reads as finished at once. Playing a looping id again clears
  // its paused flag.
  if (loop) looping_[id] = false;
}

void SilentAudioBackend::pauseEffect(unsigned id) {
  auto it = looping_.find(id);
  if (it != looping_.end()) it->second = true;
}

void SilentAudioBackend::resumeEffect(unsigned id) {
  auto it = looping_.find(id);
  if (it != looping_.end()) it->second = false;
}

void SilentAudioBackend::pauseAllEffects() {
  for (auto& entry : looping_) entry.second = true;
}

void SilentAudioBackend::resumeAllEffects() {
  for (auto& entry : looping_) entry.second = false;
}

bool SilentAudioBackend::isEffectPlaying(unsigned id) {
  auto it = looping_.find(id);
  return it != looping_.end() && !it->second;
}

}  // namespace floe
