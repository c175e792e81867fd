#pragma once
// Challenge answers of the platform, as plain values.
#include <string>

struct ChallengeRecordInfo {
  int challengeId = 0;
  bool challenger = false;  // the current user issued the challenge
  int target = 0;           // the opponent's uid
  std::string nickname;     // the opponent's name
  std::string icon;         // the opponent's avatar address
  int stake = 0;
  std::string manifesto;
  int remainingTime = 0;  // seconds
  int oneselfScore = 0;
  int targetScore = 0;
  int status = 0;  // 0 running, 1 won, 2 lost, 3 timed out
  int gameid = 0;
};

struct InviteChallengeInfo {
  int challengeId = 0;
  int credit = 0;
  int remainingTime = 0;
};

struct AcceptChallengeInfo {
  int credit = 0;
  int remainingTime = 0;
};

struct SubmitScoreInfo {
  bool win = false;
  int credit = 0;
  int stake = 0;
  int challengeId = 0;
};

struct RecommendedTargetInfo {
  int uid = 0;
  std::string nickname;
  std::string avatar;
};
