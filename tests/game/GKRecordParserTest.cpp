// Host JSON answers into records: each operation's shape, and the rules for missing keys,
// wrong types, sorting and the special award answers.
#include <gtest/gtest.h>

#include <string>

#include "bridge/GKJsonEscapes.h"
#include "bridge/GKRecordParser.h"

namespace {

using namespace GKRecordParser;

TEST(GKRecordParserTest, RankingListsAreSortedLowestRankFirst) {
  // The rows are sent in the order 3, 1, 2 and must come out as 1, 2, 3. The fields checked on the
  // first row also show that a row moves as a whole and doesn't lose its own name or score.
  const RankInfo info = parseRankInfo(R"({"timeToWeekly":3600,"ranks":[
      {"uid":7,"name":"C","score":50,"rank":3,"avatar":"a3"},
      {"uid":8,"name":"A","score":90,"rank":1,"avatar":"a1","gender":2},
      {"uid":9,"name":"B","score":70,"rank":2,"avatar":"a2"}]})");
  EXPECT_EQ(info.timeToWeekly, 3600);
  ASSERT_EQ(info.ranks.size(), 3u);
  EXPECT_EQ(info.ranks[0].uid, 8);
  EXPECT_EQ(info.ranks[0].name, "A");
  EXPECT_EQ(info.ranks[0].score, 90);
  EXPECT_EQ(info.ranks[0].avatar, "a1");
  EXPECT_EQ(info.ranks[0].gender, 2);
  EXPECT_EQ(info.ranks[1].rank, 2);
  EXPECT_EQ(info.ranks[2].rank, 3);
  // A single object where a list is expected gives no rows; it isn't taken as a list of one.
  EXPECT_TRUE(parseRankInfo(R"({"timeToWeekly":5,"ranks":{"rank":1}})").ranks.empty());
}

TEST(GKRecordParserTest, BoolsAreTrueOnlyForTheLiteralTrue) {
  // Neither the number 1 nor the text "true" counts as true, and a missing key reads as false. The
  // row itself is kept in all five cases.
  const std::pair<const char*, bool> cases[] = {
      {R"({"rank":1})", false},          {R"({"rank":1,"guest":1})", false},
      {R"({"rank":1,"guest":"true"})", false}, {R"({"rank":1,"guest":true})", true},
      {R"({"rank":1,"guest":false})", false}};
  for (const auto& [text, guest] : cases) {
    const RankInfo info = parseRankInfo(std::string("{\"ranks\":[") + text + "]}");
    ASSERT_EQ(info.ranks.size(), 1u) << text;
    EXPECT_EQ(info.ranks[0].guest, guest) << text;
  }
}

TEST(GKRecordParserTest, WrongTypesReadAsDefaults) {
  // Four fields can't be read as their type: a number sent as text, text sent as a number, a
  // fraction, and 4294967296, which is 2 to the power 32 and more than 32 bits hold. Each falls
  // back to its default, while the good field beside them is still read.
  const UserDetailInfo u = parseUserDetailInfo(
      R"({"uid":"12","nickname":5,"credit":1.5,"won":4294967296,"achievement":3})");
  EXPECT_EQ(u.uid, 0);
  EXPECT_EQ(u.nickname, "");
  EXPECT_EQ(u.credit, 0);
  EXPECT_EQ(u.won, 0);
  EXPECT_EQ(u.achievement, 3);
  // Elements that are not objects are skipped, the others kept.
  const auto list = parseChallengeRecordList(R"([1, {"challengeId":4}, "x", null])");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].challengeId, 4);
}

