#pragma once
// The keys a game resumes from and saves to, without the store behind them (the user data in
// play, a map in a replay or a test).
#include <string>

class GKGameStore {
 public:
  virtual ~GKGameStore() = default;
  virtual int getInt(const std::string& key, int fallback) = 0;
  virtual bool getBool(const std::string& key, bool fallback) = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setBool(const std::string& key, bool value) = 0;
};
