#pragma once
// Everything the game keeps between runs: values encrypted under a per-device key (device id
// plus a fixed word), Base64 text under plain key names in the engine's user defaults.
#include <memory>
#include <string>

#include "floe/base/Ref.h"

class GKBlowFish;

class GKUserData : public floe::Ref {
 public:
  static GKUserData* GetInstance();

  // Nothing to do: the cipher is built on first use. Kept for the start-up sequence.
  void initData();

  // None of the setters flushes.
  void setBoolForKey(const std::string& key, bool value);
  void setIntForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setStringForKey(const std::string& key, const std::string& value);

  // The default applies only when the key holds no text; a text that does not decrypt under
  // this device's key is logged and converted all the same.
  bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  int getIntForKey(const std::string& key, int defaultValue = 0) const;
  float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

  void flush();

  std::string EncryptString(const std::string& text) const;
  std::string DecryptString(const std::string& text) const;

  void setToLocal(const std::string& key, const std::string& text);
  std::string getFromLocal(const std::string& key) const;

  ~GKUserData() override;

 private:
  GKUserData();
  void initSelf();
  // DecryptString with a log line naming the key when the text is not this key's ciphertext.
  bool readValue(const std::string& key, std::string& value) const;

  std::unique_ptr<GKBlowFish> _blowFish;
};