TEST(GKRecordParserTest, UserRecords) {
  const UserDetailInfo u = parseUserDetailInfo(
      R"({"achievement":2,"avatar":"http://a","gender":1,"uid":12,"nickname":"Ann",)"
      R"("guest":true,"credit":30,"won":4,"signature":"hello"})");
  EXPECT_EQ(u.achievement, 2);
  EXPECT_EQ(u.avatar, "http://a");
  EXPECT_EQ(u.gender, 1);
  EXPECT_EQ(u.uid, 12);
  EXPECT_EQ(u.nickname, "Ann");
  EXPECT_TRUE(u.guest);
  EXPECT_EQ(u.credit, 30);
  EXPECT_EQ(u.won, 4);
  EXPECT_EQ(u.signature, "hello");

  // "played" is the literal true but "ranked" is the number 1, so the two flags of one game come
  // out differently.
  const OtherUserInfo o = parseOtherUserInfo(
      R"({"avatar":"av","gender":2,"name":"Bo","uid":3,"won":9,"games":[)"
      R"({"gameId":11,"icon":"i","name":"Tumblo","played":true,"ranked":1}]})");
  EXPECT_EQ(o.avatar, "av");
  EXPECT_EQ(o.name, "Bo");
  EXPECT_EQ(o.uid, 3);
  EXPECT_EQ(o.won, 9);
  ASSERT_EQ(o.games.size(), 1u);
  EXPECT_EQ(o.games[0].gameId, 11);
  EXPECT_EQ(o.games[0].name, "Tumblo");
  EXPECT_TRUE(o.games[0].played);
  EXPECT_FALSE(o.games[0].ranked);
  // A user without readable data still gets a name, so a screen has something to show. Empty text
  // and a list in place of an object lead to the same default.
  EXPECT_EQ(parseOtherUserInfo("").name, "QuillBox");
  EXPECT_EQ(parseOtherUserInfo("[1,2]").name, "QuillBox");

  // The key hasRankReward is left out and must read as false without disturbing the keys on either
  // side.
  const FreshUserBrief b = parseFreshUserBrief(R"({"credit":8,"hasChallengeMSG":true})");
  EXPECT_EQ(b.credit, 8);
  EXPECT_FALSE(b.hasRankReward);
  EXPECT_TRUE(b.hasChallengeMSG);

  EXPECT_TRUE(parseIsUsedFreeRevive(R"({"used":true})"));
  // The two answers about the free revive look alike but use different keys: "used" for the
  // question and "revive" for the marking. The key of one must not count for the other.
  EXPECT_FALSE(parseIsUsedFreeRevive(R"({"revive":true})"));
  EXPECT_TRUE(parseMarkFreeReviveUsed(R"({"revive":true})"));

  const RemoteTime t = parseRemoteTime(R"({"ts":1700000000,"delay":3})");
  EXPECT_EQ(t.ts, 1700000000);
  EXPECT_EQ(t.delay, 3);
}

