/*
 * Plain records that GKRecordParser fills from JSON; the initialisers here are the defaults it
 * leaves in place when a value or the whole text cannot be used.
 */
#pragma once
// Account, profile and time answers of the platform, as plain values.
#include <string>
#include <vector>

struct UserGameInfo {
  int gameId = 0;
  std::string icon;
  std::string name;
  bool played = false;
  bool ranked = false;
};

struct OtherUserInfo {
  std::string avatar;
  std::vector<UserGameInfo> games;
  int gender = 0;
  // Not empty, so an answer without a usable name still has one.
  std::string name = "QuillBox";
  int uid = 0;
  int won = 0;
};

struct UserDetailInfo {
  int achievement = 0;
  std::string avatar;
  int gender = 0;
  int uid = 0;
  std::string nickname;
  bool guest = false;
  int credit = 0;  // coin balance
  int won = 0;
  std::string signature;
};

struct FreshUserBrief {
  int credit = 0;
  bool hasRankReward = false;
  bool hasChallengeMSG = false;
};

struct RemoteTime {
  int ts = 0;
  int delay = 0;
};
