// Every answer parser of the host: the first byte picks the parser, the rest is the answer
// text the host sends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bridge/GKRecordParser.h"

namespace P = GKRecordParser;

// Runs ahead of the first input, so the log is already quiet when the parsers start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no selector byte, and size - 1 below would wrap round to a huge length.
  if (size == 0) return 0;
  const std::string json = fuzz::text(data + 1, size - 1);
  // The remainder maps each byte value to a case: 20 gives 1 and so parseOtherUserInfo. A new
  // parser needs both its own case and a larger modulus, or it is not reached. Changing the
  // modulus also gives saved inputs a different parser.
  switch (data[0] % 19) {
    case 0: P::parseUserDetailInfo(json); break;
    case 1: P::parseOtherUserInfo(json); break;
    case 2: P::parseIsUsedFreeRevive(json); break;
    case 3: P::parseMarkFreeReviveUsed(json); break;
    case 4: P::parseFreshUserBrief(json); break;
    case 5: P::parseRankInfo(json); break;
    case 6: P::parseAllRankingRewardInfo(json); break;
    case 7: P::parseRankingAwardInfo(json); break;
    case 8: P::parseRankingBetterAwardInfo(json); break;
    case 9: P::parseAwardAndRankingList(json); break;
    case 10: P::parseChallengeRecordList(json); break;
    case 11: P::parseChallengeRecord(json); break;
    case 12: P::parseInviteChallengeInfo(json); break;
    case 13: P::parseAcceptChallengeInfo(json); break;
    case 14: P::parseSubmitScoreInfo(json); break;
    case 15: P::parseRecommendedTargets(json); break;
    case 16: P::parseRecommendGameList(json); break;
    case 17: P::parseAdsData(json); break;
    case 18: P::parseRemoteTime(json); break;
  }
  return 0;
}
