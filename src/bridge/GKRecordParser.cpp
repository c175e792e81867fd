/*
 * Turns JSON answers into plain records without reporting errors to the caller. Each JSON entry
 * point goes through parseWith, which makes a default record, has parse build the document
 * (repairing broken escapes on the way) and lets a lambda copy fields out with the small readers
 * above it. Those readers accept a missing key, a wrong type or a parent that is not an object, so
 * the lambdas need few checks of their own. Nothing is shared between calls, and the document is
 * gone when parseWith returns. Push data is the exception: it is plain text and never reaches the
 * parser.
 */
#include "bridge/GKRecordParser.h"

#include <algorithm>

#include "bridge/GKJsonEscapes.h"
#include "floe/base/Log.h"

namespace {

using rapidjson::Value;

// A small parse stack to start with; it grows as needed. Iterative parsing keeps a deeply
// nested answer from exhausting the thread's stack.
constexpr size_t kParseStack = 1024;

// The errors that GKJsonEscapes::repair can cure. Others, such as a missing comma, would fail
// again on a second parse, so they are not retried.
bool isStringEscapeError(rapidjson::ParseErrorCode code) {
  return code == rapidjson::kParseErrorStringEscapeInvalid ||
         code == rapidjson::kParseErrorStringUnicodeEscapeInvalidHex ||
         code == rapidjson::kParseErrorStringUnicodeSurrogateInvalid;
}

bool parse(const std::string& json, rapidjson::Document& doc, const char* what) {
  // A broken escape spoils its own string only: U+FFFD in its place, the rest as sent. The
  // parser rejects most (and with them the whole answer) but lets a lone second half of a
  // surrogate pair through as invalid UTF-8, so any answer with "\u" escapes is looked at.
  const bool unicodeEscapes = json.find("\\u") != std::string::npos;
  if (!unicodeEscapes) doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (unicodeEscapes || (doc.HasParseError() && isStringEscapeError(doc.GetParseError()))) {
    size_t replaced = 0;
    const std::string repaired = GKJsonEscapes::repair(json, &replaced);
    if (replaced > 0) {
      floe::log("platform answer for %s: %zu broken escapes in its strings shown as U+FFFD", what,
                replaced);
    }
    // `repaired` ends with this block, which is fine because Parse copies strings into the
    // document; only ParseInsitu would leave pointers into the text.
    const std::string& text = replaced > 0 ? repaired : json;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
  }
  // Empty text fails too, but without a log line. After a repair the logged offset counts in the
  // repaired text, where each "\x" has grown from two characters to six.
  if (doc.HasParseError()) {
    if (!json.empty()) {
      floe::log("platform answer for %s is not JSON (error %d at %zu); using defaults", what,
                static_cast<int>(doc.GetParseError()), doc.GetErrorOffset());
    }
    return false;
  }
  return true;
}

// Null when the key is absent or `object` is not an object; FindMember may not be called on other
// types, so the check must come first. A key whose value is JSON null still counts as present.
const Value* member(const Value& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// A missing key gives 0 silently, a wrong type gives 0 with a log line. IsInt is strict: 7 passes,
// while 7.0, "7" and 2147483648 all read as 0.
int readInt(const Value& object, const char* key) {
  const Value* v = member(object, key);
  if (!v) return 0;
  if (v->IsInt()) return v->GetInt();
  floe::log("platform answer: \"%s\" is not a 32-bit integer; read as 0", key);
  return 0;
}

// Only a literal true counts. The number 1, the string "true" and a missing key all read as false,
// with no log line.
bool readBool(const Value& object, const char* key) {
  const Value* v = member(object, key);
  return v && v->IsTrue();
}

std::string readString(const Value& object, const char* key) {
  const Value* v = member(object, key);
  if (!v) return {};
  if (v->IsString()) return std::string(v->GetString(), v->GetStringLength());
  floe::log("platform answer: \"%s\" is not a string; read as empty", key);
  return {};
}

// Converts the object elements in their order. Other elements are skipped, so the result can be
// shorter than the array and its indexes need not match. A null pointer or a value that is not an
// array gives an empty list without a log line.
template <typename T, typename ReadOne>
std::vector<T> readArray(const Value* array, ReadOne readOne, const char* what) {
  std::vector<T> out;
  if (!array || !array->IsArray()) return out;
  out.reserve(array->Size());
  for (const Value& element : array->GetArray()) {
    if (!element.IsObject()) {
      floe::log("platform answer: an element of %s is not an object; skipped", what);
      continue;
    }
    out.push_back(readOne(element));
  }
  return out;
}

// An entry without a "rank" reads as 0 and so sorts ahead of rank 1. std::sort is not stable:
// entries of equal rank can come out in either order.
std::vector<RankUserInfo> readRanking(const Value* array) {
  auto list = readArray<RankUserInfo>(array, getRankUserInfoFromValue, "a ranking");
  std::sort(list.begin(), list.end(), sort_By_Ranking);
  return list;
}

// "1100" and "1101" of a resources object, each kept when absent.
void readResources(const Value* resources, int& res1100, int& res1101) {
  if (!resources) return;
  // The presence test is what keeps the old amount, since readInt alone would write 0 for a
  // missing key. A key that is there with a wrong type does overwrite it with 0.
  if (member(*resources, "1100")) res1100 = readInt(*resources, "1100");
  if (member(*resources, "1101")) res1101 = readInt(*resources, "1101");
}

UserGameInfo readUserGame(const Value& v) {
  UserGameInfo g;
  // Keys are case-sensitive: the id is "gameId" here but "gameid" in the challenge, recommendation
  // and ad records.
  g.gameId = readInt(v, "gameId");
  g.icon = readString(v, "icon");
  g.name = readString(v, "name");
  g.played = readBool(v, "played");
  g.ranked = readBool(v, "ranked");
  return g;
}

// Reads one challenge, either as an element of the list or as the whole answer in
// parseChallengeRecord, so a changed key affects both.
ChallengeRecordInfo readChallenge(const Value& v) {
  ChallengeRecordInfo c;
  c.challengeId = readInt(v, "challengeId");
  c.challenger = readBool(v, "challenger");
  c.target = readInt(v, "target");
  c.nickname = readString(v, "nickname");
  c.icon = readString(v, "icon");
  c.stake = readInt(v, "stake");
  c.manifesto = readString(v, "manifesto");
  c.remainingTime = readInt(v, "remainingTime");
  c.oneselfScore = readInt(v, "oneselfScore");
  c.targetScore = readInt(v, "targetScore");
  c.status = readInt(v, "status");
  c.gameid = readInt(v, "gameid");
  return c;
}

RecommendedTargetInfo readTarget(const Value& v) {
  RecommendedTargetInfo t;
  t.uid = readInt(v, "uid");
  t.nickname = readString(v, "nickname");
  t.avatar = readString(v, "avatar");
  return t;
}

RecommendGame readGame(const Value& v) {
  RecommendGame g;
  g.gameid = readInt(v, "gameid");
  g.icon = readString(v, "icon");
  g.name = readString(v, "name");
  g.url = readString(v, "url");
  return g;
}

QBPlatformAdsData readPlatformAd(const Value& v) {
  QBPlatformAdsData p;
  p.picture = readString(v, "picture");
  return p;
}

QBGameAdsData readGameAd(const Value& v) {
  QBGameAdsData g;
  g.gameid = readInt(v, "gameid");
  g.name = readString(v, "name");
  g.icon = readString(v, "icon");
  g.description = readString(v, "description");
  g.picture = readString(v, "picture");
  return g;
}

// Parses `json` and hands the root to `fill` (which receives a default record); any parse
// failure returns the default record.
template <typename T, typename Fill>
T parseWith(const std::string& json, const char* what, Fill fill) {
  // The braces value-initialize, so that T = bool starts as false rather than indeterminate.
  T record{};
  // With no allocator passed in, the document owns its memory. It is destroyed on return, so
  // `fill` must copy what it keeps and never store a pointer to a Value.
  rapidjson::Document doc(nullptr, kParseStack);
  if (parse(json, doc, what)) fill(static_cast<const Value&>(doc), record);
  return record;
}

}  // namespace

// Must stay a strict "<": std::sort requires that equal elements compare false both ways, and "<="
// would break that.
bool sort_By_Ranking(const RankUserInfo& a, const RankUserInfo& b) { return a.rank < b.rank; }

RankUserInfo getRankUserInfoFromValue(const rapidjson::Value& v) {
  RankUserInfo r;
  r.avatar = readString(v, "avatar");
  r.name = readString(v, "name");
  r.rank = readInt(v, "rank");
  r.score = readInt(v, "score");
  r.uid = readInt(v, "uid");
  // Absent keys leave the struct's own initial value in place, here and for "gender" below.
  if (member(v, "guest")) r.guest = readBool(v, "guest");
  if (member(v, "gender")) r.gender = readInt(v, "gender");
  return r;
}

namespace GKRecordParser {

// When the root is not an object, the readers still run and write 0, false or empty into the
// fields; only the signature keeps its default.
UserDetailInfo parseUserDetailInfo(const std::string& json) {
  return parseWith<UserDetailInfo>(json, "QBGetMyUserDetailInfo",
                                   [](const Value& v, UserDetailInfo& u) {
    u.achievement = readInt(v, "achievement");
    u.avatar = readString(v, "avatar");
    u.gender = readInt(v, "gender");
    u.uid = readInt(v, "uid");
    u.nickname = readString(v, "nickname");
    u.guest = readBool(v, "guest");
    u.credit = readInt(v, "credit");
    u.won = readInt(v, "won");
    if (member(v, "signature")) u.signature = readString(v, "signature");
  });
}

OtherUserInfo parseOtherUserInfo(const std::string& json) {
  return parseWith<OtherUserInfo>(json, "QBAsyncOtherUserInfo",
                                  [](const Value& v, OtherUserInfo& o) {
    // Leaves the record untouched for a root of another type; without this the readers would write
    // 0 and empty strings over its defaults.
    if (!v.IsObject()) return;
    o.avatar = readString(v, "avatar");
    o.games = readArray<UserGameInfo>(member(v, "games"), readUserGame, "\"games\"");
    o.gender = readInt(v, "gender");
    o.name = readString(v, "name");
    o.uid = readInt(v, "uid");
    o.won = readInt(v, "won");
  });
}

// False stands for "not used" as well as for an answer that could not be read; the caller cannot
// tell them apart.
bool parseIsUsedFreeRevive(const std::string& json) {
  return parseWith<bool>(json, "QBAsyncIsUsedFreeRevive",
                         [](const Value& v, bool& used) { used = readBool(v, "used"); });
}

bool parseMarkFreeReviveUsed(const std::string& json) {
  return parseWith<bool>(json, "QBAsyncMarkFreeReviveUsed",
                         [](const Value& v, bool& revive) { revive = readBool(v, "revive"); });
}

FreshUserBrief parseFreshUserBrief(const std::string& json) {
  return parseWith<FreshUserBrief>(json, "QBAsyncRefreshUserBrief",
                                   [](const Value& v, FreshUserBrief& b) {
    // Each field is read only when sent, so a partial answer leaves the others at the record's
    // defaults instead of forcing them to 0 or false.
    if (member(v, "credit")) b.credit = readInt(v, "credit");
    if (member(v, "hasRankReward")) b.hasRankReward = readBool(v, "hasRankReward");
    if (member(v, "hasChallengeMSG")) b.hasChallengeMSG = readBool(v, "hasChallengeMSG");
  });
}

RankInfo parseRankInfo(const std::string& json) {
  return parseWith<RankInfo>(json, "QBAsyncRankList", [](const Value& v, RankInfo& r) {
    r.timeToWeekly = readInt(v, "timeToWeekly");
    r.ranks = readRanking(member(v, "ranks"));
  });
}

// The root is an array with one element per category, unlike the other reward answers. Categories
// 1 and 2 are taken in any order and others are ignored. If a category comes twice, the later rank
// wins, while amounts the later element lacks stay from the earlier one.
AllRankingRewardInfo parseAllRankingRewardInfo(const std::string& json) {
  return parseWith<AllRankingRewardInfo>(json, "QBAsyncDrawRankReward",
                                         [](const Value& v, AllRankingRewardInfo& a) {
    if (!v.IsArray()) {
      floe::log("platform answer for QBAsyncDrawRankReward is not an array; using defaults");
      return;
    }
    for (const Value& e : v.GetArray()) {
      // An element that is not an object reads as category 0 and falls through both branches.
      const int category = readInt(e, "category");
      if (category == 1) {
        a.cat1Rank = readInt(e, "rank");
        readResources(member(e, "resources"), a.cat1Res1100, a.cat1Res1101);
        // Set apart from the rank, so that a category present with rank 0 differs from one that
        // was not sent.
        a.cat1Found = true;
      } else if (category == 2) {
        a.cat2Rank = readInt(e, "rank");
        readResources(member(e, "resources"), a.cat2Res1100, a.cat2Res1101);
        a.cat2Found = true;
      }
    }
  });
}

RankingAwardInfo parseRankingAwardInfo(const std::string& json) {
  return parseWith<RankingAwardInfo>(json, "QBAsyncGetRankingAward",
                                     [](const Value& v, RankingAwardInfo& a) {
    readResources(member(v, "daily"), a.dailyRes1100, a.dailyRes1101);
    readResources(member(v, "weekly"), a.weeklyRes1100, a.weeklyRes1101);
    // Without "rewardTime" the four fields stay 0. If it is there but not an object, each readInt
    // gives 0 as well.
    if (const Value* t = member(v, "rewardTime")) {
      a.rewardHour = readInt(*t, "hour");
      a.rewardMinute = readInt(*t, "minute");
      a.rewardWeek = readInt(*t, "week");
      a.rewardDay = readInt(*t, "day");
    }
  });
}

RankingBetterAwardInfo parseRankingBetterAwardInfo(const std::string& json) {
  return parseWith<RankingBetterAwardInfo>(json, "QBAsyncGetRankingBetterAward",
                                           [](const Value& v, RankingBetterAwardInfo& b) {
    if (const Value* d = member(v, "daily")) {
      b.dailyBetterRank = readInt(*d, "ranking");
      // The amounts sit under "rewards" here, not directly in "daily" as in parseRankingAwardInfo,
      // nor under "resources" as in the drawn rewards.
      readResources(member(*d, "rewards"), b.dailyRes1100, b.dailyRes1101);
    }
    if (const Value* w = member(v, "weekly")) {
      b.weeklyBetterRank = readInt(*w, "ranking");
      readResources(member(*w, "rewards"), b.weeklyRes1100, b.weeklyRes1101);
    }
  });
}

// Two optional settlements plus the current list, which is read whether or not they are there.
AwardAndRankingList parseAwardAndRankingList(const std::string& json) {
  return parseWith<AwardAndRankingList>(json, "QBAsyncTakeAwardsAndGetRankingList",
                                        [](const Value& v, AwardAndRankingList& a) {
    const Value* weekly = member(v, "weekly");
    // The "rank" key decides whether there is a weekly part: an empty "weekly" object counts as
    // none. The value's type is not checked here, so "rank": "3" sets hasWeekly with rank 0. The
    // daily part works the same way.
    if (weekly && member(*weekly, "rank")) {
      a.hasWeekly = true;
      a.weeklyRank = readInt(*weekly, "rank");
      readResources(member(*weekly, "resources"), a.weeklyRes1100, a.weeklyRes1101);
      a.weeklyRanking = readRanking(member(*weekly, "ranking"));
    }
    const Value* daily = member(v, "daily");
    if (daily && member(*daily, "rank")) {
      a.hasDaily = true;
      a.dailyRank = readInt(*daily, "rank");
      a.dailyIsZeroNoAward = readBool(*daily, "isZeroNoAward");
      // With the flag set, both amounts stay 0 even if the answer carries resources.
      if (!a.dailyIsZeroNoAward) {
        readResources(member(*daily, "resources"), a.dailyRes1100, a.dailyRes1101);
      }
    }
    a.timeToWeekly = readInt(v, "timeToWeekly");
    a.ranks = readRanking(member(v, "ranks"));
  });
}

std::vector<ChallengeRecordInfo> parseChallengeRecordList(const std::string& json) {
  using List = std::vector<ChallengeRecordInfo>;
  return parseWith<List>(json, "QBAsyncGetChallengeRecordList", [](const Value& v, List& list) {
    // The root itself is the array, so its address is passed straight on; an object at the root
    // gives an empty list.
    list = readArray<ChallengeRecordInfo>(&v, readChallenge, "the challenge list");
  });
}

ChallengeRecordInfo parseChallengeRecord(const std::string& json) {
  return parseWith<ChallengeRecordInfo>(
      json, "QBAsyncGetChallengeRecord",
      [](const Value& v, ChallengeRecordInfo& c) { if (v.IsObject()) c = readChallenge(v); });
}

InviteChallengeInfo parseInviteChallengeInfo(const std::string& json) {
  return parseWith<InviteChallengeInfo>(json, "QBAsyncInviteChallenge",
                                        [](const Value& v, InviteChallengeInfo& i) {
    i.challengeId = readInt(v, "challengeId");
    i.credit = readInt(v, "credit");
    i.remainingTime = readInt(v, "remainingTime");
  });
}

AcceptChallengeInfo parseAcceptChallengeInfo(const std::string& json) {
  return parseWith<AcceptChallengeInfo>(json, "QBAsyncAcceptChallenge",
                                        [](const Value& v, AcceptChallengeInfo& a) {
    a.credit = readInt(v, "credit");
    a.remainingTime = readInt(v, "remainingTime");
  });
}

SubmitScoreInfo parseSubmitScoreInfo(const std::string& json) {
  return parseWith<SubmitScoreInfo>(json, "QBAsyncSubmitScore",
                                    [](const Value& v, SubmitScoreInfo& s) {
    s.win = readBool(v, "win");
    s.credit = readInt(v, "credit");
    s.stake = readInt(v, "stake");
    s.challengeId = readInt(v, "challengeId");
  });
}

std::vector<RecommendedTargetInfo> parseRecommendedTargets(const std::string& json) {
  using List = std::vector<RecommendedTargetInfo>;
  return parseWith<List>(json, "QBAsyncGetRecommendedTargets", [](const Value& v, List& list) {
    list = readArray<RecommendedTargetInfo>(&v, readTarget, "the recommended players");
  });
}

std::vector<RecommendGame> parseRecommendGameList(const std::string& json) {
  using List = std::vector<RecommendGame>;
  return parseWith<List>(json, "QBAsyncGetRecommendGameList", [](const Value& v, List& list) {
    list = readArray<RecommendGame>(&v, readGame, "the recommended games");
  });
}

QBAdsData parseAdsData(const std::string& json) {
  return parseWith<QBAdsData>(json, "QBAsyncGetAD", [](const Value& v, QBAdsData& a) {
    // The two lists are independent: if one is missing or malformed, the other is still filled.
    a.platforms = readArray<QBPlatformAdsData>(member(v, "platforms"), readPlatformAd,
                                               "\"platforms\"");
    a.games = readArray<QBGameAdsData>(member(v, "games"), readGameAd, "\"games\"");
  });
}

RemoteTime parseRemoteTime(const std::string& json) {
  return parseWith<RemoteTime>(json, "QBAsyncGetRemoteTime", [](const Value& v, RemoteTime& t) {
    t.ts = readInt(v, "ts");
    t.delay = readInt(v, "delay");
  });
}

}  // namespace GKRecordParser

namespace GKRecordParser {

floe::ValueMap parseAcceptedChallengeEvent(const std::string& json) {
  return parseWith<floe::ValueMap>(json, "QBEventDefaultPageAcceptedChallenge",
                                   [](const Value& v, floe::ValueMap& map) {
    // Keeps the map empty for a root of another type. An object lacking a key still gets that
    // entry, with value 0, so an empty map means unusable text and not zero amounts.
    if (!v.IsObject()) return;
    map["nCredit"] = floe::Value(readInt(v, "credit"));
    map["nRemainingTime"] = floe::Value(readInt(v, "remainingTime"));
  });
}

floe::ValueMap parseInvitedChallengeEvent(const std::string& json) {
  return parseWith<floe::ValueMap>(json, "QBEventDefaultPageInvitedChallenge",
                                   [](const Value& v, floe::ValueMap& map) {
    // Same rule as for the accepted challenge: no entries at all, or all three.
    if (!v.IsObject()) return;
    map["nChallengeId"] = floe::Value(readInt(v, "challengeId"));
    map["nCredit"] = floe::Value(readInt(v, "credit"));
    map["nRemainingTime"] = floe::Value(readInt(v, "remainingTime"));
  });
}

// `data` is used as it comes, not parsed as JSON; "top" ignores it. The comparison of `type` is
// exact, so "Top" counts as unknown.
floe::ValueMap parsePushEvent(const std::string& type, const std::string& data) {
  floe::ValueMap map;
  if (type == "top") {
    map["type"] = floe::Value("top");
  } else if (type == "challenge") {
    map["type"] = floe::Value("challenge");
    map["challengeId"] = floe::Value(floe::Value(data).asInt());
  } else if (type == "tag") {
    map["type"] = floe::Value("tag");
    map["tag"] = floe::Value(data);
  } else {
    floe::log("push of unknown type \"%s\" posted with no data", type.c_str());
  }
  return map;
}

}  // namespace GKRecordParser
