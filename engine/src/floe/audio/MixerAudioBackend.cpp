/*
 * Plays music and effects through SDL_mixer. An effect whose file is already decoded starts at
 * once; otherwise the play waits in pending_ while the loader thread decodes, and the scheduler
 * brings the result back to onLoaded, which caches it and starts the waiting plays. The loader
 * shares only the load queue and stop flag, under loadMutex_; the cache, pending list and channel
 * table have no lock, so calls that use them belong on the main thread.
 */
#include "floe/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"

namespace floe {
namespace {
constexpr int kChannels = 32;
constexpr int kFrequency = 44100;
constexpr int kChunkSamples = 1024;

// SDL_mixer takes whole volumes from 0 to MIX_MAX_VOLUME (128), so 0.5 becomes 64 and 1.5 is first
// clamped to 1.
int mixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("AudioEngine: cannot start SDL audio: %s", SDL_GetError());
    return nullptr;
  }
  // Mix_Init returns the decoders it could set up. Lacking MP3 costs only the MP3 files, so
  // opening goes on.
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    log("AudioEngine: no MP3 decoder in SDL_mixer (%s); MP3 files will not play", Mix_GetError());
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
    log("AudioEngine: cannot open the audio device: %s", Mix_GetError());
    // No backend exists yet whose destructor would clean up, so the earlier steps are undone here.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  // Started once the object is fully built. The thread holds a raw pointer, which stays valid
  // because the destructor joins the thread before any member goes away.
  backend->loaderThread_ =
      std::thread([b = backend.get(), scheduler] { b->loaderMain(scheduler); });
  return backend;
}

MixerAudioBackend::MixerAudioBackend() : alive_(std::make_shared<int>(0)) {
  // The mixer may grant fewer channels than asked. The table follows the granted number, so a
  // channel number is also its index in channels_.
  int allocated = Mix_AllocateChannels(kChannels);
  channels_.resize(static_cast<size_t>(std::max(allocated, 0)));
}

MixerAudioBackend::~MixerAudioBackend() {
  {
    // Setting the flag under the mutex keeps the loader from testing it just before the change and
    // then sleeping through the notify.
    std::lock_guard<std::mutex> lock(loadMutex_);
    loaderStop_ = true;
    loadQueue_.clear();
  }
  loadWake_.notify_all();
  if (loaderThread_.joinable()) loaderThread_.join();
  // After the join no further result can be queued. Dropping the strong reference makes callbacks
  // still held by the scheduler return without touching this object.
  alive_.reset();

  // Playback stops before its data is freed, and the device closes last.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  for (auto& entry : chunks_) {
    if (entry.second.chunk) Mix_FreeChunk(entry.second.chunk);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- Music ------------------------------------------------------------------------------

bool MixerAudioBackend::playMusic(const std::string& fullPath, bool loop, float volume) {
  Mix_HaltMusic();
  // The same path reuses the loaded music. A new one frees the old first, so at most one is held;
  // after a failed load music_ is null and the next call tries again.
  if (!music_ || musicPath_ != fullPath) {
    if (music_) Mix_FreeMusic(music_);
    musicPath_.clear();
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (!music_) {
      log("AudioEngine: cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
      return false;
    }
    musicPath_ = fullPath;
  }
  Mix_VolumeMusic(mixVolume(volume));
  // Mix_PlayMusic counts plays, so 1 is a single play, while Mix_PlayChannel in start() counts
  // repeats and uses 0 for the same thing.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    log("AudioEngine: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
    return false;
  }
  return true;
}

void MixerAudioBackend::stopMusic(bool releaseData) {
  Mix_HaltMusic();
  // Without releaseData the music stays loaded, so playing the same path again skips the load.
  if (releaseData && music_) {
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
  }
}

void MixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }
void MixerAudioBackend::resumeMusic() { Mix_ResumeMusic(); }
// Paused music still counts as running, since Mix_PlayingMusic ignores the pause state.
bool MixerAudioBackend::isMusicRunning() { return Mix_PlayingMusic() != 0; }
void MixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixVolume(volume)); }

// --- Effects ----------------------------------------------------------------------------

void MixerAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop,
                                   float pitch, float pan, float gain) {
  if (pitch != 1.f && !pitchWarned_) {
    log("AudioEngine: this backend plays effects at pitch 1 only (asked %.2f)", pitch);
    pitchWarned_ = true;
  }
  PendingPlay play{id, fullPath, loop, pan, gain, false};
  auto it = chunks_.find(fullPath);
  if (it != chunks_.end() && it->second.state == ChunkState::Ready) {
    start(play, it->second.chunk);
    return;
  }
  // Plays do not retry a file that failed; preloadEffect does, or a play after unloadEffect has
  // removed the entry.
  if (it != chunks_.end() && it->second.state == ChunkState::Failed) return;
  pending_.push_back(std::move(play));
  // Does nothing if the file is already loading, so several early plays share one decode.
  requestLoad(fullPath);
}

void MixerAudioBackend::start(const PendingPlay& play, Mix_Chunk* chunk) {
  int channel = Mix_PlayChannel(-1, chunk, play.loop ? -1 : 0);
  if (channel < 0) {
    // Every channel busy: the oldest sound gives way.
    int oldest = Mix_GroupOldest(-1);
    if (oldest >= 0) {
      Mix_HaltChannel(oldest);
      channel = Mix_PlayChannel(oldest, chunk, play.loop ? -1 : 0);
    }
  }
  // Also guards the table index when no channel could be allocated.
  if (channel < 0 || static_cast<size_t>(channel) >= channels_.size()) {
    log("AudioEngine: cannot play an effect: %s", Mix_GetError());
    return;
  }
  // Overwriting the slot makes channelOf forget the sound that held this channel before.
  channels_[static_cast<size_t>(channel)] = Channel{play.id, play.gain};
  applyVolume(channel);
  float pan = std::clamp(play.pan, -1.f, 1.f);
  if (pan == 0.f) {
    Mix_SetPanning(channel, 255, 255);  // removes the panning of the channel's previous sound
  } else {
    // Only the side away from the sound is dimmed: pan 0.5 gives left 128 and right 255, pan -1
    // gives left 255 and right 0.
    auto left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + pan)));
    Mix_SetPanning(channel, left, right);
  }
  // The effect was paused while its file was still decoding.
  if (play.paused) Mix_Pause(channel);
}

void MixerAudioBackend::applyVolume(int channel) {
  // The mixer keeps one volume per channel, so it gets the product: gain 0.5 with effects volume
  // 0.5 sets 32.
  Mix_Volume(channel, mixVolume(channels_[static_cast<size_t>(channel)].gain * effectsVolume_));
}

int MixerAudioBackend::channelOf(unsigned id) const {
  for (size_t i = 0; i < channels_.size(); ++i) {
    // A slot keeps its id after the sound ends, so Mix_Playing decides whether it still counts; a
    // paused channel does. The search ends at the first match, so ids must not be shared between
    // plays.
    if (channels_[i].id == id) return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
  }
  return -1;
}