TEST(GKRecordParserTest, ChallengeRecords) {
  const ChallengeRecordInfo c = parseChallengeRecord(
      R"({"challengeId":5,"challenger":true,"target":9,"nickname":"Zed","icon":"ic",)"
      R"("stake":20,"manifesto":"go","remainingTime":86000,"oneselfScore":300,)"
      R"("targetScore":250,"status":1,"gameid":4})");
  EXPECT_EQ(c.challengeId, 5);
  EXPECT_TRUE(c.challenger);
  EXPECT_EQ(c.target, 9);
  EXPECT_EQ(c.nickname, "Zed");
  EXPECT_EQ(c.icon, "ic");
  EXPECT_EQ(c.stake, 20);
  EXPECT_EQ(c.manifesto, "go");
  EXPECT_EQ(c.remainingTime, 86000);
  EXPECT_EQ(c.oneselfScore, 300);
  EXPECT_EQ(c.targetScore, 250);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.gameid, 4);
  // A list keeps the host's order (no sorting for challenges).
  const auto list = parseChallengeRecordList(R"([{"challengeId":2},{"challengeId":1}])");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].challengeId, 2);
  // A bare object isn't wrapped into a list, even though it would be a valid record by itself.
  EXPECT_TRUE(parseChallengeRecordList(R"({"challengeId":2})").empty());

  const InviteChallengeInfo i =
      parseInviteChallengeInfo(R"({"challengeId":6,"credit":70,"remainingTime":86400})");
  EXPECT_EQ(i.challengeId, 6);
  EXPECT_EQ(i.credit, 70);
  EXPECT_EQ(i.remainingTime, 86400);
  const AcceptChallengeInfo a = parseAcceptChallengeInfo(R"({"credit":40,"remainingTime":10})");
  EXPECT_EQ(a.credit, 40);
  EXPECT_EQ(a.remainingTime, 10);
  const SubmitScoreInfo s =
      parseSubmitScoreInfo(R"({"win":true,"credit":90,"stake":10,"challengeId":6})");
  EXPECT_TRUE(s.win);
  EXPECT_EQ(s.credit, 90);
  EXPECT_EQ(s.stake, 10);
  EXPECT_EQ(s.challengeId, 6);
  const auto targets = parseRecommendedTargets(R"([{"uid":1,"nickname":"n","avatar":"v"}])");
  // The size is asserted and not just expected, because the lines below read element 0.
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].uid, 1);
  EXPECT_EQ(targets[0].nickname, "n");
  EXPECT_EQ(targets[0].avatar, "v");
}

