/*
 * Passes each call of the game store interface on to the GKUserData singleton under the same key,
 * so code that knows only GKGameStore works on the shared user data.
 */
#pragma once
// The user data as the store a game resumes from and saves to.
#include <string>

#include "game/GKGameStore.h"
#include "store/GKUserData.h"

class GKUserDataGameStore : public GKGameStore {
 public:
  static GKUserDataGameStore& instance() {
    static GKUserDataGameStore store;
    return store;
  }
  int getInt(const std::string& key, int fallback) override {
    return data()->getIntForKey(key, fallback);
  }
  bool getBool(const std::string& key, bool fallback) override {
    return data()->getBoolForKey(key, fallback);
  }
  void setInt(const std::string& key, int value) override { data()->setIntForKey(key, value); }
  void setBool(const std::string& key, bool value) override { data()->setBoolForKey(key, value); }

 private:
  // Fetched anew on each call, so this store keeps no state of its own.
  static GKUserData* data() { return GKUserData::GetInstance(); }
};
