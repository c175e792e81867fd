/*
 * Turns typed values into text, encrypts the text and keeps it as Base64 in the engine's user
 * defaults. The setters go through EncryptString and setToLocal; the getters go through readValue,
 * which reports whether anything was stored, and then convert the text. All of them depend on the
 * cipher that initSelf builds while GetInstance creates the single instance.
 */
#include "store/GKUserData.h"

#include <cstdio>
#include <cstdlib>

#include "bridge/GKIosAndroid.h"
#include "floe/base/Base64.h"
#include "floe/base/Log.h"
#include "floe/platform/UserDefault.h"
#include "store/GKBlowFish.h"
#include "store/GKCLocaleNumber.h"
#include "store/GKToolString.h"

#ifndef TUMBLO_STORE_KEY_WORD
#error "TUMBLO_STORE_KEY_WORD (the store's 8-character key word) comes from the build"
#endif
// sizeof counts the terminating null as well, hence 9 for 8 characters.
static_assert(sizeof(TUMBLO_STORE_KEY_WORD) == 9, "the store's key word has 8 characters");

GKUserData* GKUserData::GetInstance() {
  // The static's initialiser runs once, and initSelf runs inside it, so no caller gets an instance
  // without its cipher.
  static GKUserData* instance = [] {
    auto* data = new GKUserData();
    data->initSelf();
    floe::Ref::excludeFromLeakReport(1);
    return data;
  }();
  return instance;
}

GKUserData::GKUserData() = default;
GKUserData::~GKUserData() = default;

void GKUserData::initSelf() {
  // The key is built here and nowhere kept as text; it is never logged.
  std::string key = GKIosAndroid::GetInstance()->QBGetDeviceID();
  key += TUMBLO_STORE_KEY_WORD;
  _blowFish = std::make_unique<GKBlowFish>(GKToolString::changeStringToVectorChar(key));
  key.assign(key.size(), '\0');
}

void GKUserData::initData() {}

void GKUserData::setBoolForKey(const std::string& key, bool value) {
  setToLocal(key, EncryptString(value ? "1" : "0"));
}

void GKUserData::setIntForKey(const std::string& key, int value) {
  setToLocal(key, EncryptString(std::to_string(value)));
}

void GKUserData::setFloatForKey(const std::string& key, float value) {
  // "%f" keeps six decimals, so 0.0000001 is stored as "0.000000" and reads back as 0.
  setToLocal(key, EncryptString(gk::formatCLocale("%f", value)));
}

void GKUserData::setStringForKey(const std::string& key, const std::string& value) {
  setToLocal(key, EncryptString(value));
}

bool GKUserData::getBoolForKey(const std::string& key, bool defaultValue) const {
  std::string text;
  if (!readValue(key, text)) return defaultValue;
  // Any stored text other than "1" reads as false, even when the default is true.
  return text == "1";
}

int GKUserData::getIntForKey(const std::string& key, int defaultValue) const {
  std::string text;
  if (!readValue(key, text)) return defaultValue;
  // atoi gives 0 for text that does not start with a number, so an unreadable value does not fall
  // back to the default.
  return std::atoi(text.c_str());
}

float GKUserData::getFloatForKey(const std::string& key, float defaultValue) const {
  std::string text;
  if (!readValue(key, text)) return defaultValue;
  return static_cast<float>(gk::strtodCLocale(text.c_str()));
}

std::string GKUserData::getStringForKey(const std::string& key,
                                        const std::string& defaultValue) const {
  std::string text;
  if (!readValue(key, text)) return defaultValue;
  return text;
}

void GKUserData::flush() { floe::UserDefault::getInstance()->flush(); }

std::string GKUserData::EncryptString(const std::string& text) const {
  return floe::base64Encode(_blowFish->Encrypt(GKToolString::changeStringToVectorChar(text)));
}

std::string GKUserData::DecryptString(const std::string& text) const {
  return GKToolString::changVectorCharToString(_blowFish->Decrypt(floe::base64Decode(text)));
}

bool GKUserData::readValue(const std::string& key, std::string& value) const {
  const std::string stored = getFromLocal(key);
  // Even an empty string encrypts to one padded block, so a value saved as "" still has stored
  // text and is found here, while a missing key is not.
  if (stored.empty()) return false;
  std::vector<unsigned char> cipher;
  if (!floe::base64Decode(stored, cipher)) {
    floe::log("GKUserData: the value of \"%s\" is not Base64; read as empty", key.c_str());
    // Returning true with an empty value keeps the default out of play: getIntForKey then gives 0
    // and getStringForKey gives "".
    value.clear();
    return true;
  }
  const std::vector<unsigned char> plain = _blowFish->Decrypt(cipher);
  // Valid padding always shortens the text; anything else was written under another key or
  // was damaged, and is passed on unchanged as the store has always done.
  if (cipher.size() % 8 != 0 || plain.size() == cipher.size()) {
    floe::log("GKUserData: the value of \"%s\" does not decrypt with this device's key",
              key.c_str());
  }
  value = GKToolString::changVectorCharToString(plain);
  return true;
}

void GKUserData::setToLocal(const std::string& key, const std::string& text) {
  floe::UserDefault::getInstance()->setStringForKey(key, text);
}

std::string GKUserData::getFromLocal(const std::string& key) const {
  return floe::UserDefault::getInstance()->getStringForKey(key, "");
}