// The pointer is good only until pending_ next changes.
MixerAudioBackend::PendingPlay* MixerAudioBackend::pendingOf(unsigned id) {
  for (PendingPlay& p : pending_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

void MixerAudioBackend::stopEffect(unsigned id) {
  // Drops a play that has not started. Its decode goes on and still fills the cache.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [id](const PendingPlay& p) { return p.id == id; }),
                 pending_.end());
  int channel = channelOf(id);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudioBackend::pauseEffect(unsigned id) {
  // No channel exists yet for a waiting play, so the flag is kept for start() to apply.
  if (PendingPlay* p = pendingOf(id)) p->paused = true;
  int channel = channelOf(id);
  if (channel >= 0) Mix_Pause(channel);
}

void MixerAudioBackend::resumeEffect(unsigned id) {
  if (PendingPlay* p = pendingOf(id)) p->paused = false;
  int channel = channelOf(id);
  if (channel >= 0) Mix_Resume(channel);
}

void MixerAudioBackend::stopAllEffects() {
  pending_.clear();
  Mix_HaltChannel(-1);
}

void MixerAudioBackend::pauseAllEffects() {
  for (PendingPlay& p : pending_) p.paused = true;
  Mix_Pause(-1);
}

void MixerAudioBackend::resumeAllEffects() {
  for (PendingPlay& p : pending_) p.paused = false;
  Mix_Resume(-1);
}

bool MixerAudioBackend::isEffectPlaying(unsigned id) {
  // A waiting play counts as playing, so the caller does not take it for finished during the
  // decode.
  if (const PendingPlay* p = pendingOf(id)) return !p->paused;
  int channel = channelOf(id);
  return channel >= 0 && !Mix_Paused(channel);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(volume, 0.f, 1.f);
  for (size_t i = 0; i < channels_.size(); ++i) applyVolume(static_cast<int>(i));
}

void MixerAudioBackend::preloadEffect(const std::string& fullPath) {
  requestLoad(fullPath);
}

void MixerAudioBackend::unloadEffect(const std::string& fullPath) {
  // Without this the plays would wait for a load that is no longer wanted.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [&](const PendingPlay& p) { return p.path == fullPath; }),
                 pending_.end());
  auto it = chunks_.find(fullPath);
  if (it == chunks_.end()) return;
  // Mix_FreeChunk halts the channels still playing it.
  if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
  // A decode still running is dropped when it arrives (no entry in the cache).
  chunks_.erase(it);
}

bool MixerAudioBackend::isEffectReady(const std::string& fullPath) {
  auto it = chunks_.find(fullPath);
  return it != chunks_.end() && it->second.state == ChunkState::Ready;
}

// --- Loader thread ----------------------------------------------------------------------

void MixerAudioBackend::requestLoad(const std::string& fullPath) {
  // A new entry is created in the Loading state, which stops later requests from queuing the path
  // twice.
  auto [it, inserted] = chunks_.try_emplace(fullPath);
  // Loading or ready already; a file that failed before may have been replaced since.
  if (!inserted && it->second.state != ChunkState::Failed) return;
  it->second.state = ChunkState::Loading;
  {
    std::lock_guard<std::mutex> lock(loadMutex_);
    loadQueue_.push_back(fullPath);
  }
  loadWake_.notify_one();
}

void MixerAudioBackend::loaderMain(Scheduler* scheduler) {
  // A weak reference, so neither the thread nor its queued callbacks keep the token alive past the
  // destructor.
  std::weak_ptr<int> alive = alive_;
  for (;;) {
    std::string path;
    {
      std::unique_lock<std::mutex> lock(loadMutex_);
      // The predicate covers spurious wakeups and a notify sent before the wait began.
      loadWake_.wait(lock, [this] { return loaderStop_ || !loadQueue_.empty(); });
      if (loaderStop_) break;
      path = std::move(loadQueue_.front());
      loadQueue_.pop_front();
    }
    // Decoding runs outside the lock, so requestLoad never waits for a file.
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    // SDL keeps its error text per thread, so it is copied here and not read in the callback.
    std::string error = chunk ? std::string() : std::string(Mix_GetError());
    scheduler->performFunctionInMainThread([this, alive, path, chunk, error] {
      // Must come first: once the token has expired, this points to a destroyed backend.
      if (alive.expired()) {
        if (chunk) Mix_FreeChunk(chunk);
        return;
      }
      if (!chunk) log("AudioEngine: cannot decode %s: %s", path.c_str(), error.c_str());
      onLoaded(path, chunk);
    });
  }
  // SDL keeps per-thread data (its error text) that only its own threads free by themselves.
  SDL_TLSCleanup();
}

void MixerAudioBackend::onLoaded(const std::string& fullPath, Mix_Chunk* chunk) {
  auto it = chunks_.find(fullPath);
  // Unloading and asking again during a decode can bring two results; the first fills the entry
  // and the second finds it Ready and is freed.
  if (it == chunks_.end() || it->second.state != ChunkState::Loading) {
    // Unloaded while it was decoding.
    if (chunk) Mix_FreeChunk(chunk);
    return;
  }
  it->second.chunk = chunk;
  it->second.state = chunk ? ChunkState::Ready : ChunkState::Failed;
  std::vector<PendingPlay> ready;
  // The stable order starts waiting plays in the order they were asked for.
  auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                     [&](const PendingPlay& p) { return p.path != fullPath; });
  ready.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  pending_.erase(split, pending_.end());
  // The waiting plays have already left pending_, so after a failure isEffectPlaying answers false
  // for them.
  if (!chunk) return;
  for (const PendingPlay& play : ready) start(play, chunk);
}

}  // namespace floe
