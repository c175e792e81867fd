#pragma once
// Process-wide state shared by the screens: the current score, flags that carry intent from one
// scene to the next, the platform user and the cached ranking list, plus the operations that
// keep some of it in the user data store.
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/GKRankRecords.h"

class GKGlobal {
 public:
  static GKGlobal* GetInstance();

  // The highest score the store accepts as a best score. A game ends once its score passes the
  // cap of 20000, checked after every erase step; between two checks at most a Cut, a relive
  // clearing and one erase step can add points, each at most one point per cell of the board
  // with its overflow row (5 × 12). A dash only starts a game at half the best score, so it
  // cannot pass the cap by itself. Anything above cap + 3 × 60 cannot come from a real game.
  static constexpr int kScoreCap = 20000;
  static constexpr int kMaxPlausibleScore = kScoreCap + 3 * 5 * 12;

  virtual ~GKGlobal() = default;

  virtual bool getIsGameOver() const { return _isGameOver; }
  virtual void setIsGameOver(bool v) { _isGameOver = v; }
  virtual bool getIsReplayGame() const { return _isReplayGame; }
  virtual void setIsReplayGame(bool v) { _isReplayGame = v; }
  virtual bool getIsGameLoaded() const { return _isGameLoaded; }
  virtual void setIsGameLoaded(bool v) { _isGameLoaded = v; }
  virtual bool getIsRecovery() const { return _isRecovery; }
  virtual void setIsRecovery(bool v) { _isRecovery = v; }
  virtual bool getIsGuideTime() const { return _isGuideTime; }
  virtual void setIsGuideTime(bool v) { _isGuideTime = v; }
  virtual bool getUsedRelive() const { return _usedRelive; }
  virtual void setUsedRelive(bool v) { _usedRelive = v; }
  virtual bool getIsInDash() const { return _isInDash; }
  virtual void setIsInDash(bool v) { _isInDash = v; }
  virtual int getChallengeID() const { return _challengeID; }
  virtual void setChallengeID(int v) { _challengeID = v; }
  virtual int getMyUserID() const { return _myUserID; }
  virtual void setMyUserID(int v) { _myUserID = v; }
  virtual bool getIsHighScore() const { return _isHighScore; }
  virtual void setIsHighScore(bool v) { _isHighScore = v; }
  virtual bool getDashOpen() const { return _dashOpen; }
  virtual void setDashOpen(bool v) { _dashOpen = v; }
  virtual bool getAcountIn() const { return _acountIn; }
  virtual void setAcountIn(bool v) { _acountIn = v; }
  virtual bool getIsRankingOpen() const { return _isRankingOpen; }
  virtual void setIsRankingOpen(bool v) { _isRankingOpen = v; }
  virtual bool getUsedShake() const { return _usedShake; }
  virtual void setUsedShake(bool v) { _usedShake = v; }
  virtual bool getUsedRate() const { return _usedRate; }
  virtual void setUsedRate(bool v) { _usedRate = v; }
  virtual std::string getUserUrl() const { return _userUrl; }
  virtual void setUserUrl(const std::string& v) { _userUrl = v; }
  virtual bool getPushToMain() const { return _pushToMain; }
  virtual void setPushToMain(bool v) { _pushToMain = v; }
  virtual std::vector<RankUserInfo> getRankData() const { return _rankData; }
  virtual void setRankData(const std::vector<RankUserInfo>& v) { _rankData = v; }

  // Held masked in memory so a memory editor does not find the plain number.
  int getCurrentScore() const;
  void setCurrentScore(int score);

  void initGame();
  void initMyUserData();
  int getUserBestScore() const;
  void saveUserScore();
  void usedShake();
  void usedRate();
  void unlockDash();
  void freshMyUserID();
  bool isShowOpenRankLayer() const;
  bool firstShowRankHelp();
  bool firstsShowChallengeHelp();
  bool isFirstLookResult(int challengeId);
  void clearResultLocalData(const std::vector<int>& knownIds);
  void onAddNotify();
  void onClearNotify();

 private:
  GKGlobal();
  bool firstTimeFor(const char* key);

  uint32_t _scoreMask = 0;
  uint32_t _maskedScore = 0;
  bool _isGameOver = false;
  bool _isReplayGame = false;
  bool _isGameLoaded = true;
  bool _isRecovery = false;
  bool _isGuideTime = false;
  bool _usedRelive = false;
  bool _isInDash = false;
  int _challengeID = 0;
  int _myUserID = 0;
  bool _isHighScore = false;
  // The implausible stored best score last logged (getUserBestScore).
  mutable bool _badBestLogged = false;
  mutable int _badBestSeen = 0;
  bool _dashOpen = false;
  bool _acountIn = false;
  bool _isRankingOpen = false;
  bool _usedShake = false;
  bool _usedRate = false;
  std::string _userUrl;
  bool _pushToMain = false;
  std::vector<RankUserInfo> _rankData;
};
