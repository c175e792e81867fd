// Every host answer shape through GKRecordParser, at the size a busy account sees (a ranking of
// 100, 50 challenge records, ...). The texts are made here in the host's field names.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge/GKRecordParser.h"

namespace {

using namespace GKRecordParser;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Entry 0 has rank 100 and score 90000; entry 99 has rank 1 and score 86337. Ranks stay positive
// only for fewer than 101 entries. The remainders vary gender and guest so that neighbouring
// entries differ.
std::string rankEntry(int i) {
  return "{\"uid\":" + std::to_string(100000 + i) + ",\"name\":" + quoted("Player \\u51b0 " + std::to_string(i)) +
         ",\"score\":" + std::to_string(90000 - i * 37) + ",\"rank\":" + std::to_string(100 - i) +
         ",\"avatar\":" + quoted("https://img.example.com/avatar/" + std::to_string(100000 + i) + ".png") +
         ",\"gender\":" + std::to_string(i % 3) + ",\"guest\":" + (i % 7 == 0 ? "true" : "false") + "}";
}

// Entries listed in reverse rank order, so the sort has work to do.
std::string ranking(int count) {
  std::string out = "[";
  // The comma goes before each entry but the first, so a count of 0 gives a valid "[]".
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + rankEntry(i);
  return out + "]";
}

// Derives every varying field from the index, so the text is the same on each run. Record 7 has id
// 5007, stake 10 * (2 + 1) = 30, scores 307 and 294, and status 3. The remaining time falls by 600
// per record and is still 57000 at record 49.
std::string challenge(int i) {
  return "{\"challengeId\":" + std::to_string(5000 + i) + ",\"challenger\":" + (i % 2 ? "true" : "false") +
         ",\"target\":" + std::to_string(200000 + i) + ",\"nickname\":" + quoted("Rival " + std::to_string(i)) +
         ",\"icon\":" + quoted("https://img.example.com/avatar/" + std::to_string(200000 + i) + ".png") +
         ",\"stake\":" + std::to_string(10 * (i % 5 + 1)) +
         ",\"manifesto\":" + quoted("Beat my score if you can, round " + std::to_string(i)) +
         ",\"remainingTime\":" + std::to_string(86400 - i * 600) + ",\"oneselfScore\":" + std::to_string(300 + i) +
         ",\"targetScore\":" + std::to_string(280 + 2 * i) + ",\"status\":" + std::to_string(i % 4) +
         ",\"gameid\":4}";
}

// Joins generated elements into an array with the same comma rule as ranking, for element shapes
// given as a function or lambda.
std::string list(int count, const std::function<std::string(int)>& element) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + element(i);
  return out + "]";
}

// The amounts are keyed by numeric strings, so the parser meets member names that are digits:
// resources(50) gives {"1100":50,"1101":3}.
std::string resources(int coins) { return "{\"1100\":" + std::to_string(coins) + ",\"1101\":3}"; }

// One benchmark case: its name, the text built once beforehand, and a call that reduces the parsed
// result to a number. That number must be nonzero for a good parse, since a total of 0 is reported
// as an error.
struct Shape {
  const char* name;
  std::string json;
  std::function<size_t(const std::string&)> parse;  // returns something that depends on the result
};

