#pragma once
// Real sound through SDL2_mixer. Music streams from its file; effects are decoded whole on a
// loader thread and cached by path, so a first play never decodes on the main thread: it waits
// (without blocking) for its file and starts in the frame after the decode.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "floe/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace floe {

class Scheduler;

class MixerAudioBackend : public AudioBackend {
 public:
  // Opens the audio device; null, with a log line, when it cannot be opened.
  static std::unique_ptr<MixerAudioBackend> open();
  ~MixerAudioBackend() override;

  bool isSilent() const override { return false; }

  bool playMusic(const std::string& fullPath, bool loop, float volume) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicRunning() override;
  void setMusicVolume(float volume) override;

  void playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                  float gain) override;
  void stopEffect(unsigned id) override;
  void pauseEffect(unsigned id) override;
  void resumeEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  bool isEffectPlaying(unsigned id) override;
  void setEffectsVolume(float volume) override;
  void preloadEffect(const std::string& fullPath) override;
  void unloadEffect(const std::string& fullPath) override;
  bool isEffectReady(const std::string& fullPath) override;

 private:
  MixerAudioBackend();
  enum class ChunkState { Loading, Ready, Failed };
  struct CachedChunk {
    ChunkState state = ChunkState::Loading;
    Mix_Chunk* chunk = nullptr;
  };
  // An effect asked for before its file was decoded.
  struct PendingPlay {
    unsigned id;
    std::string path;
    bool loop;
    float pan;
    float gain;
    bool paused;
  };
  struct Channel {
    unsigned id = 0;  // the effect this channel was last given
    float gain = 1.f;
  };

  void requestLoad(const std::string& fullPath);
  void loaderMain(Scheduler* scheduler);
  void onLoaded(const std::string& fullPath, Mix_Chunk* chunk);
  void start(const PendingPlay& play, Mix_Chunk* chunk);
  int channelOf(unsigned id) const;
  PendingPlay* pendingOf(unsigned id);
  void applyVolume(int channel);

  std::unordered_map<std::string, CachedChunk> chunks_;
  std::vector<PendingPlay> pending_;
  std::vector<Channel> channels_;
  Mix_Music* music_ = nullptr;
  std::string musicPath_;
  float effectsVolume_ = 1.f;
  bool pitchWarned_ = false;

  // Shared with the loader thread.
  std::mutex loadMutex_;
  std::condition_variable loadWake_;
  std::deque<std::string> loadQueue_;
  bool loaderStop_ = false;
  std::thread loaderThread_;
  // Results queued to the main thread check this before touching the backend.
  std::shared_ptr<int> alive_;
};

}  // namespace floe
