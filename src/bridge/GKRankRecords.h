#pragma once
// Ranking and award answers of the platform, as plain values.
#include <string>
#include <vector>

struct RankUserInfo {
  int uid = 0;
  std::string name;
  int score = 0;
  int rank = 0;  // 1 = first
  std::string avatar;
  int gender = 0;
  bool guest = false;
};

// Lowest rank first.
bool sort_By_Ranking(const RankUserInfo& a, const RankUserInfo& b);

struct RankInfo {
  int timeToWeekly = 0;  // seconds to the weekly settlement
  std::vector<RankUserInfo> ranks;
};

// "1100" is the coin amount the screens show; "1101" is a second resource the game only carries.
struct AllRankingRewardInfo {
  bool cat1Found = false;
  int cat1Rank = 0;
  int cat1Res1100 = 0;
  int cat1Res1101 = 0;
  bool cat2Found = false;
  int cat2Rank = 0;
  int cat2Res1100 = 0;
  int cat2Res1101 = 0;
};

struct RankingAwardInfo {
  int dailyRes1100 = 0;
  int dailyRes1101 = 0;
  int weeklyRes1100 = 0;
  int weeklyRes1101 = 0;
  int rewardHour = 0;
  int rewardMinute = 0;
  int rewardWeek = 0;
  int rewardDay = 0;
};

struct RankingBetterAwardInfo {
  int dailyBetterRank = 0;
  int dailyRes1100 = 0;
  int dailyRes1101 = 0;
  int weeklyBetterRank = 0;
  int weeklyRes1100 = 0;
  int weeklyRes1101 = 0;
};

struct AwardAndRankingList {
  int dailyRank = 0;
  bool dailyIsZeroNoAward = false;
  int dailyRes1100 = 0;
  int dailyRes1101 = 0;
  bool hasDaily = false;
  int weeklyRank = 0;
  int weeklyRes1100 = 0;
  int weeklyRes1101 = 0;
  std::vector<RankUserInfo> weeklyRanking;
  bool hasWeekly = false;
  int timeToWeekly = 0;
  std::vector<RankUserInfo> ranks;
};
