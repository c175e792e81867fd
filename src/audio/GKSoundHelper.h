#pragma once
// Background music and sound effects behind one sound switch, kept in the store as "SoundOn".
#include <string>

#include "floe/base/Ref.h"

class GKSoundHelper : public floe::Ref {
 public:
  static GKSoundHelper* GetInstance();

  ~GKSoundHelper() override = default;
  virtual bool getMusicOn() const { return _musicOn; }
  // Memory only; saveSoundState stores it.
  virtual void setMusicOn(bool on) { _musicOn = on; }

  void initData();
  void saveSoundState();

  // Nothing when music already plays or the switch is off.
  void playBackGroundSound(const std::string& path);
  void stopBackGroundSound();
  void pauseBackGroundSound();
  void resumeBackGroundSound();
  bool isBackGroundSoundPlaying() const;

  // -1 with the switch off; otherwise the audio player's effect id.
  int playSound(const std::string& path, bool loop);
  void stopLoopSound(int id);
  void stopAllSound();
  void preSoundFile(const std::string& path);
  void unloadSoundFile(const std::string& path);

 private:
  GKSoundHelper() = default;
  bool _musicOn = true;
};
