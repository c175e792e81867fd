#pragma once
// Host JSON answers into records. Every function returns the record's defaults for text that
// does not parse or has the wrong shape; a value of the wrong type reads as its field's default.
// Lists of RankUserInfo come back sorted with sort_By_Ranking.
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "bridge/GKAdsRecords.h"
#include "bridge/GKChallengeRecords.h"
#include "bridge/GKRankRecords.h"
#include "bridge/GKUserRecords.h"

// One ranking entry from a JSON object (anything else gives the defaults).
RankUserInfo getRankUserInfoFromValue(const rapidjson::Value& value);

namespace GKRecordParser {

UserDetailInfo parseUserDetailInfo(const std::string& json);
OtherUserInfo parseOtherUserInfo(const std::string& json);
bool parseIsUsedFreeRevive(const std::string& json);    // "used"
bool parseMarkFreeReviveUsed(const std::string& json);  // "revive"
FreshUserBrief parseFreshUserBrief(const std::string& json);
RankInfo parseRankInfo(const std::string& json);
AllRankingRewardInfo parseAllRankingRewardInfo(const std::string& json);
RankingAwardInfo parseRankingAwardInfo(const std::string& json);
RankingBetterAwardInfo parseRankingBetterAwardInfo(const std::string& json);
AwardAndRankingList parseAwardAndRankingList(const std::string& json);
std::vector<ChallengeRecordInfo> parseChallengeRecordList(const std::string& json);
ChallengeRecordInfo parseChallengeRecord(const std::string& json);
InviteChallengeInfo parseInviteChallengeInfo(const std::string& json);
AcceptChallengeInfo parseAcceptChallengeInfo(const std::string& json);
SubmitScoreInfo parseSubmitScoreInfo(const std::string& json);
std::vector<RecommendedTargetInfo> parseRecommendedTargets(const std::string& json);
std::vector<RecommendGame> parseRecommendGameList(const std::string& json);
QBAdsData parseAdsData(const std::string& json);
RemoteTime parseRemoteTime(const std::string& json);

}  // namespace GKRecordParser

#include "floe/base/Value.h"

namespace GKRecordParser {

// Payloads of the challenge notifications: {"nCredit", "nRemainingTime"} and
// {"nChallengeId", "nCredit", "nRemainingTime"}; an empty map for text that is not a JSON object.
floe::ValueMap parseAcceptedChallengeEvent(const std::string& json);
floe::ValueMap parseInvitedChallengeEvent(const std::string& json);
// Payload of a push notification by its type: {"type": "top"}; {"type": "challenge",
// "challengeId": the data read as a number}; {"type": "tag", "tag": the data}. Any other type
// gives an empty map and a log line.
floe::ValueMap parsePushEvent(const std::string& type, const std::string& data);

}  // namespace GKRecordParser
