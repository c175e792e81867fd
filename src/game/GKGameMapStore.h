/*
 * Keeps the store's values as ints in a map, where a key that was never written yields the
 * caller's fallback and `has` tells it apart from a stored 0.
 */
#pragma once
// A game's store keys held in memory: a replay's start, a test's saved game.
#include <map>
#include <string>

#include "game/GKGameStore.h"

class GKGameMapStore : public GKGameStore {
 public:
  int getInt(const std::string& key, int fallback) override {
    auto it = _values.find(key);
    return it == _values.end() ? fallback : it->second;
  }
  bool getBool(const std::string& key, bool fallback) override {
    auto it = _values.find(key);
    // Bools share the map as 0 or 1, so a value written by setInt reads as true unless it is 0.
    return it == _values.end() ? fallback : it->second != 0;
  }
  void setInt(const std::string& key, int value) override { _values[key] = value; }
  void setBool(const std::string& key, bool value) override { _values[key] = value ? 1 : 0; }

  bool has(const std::string& key) const { return _values.count(key) != 0; }
  const std::map<std::string, int>& values() const { return _values; }

 private:
  std::map<std::string, int> _values;
};