// Builds every input before any timing starts. Cases that return a container size check that
// elements arrived; the others return a field whose value in the text is not 0.
std::vector<Shape> shapes() {
  std::vector<Shape> s;
  s.push_back({"RankList_100", "{\"timeToWeekly\":302400,\"ranks\":" + ranking(100) + "}",
               [](const std::string& j) { return parseRankInfo(j).ranks.size(); }});
  // Carries two rankings of 100, one inside "weekly" and one at the top level. The number returned
  // is the size of the result's ranks.
  s.push_back({"AwardAndRankingList_2x100",
               "{\"weekly\":{\"rank\":12,\"resources\":" + resources(50) + ",\"ranking\":" + ranking(100) +
                   "},\"daily\":{\"rank\":3,\"isZeroNoAward\":false,\"resources\":" + resources(20) +
                   "},\"timeToWeekly\":302400,\"ranks\":" + ranking(100) + "}",
               [](const std::string& j) { return parseAwardAndRankingList(j).ranks.size(); }});
  s.push_back({"ChallengeRecordList_50", list(50, challenge),
               [](const std::string& j) { return parseChallengeRecordList(j).size(); }});
  // A single record outside an array; its id, 5007, is the number returned.
  s.push_back({"ChallengeRecord", challenge(7),
               [](const std::string& j) { return size_t(parseChallengeRecord(j).challengeId); }});
  s.push_back({"UserDetailInfo",
               "{\"achievement\":12,\"avatar\":\"https://img.example.com/avatar/100001.png\",\"gender\":1,"
               "\"uid\":100001,\"nickname\":\"Ice Queen\",\"guest\":false,\"credit\":1250,\"won\":48,"
               "\"signature\":\"Three in a row, every day\"}",
               [](const std::string& j) { return size_t(parseUserDetailInfo(j).uid); }});
  s.push_back({"OtherUserInfo_20games",
               "{\"avatar\":\"https://img.example.com/avatar/200001.png\",\"gender\":2,\"name\":\"Bo\","
               "\"uid\":200001,\"won\":9,\"games\":" +
                   list(20, [](int i) {
                     // The key is "gameId" here, while the challenge, recommended and ad games
                     // spell it "gameid". The remainders by 2 and 3 give all four played/ranked
                     // combinations within the first four games.
                     return "{\"gameId\":" + std::to_string(i + 1) + ",\"icon\":" +
                            quoted("https://img.example.com/game/" + std::to_string(i + 1) + ".png") +
                            ",\"name\":" + quoted("Game " + std::to_string(i + 1)) + ",\"played\":" +
                            (i % 2 ? "true" : "false") + ",\"ranked\":" + (i % 3 ? "true" : "false") + "}";
                   }) +
                   "}",
               [](const std::string& j) { return parseOtherUserInfo(j).games.size(); }});
  // Small flat objects, so the cost per element weighs more here than in the long challenge
  // records.
  s.push_back({"RecommendedTargets_20",
               list(20, [](int i) {
                 return "{\"uid\":" + std::to_string(300000 + i) + ",\"nickname\":" + quoted("Near " + std::to_string(i)) +
                        ",\"avatar\":" + quoted("https://img.example.com/avatar/" + std::to_string(300000 + i) + ".png") + "}";
               }),
               [](const std::string& j) { return parseRecommendedTargets(j).size(); }});
  s.push_back({"RecommendGameList_20",
               list(20, [](int i) {
                 return "{\"gameid\":" + std::to_string(i + 10) + ",\"icon\":" +
                        quoted("https://img.example.com/game/" + std::to_string(i) + ".png") + ",\"name\":" +
                        quoted("Game " + std::to_string(i)) + ",\"url\":" +
                        quoted("https://apps.example.com/game/" + std::to_string(i)) + "}";
               }),
               [](const std::string& j) { return parseRecommendGameList(j).size(); }});
  // Two arrays of different element shapes in one object. The platforms add parsing work, but only
  // the games enter the returned number.
  s.push_back({"AdsData_5platforms_10games",
               "{\"platforms\":" +
                   list(5, [](int i) { return "{\"picture\":" + quoted("https://ads.example.com/p/" + std::to_string(i) + ".png") + "}"; }) +
                   ",\"games\":" +
                   list(10, [](int i) {
                     return "{\"gameid\":" + std::to_string(i) + ",\"name\":" + quoted("Ad game " + std::to_string(i)) +
                            ",\"icon\":" + quoted("https://ads.example.com/i/" + std::to_string(i) + ".png") +
                            ",\"description\":" + quoted("A fine game to play on the bus, number " + std::to_string(i)) +
                            ",\"picture\":" + quoted("https://ads.example.com/g/" + std::to_string(i) + ".jpg") + "}";
                   }) +
                   "}",
               [](const std::string& j) { return parseAdsData(j).games.size(); }});
  // The returned rank is 12, from the second element, so a parse that stopped after the first
  // would not yield it.
  s.push_back({"AllRankingRewardInfo",
               "[{\"category\":1,\"rank\":3,\"resources\":" + resources(30) + "},{\"category\":2,\"rank\":12,\"resources\":" +
                   resources(80) + "}]",
               [](const std::string& j) { return size_t(parseAllRankingRewardInfo(j).cat2Rank); }});
  // The returned hour, 21, sits in an object nested after both reward maps.
  s.push_back({"RankingAwardInfo",
               "{\"daily\":" + resources(20) + ",\"weekly\":" + resources(100) +
                   ",\"rewardTime\":{\"hour\":21,\"minute\":30,\"week\":1,\"day\":2}}",
               [](const std::string& j) { return size_t(parseRankingAwardInfo(j).rewardHour); }});
  // Returns the weekly rank, 50, which comes after the whole daily part.
  s.push_back({"RankingBetterAwardInfo",
               "{\"daily\":{\"ranking\":10,\"rewards\":" + resources(30) + "},\"weekly\":{\"ranking\":50,\"rewards\":" +
                   resources(60) + "}}",
               [](const std::string& j) { return size_t(parseRankingBetterAwardInfo(j).weeklyBetterRank); }});
  s.push_back({"FreshUserBrief", "{\"credit\":1250,\"hasRankReward\":true,\"hasChallengeMSG\":false}",
               [](const std::string& j) { return size_t(parseFreshUserBrief(j).credit); }});
  s.push_back({"InviteChallengeInfo", "{\"challengeId\":5001,\"credit\":1230,\"remainingTime\":86400}",
               [](const std::string& j) { return size_t(parseInviteChallengeInfo(j).challengeId); }});
  s.push_back({"AcceptChallengeInfo", "{\"credit\":1230,\"remainingTime\":86400}",
               [](const std::string& j) { return size_t(parseAcceptChallengeInfo(j).credit); }});
  s.push_back({"SubmitScoreInfo", "{\"win\":true,\"credit\":1270,\"stake\":20,\"challengeId\":5001}",
               [](const std::string& j) { return size_t(parseSubmitScoreInfo(j).credit); }});
  // A true flag converts to 1, so the total equals the iteration count; false would leave it at 0.
  s.push_back({"IsUsedFreeRevive", "{\"used\":true}", [](const std::string& j) { return size_t(parseIsUsedFreeRevive(j)); }});
  s.push_back({"MarkFreeReviveUsed", "{\"revive\":true}",
               [](const std::string& j) { return size_t(parseMarkFreeReviveUsed(j)); }});
  s.push_back({"RemoteTime", "{\"ts\":1700000000,\"delay\":3}",
               [](const std::string& j) { return size_t(parseRemoteTime(j).ts); }});
  // The same text as AcceptChallengeInfo but through the event parser, whose result is a
  // container, so its size is returned.
  s.push_back({"AcceptedChallengeEvent", "{\"credit\":1230,\"remainingTime\":86400}",
               [](const std::string& j) { return parseAcceptedChallengeEvent(j).size(); }});
  // Again the text of the InviteChallengeInfo case, so the two timings compare the parsers on
  // equal input.
  s.push_back({"InvitedChallengeEvent", "{\"challengeId\":5001,\"credit\":1230,\"remainingTime\":86400}",
               [](const std::string& j) { return parseInvitedChallengeEvent(j).size(); }});
  return s;
}

// The lambda runs while this constant is initialised, which registers the cases without a
// BENCHMARK line for each. The value itself carries no information.
const bool kRegistered = [] {
  for (Shape& shape : shapes()) {
    const std::string name = std::string("BM_Parse/") + shape.name;
    // The shape is captured by copy because the vector it comes from is gone once this loop ends,
    // and the benchmark runs later.
    benchmark::RegisterBenchmark(name.c_str(), [shape](benchmark::State& state) {
      size_t sum = 0;
      // Adding up the results makes each parse contribute to a value that is used afterwards;
      // DoNotOptimize then keeps the compiler from discarding the work.
      for (auto _ : state) sum += shape.parse(shape.json);
      benchmark::DoNotOptimize(sum);
      // Checked after the loop so the test costs no measured time. It catches a text the parser no
      // longer understands, which would otherwise show up as a very fast run.
      if (sum == 0) state.SkipWithError("the answer parsed to its defaults");
      state.counters["json_bytes"] = static_cast<double>(shape.json.size());
      // Total bytes over all iterations, from which the library reports throughput: 1000
      // iterations of a 200-byte text count as 200000 bytes.
      state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * shape.json.size()));
    })->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