TEST(GKRecordParserTest, GamesAndAds) {
  const auto games = parseRecommendGameList(
      R"([{"gameid":3,"icon":"i","name":"N","url":"http://g"}])");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].gameid, 3);
  EXPECT_EQ(games[0].url, "http://g");
  // Both lists come in one answer, and each kind of entry has its own set of fields.
  const QBAdsData ads = parseAdsData(
      R"({"platforms":[{"picture":"p1"},{"picture":"p2"}],)"
      R"("games":[{"gameid":5,"name":"G","icon":"i","description":"d","picture":"gp"}]})");
  ASSERT_EQ(ads.platforms.size(), 2u);
  EXPECT_EQ(ads.platforms[1].picture, "p2");
  ASSERT_EQ(ads.games.size(), 1u);
  EXPECT_EQ(ads.games[0].gameid, 5);
  EXPECT_EQ(ads.games[0].description, "d");
  EXPECT_EQ(ads.games[0].picture, "gp");
  // Here too an object in place of a list gives no entries.
  EXPECT_TRUE(parseAdsData(R"({"platforms":{"picture":"p"}})").platforms.empty());
}

TEST(GKRecordParserTest, DrawRankRewardByCategory) {
  // The entries come as categories 2, 1, 7 and 2 again. Each is sorted into the fields of its
  // category, whatever its position. Category 7 has no fields, so its 999 must turn up nowhere.
  const AllRankingRewardInfo r = parseAllRankingRewardInfo(
      R"([{"category":2,"rank":9,"resources":{"1100":5}},)"
      R"({"category":1,"rank":3,"resources":{"1100":50,"1101":2}},)"
      R"({"category":7,"rank":1,"resources":{"1100":999}},)"
      R"({"category":2,"rank":4}])");
  EXPECT_TRUE(r.cat1Found);
  EXPECT_EQ(r.cat1Rank, 3);
  EXPECT_EQ(r.cat1Res1100, 50);
  EXPECT_EQ(r.cat1Res1101, 2);
  EXPECT_TRUE(r.cat2Found);
  EXPECT_EQ(r.cat2Rank, 4);      // the later entry of category 2 wins
  EXPECT_EQ(r.cat2Res1100, 5);   // ... but it had no resources to overwrite
  EXPECT_EQ(r.cat2Res1101, 0);

  // The same kind of entry outside a list is ignored completely: category 1 isn't marked as found
  // and its numbers stay 0.
  const AllRankingRewardInfo fromObject =
      parseAllRankingRewardInfo(R"({"category":1,"rank":3,"resources":{"1100":50}})");
  EXPECT_FALSE(fromObject.cat1Found);
  EXPECT_EQ(fromObject.cat1Rank, 0);
  EXPECT_EQ(fromObject.cat1Res1100, 0);
  EXPECT_FALSE(fromObject.cat2Found);
}

TEST(GKRecordParserTest, RankingAwardAndBetterAward) {
  // The weekly part names only resource 1100, so 1101 must read as 0 there and not take over the 1
  // from the daily part.
  const RankingAwardInfo a = parseRankingAwardInfo(
      R"({"daily":{"1100":10,"1101":1},"weekly":{"1100":70},)"
      R"("rewardTime":{"hour":21,"minute":30,"week":1,"day":2}})");
  EXPECT_EQ(a.dailyRes1100, 10);
  EXPECT_EQ(a.dailyRes1101, 1);
  EXPECT_EQ(a.weeklyRes1100, 70);
  EXPECT_EQ(a.weeklyRes1101, 0);
  EXPECT_EQ(a.rewardHour, 21);
  EXPECT_EQ(a.rewardMinute, 30);
  EXPECT_EQ(a.rewardWeek, 1);
  EXPECT_EQ(a.rewardDay, 2);

  // Here the amounts lie one level deeper, under "rewards", next to the rank they belong to. The
  // weekly part leaves out 1100 this time.
  const RankingBetterAwardInfo b = parseRankingBetterAwardInfo(
      R"({"daily":{"ranking":2,"rewards":{"1100":20,"1101":3}},)"
      R"("weekly":{"ranking":5,"rewards":{"1101":4}}})");
  EXPECT_EQ(b.dailyBetterRank, 2);
  EXPECT_EQ(b.dailyRes1100, 20);
  EXPECT_EQ(b.dailyRes1101, 3);
  EXPECT_EQ(b.weeklyBetterRank, 5);
  EXPECT_EQ(b.weeklyRes1100, 0);
  EXPECT_EQ(b.weeklyRes1101, 4);
}

TEST(GKRecordParserTest, TakeAwardsAndRankingList) {
  // Both rankings are sent in the wrong order. The closed week inside "weekly" must be sorted just
  // as the current "ranks" are, so uid 1 and uid 6 come first.
  const AwardAndRankingList full = parseAwardAndRankingList(
      R"({"weekly":{"rank":2,"resources":{"1100":80,"1101":1},)"
      R"("ranking":[{"uid":2,"rank":2},{"uid":1,"rank":1}]},)"
      R"("daily":{"rank":4,"isZeroNoAward":false,"resources":{"1100":15}},)"
      R"("timeToWeekly":99,"ranks":[{"uid":5,"rank":6},{"uid":6,"rank":5}]})");
  EXPECT_TRUE(full.hasWeekly);
  EXPECT_EQ(full.weeklyRank, 2);
  EXPECT_EQ(full.weeklyRes1100, 80);
  EXPECT_EQ(full.weeklyRes1101, 1);
  ASSERT_EQ(full.weeklyRanking.size(), 2u);
  EXPECT_EQ(full.weeklyRanking[0].uid, 1);
  EXPECT_TRUE(full.hasDaily);
  EXPECT_EQ(full.dailyRank, 4);
  EXPECT_FALSE(full.dailyIsZeroNoAward);
  EXPECT_EQ(full.dailyRes1100, 15);
  EXPECT_EQ(full.timeToWeekly, 99);
  ASSERT_EQ(full.ranks.size(), 2u);
  EXPECT_EQ(full.ranks[0].uid, 6);

  // Two special answers in one. The daily part says that there is no award, and the weekly part
  // has resources and a ranking but no rank of its own.
  const AwardAndRankingList zero = parseAwardAndRankingList(
      R"({"daily":{"rank":5,"isZeroNoAward":true,"resources":{"1100":15,"1101":2}},)"
      R"("weekly":{"resources":{"1100":80},"ranking":[{"uid":1,"rank":1}]}})");
  EXPECT_TRUE(zero.hasDaily);
  EXPECT_EQ(zero.dailyRank, 5);
  EXPECT_TRUE(zero.dailyIsZeroNoAward);
  // The amounts 15 and 2 were sent, but the "no award" mark overrules them, so nobody is shown
  // coins he didn't get.
  EXPECT_EQ(zero.dailyRes1100, 0);
  EXPECT_EQ(zero.dailyRes1101, 0);
  // Without a rank the whole weekly part counts as absent. Its 80 and its ranking are dropped too,
  // so no half-filled award is left behind.
  EXPECT_FALSE(zero.hasWeekly);
  EXPECT_EQ(zero.weeklyRes1100, 0);
  EXPECT_TRUE(zero.weeklyRanking.empty());
}

// One broken escape in one name: that name gets U+FFFD in its place, every other row is intact.
TEST(GKRecordParserTest, ABrokenEscapeSpoilsOnlyItsOwnString) {
  // U+FFFD, the replacement character, as its three UTF-8 bytes.
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* escape;  // as sent inside the name
    std::string shown;   // the name as read
  };
  const Case cases[] = {
      {R"(\ud800)", "A" + fffd + "B"},                 // a lone first half
      {R"(\ud800\u0041)", "A" + fffd + "AB"},         // a first half and no second
      {R"(\udc00)", "A" + fffd + "B"},                 // a lone second half
      {R"(\u12G4)", "A" + fffd + "G4B"},               // not four hex digits
      {R"(\x41)", "A" + fffd + "41B"},                 // an unknown escape
      {R"(\ud83e\udde9)", "A\xF0\x9F\xA7\xA9" "B"},        // a real pair stays
      {R"(\u00e9\n)", "A\xC3\xA9\nB"},                   // ordinary escapes stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escape);
    // The escape is put between A and B, so losing a neighbouring letter would show. The second
    // row uses an escaped quote and ends in an escaped backslash.
    const AwardAndRankingList list = parseAwardAndRankingList(
        std::string(R"({"timeToWeekly":9,"ranks":[{"uid":1,"rank":1,"name":"A)") + c.escape +
        R"(B"},{"uid":2,"rank":2,"name":"Plain \"q\\"}]})");
    ASSERT_EQ(list.ranks.size(), 2u);
    EXPECT_EQ(list.ranks[0].name, c.shown);
    // The last backslash is itself escaped, so the quote after it ends the name. Reading it as an
    // escaped quote would run the string on into the rest of the answer.
    EXPECT_EQ(list.ranks[1].name, "Plain \"q\\");
    EXPECT_EQ(list.timeToWeekly, 9);
  }
  // Outside strings nothing changes; a backslash-quote does not end a string.
  EXPECT_EQ(GKJsonEscapes::repair(R"({"a\"\ud800":1})"), R"({"a\"\ufffd":1})");
}

TEST(GKRecordParserTest, HostileTextKeepsDefaults) {
  // A hundred thousand open brackets that are never closed. A parser that goes one call deeper for
  // each bracket without a limit could run out of stack, so the result has to be an empty list and
  // not a crash.
  const std::string deep(100000, '[');
  EXPECT_TRUE(parseChallengeRecordList(deep).empty());
  // A zero character in the middle doesn't end the nickname. The expected string is given its
  // length, 3, because without it the constructor would stop after the a.
  EXPECT_EQ(parseUserDetailInfo(R"({"nickname":"a\u0000b"})").nickname,
            std::string("a\0b", 3));
  // This is valid JSON but not an object, so the fields keep their defaults.
  EXPECT_EQ(parseUserDetailInfo("null").uid, 0);
  // These two bytes are neither JSON nor valid UTF-8.
  EXPECT_EQ(parseRemoteTime("\xff\xfe").ts, 0);
}

}  // namespace
