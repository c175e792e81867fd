// The platform facade against the scripted host: request ids, answers delivered once on the
// main thread, defaults for failed or broken answers, notifications turned into events.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/GKAndroidCpp.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Value.h"
#include "floe/core/Director.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "logger.h"
#include "support/ScopedTempDir.h"
#include "support/TestLabels.h"
#include "support/fakehost/FakeHost.h"

namespace {

using fakehost::FakeHost;

TEST_LABELS(GKIosAndroidTest, threading);

// The director, fake host, facade and bridge are shared objects reached through static accessors.
// The fixture resets the director and the host but not the facade, so tests compare request ids
// with each other or with getLastRequestId(), not with fixed numbers.
class GKIosAndroidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floe::Director::getInstance()->reset();
    FakeHost::instance().reset();
  }
  // Listeners registered by a test point at that test's own counters and lists, so they must be
  // gone before the next test dispatches anything.
  void TearDown() override {
    floe::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    floe::Director::getInstance()->reset();
  }
  // Advances one 60 Hz frame. Answers and notifications queued through the bridge are delivered
  // here, so a test must call it before looking at results.
  static void frame() { floe::Director::getInstance()->advance(1.0 / 60); }
  static GKIosAndroid* facade() { return GKIosAndroid::GetInstance(); }
  static GKAndroidCpp* bridge() { return GKAndroidCpp::toIns(); }
};

// The host answers the second request first. Each credit must still land in the callback
// registered under its id, which shows that matching goes by id and not by order of request.
TEST_F(GKIosAndroidTest, AnswersInReverseOrderReachTheirOwnCallbacks) {
  std::vector<std::pair<int, int>> got;  // (which request, credit)
  facade()->QBAsyncSubmitScore(100, [&](bool ok, const SubmitScoreInfo& info, int) {
    EXPECT_TRUE(ok);
    got.emplace_back(1, info.credit);
  });
  facade()->QBAsyncSubmitScore(200, [&](bool ok, const SubmitScoreInfo& info, int) {
    EXPECT_TRUE(ok);
    got.emplace_back(2, info.credit);
  });
  const auto ids = FakeHost::instance().requestIds("QBAsyncSubmitScore");
  ASSERT_EQ(ids.size(), 2u);
  // Nothing else asks for an id between the two calls, so the two ids are neighbours.
  EXPECT_EQ(ids[1], ids[0] + 1);
  EXPECT_EQ(facade()->getLastRequestId(), ids[1]);
  // args[0] holds the request id, so the score is the second argument, recorded as text.
  EXPECT_EQ(FakeHost::instance().calls("QBAsyncSubmitScore")[1].args[1], "200");

  bridge()->QBAsyncSubmitScoreCallback(ids[1], true, R"({"credit":22})", 0);
  bridge()->QBAsyncSubmitScoreCallback(ids[0], true, R"({"credit":11})", 0);
  EXPECT_TRUE(got.empty()) << "answers run on the main thread's next frame, not in the call";
  frame();
  // Both answers run in one frame, in the order the host delivered them: request 2 with 22, then
  // request 1 with 11.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 22}, {1, 11}}));
}

// An id is good for one answer of its own operation. Wrong ids come first and must not use up the
// real one, which is then answered three times but may run the callback only once.
TEST_F(GKIosAndroidTest, UnknownOrRepeatedIdRunsNothing) {
  int runs = 0;
  facade()->QBAsyncAcceptChallenge(7, [&](bool, const AcceptChallengeInfo&) { ++runs; });
  const int id = FakeHost::instance().lastRequestId("QBAsyncAcceptChallenge");
  // Ids go up one at a time, so id + 1000 has not been handed out yet.
  bridge()->QBAsyncAcceptChallengeCallback(id + 1000, true, "{}");
  // An id of another operation's table does not count either.
  bridge()->QBAsyncGetRemoteTimeCallback(id, true, "{}");
  frame();
  EXPECT_EQ(runs, 0);
  bridge()->QBAsyncAcceptChallengeCallback(id, true, "{}");
  // This duplicate is queued before the first answer has been delivered, so both are waiting for
  // the same frame.
  bridge()->QBAsyncAcceptChallengeCallback(id, true, "{}");
  frame();
  // By now the callback has run, which covers a repeat that arrives in a later frame. Its flag and
  // text differ from the first answer's, and it still must be dropped.
  bridge()->QBAsyncAcceptChallengeCallback(id, false, "");
  frame();
  EXPECT_EQ(runs, 1);
}

// Flag false with no text, and flag true with text that is not JSON, both deliver the host's
// flag and the record's defaults.
TEST_F(GKIosAndroidTest, FailedOrBrokenAnswersDeliverDefaults) {
  struct Case {
    bool ok;
    const char* text;
  };
  // The third text is the start of a valid answer. It must count as broken as a whole: credit
  // stays at 0 and nothing is taken from the part that could be read.
  for (const Case c : {Case{false, ""}, Case{true, "<html>oops"}, Case{true, "{\"credit\":"}}) {
    SCOPED_TRACE(c.text);
    int runs = 0;
    facade()->QBAsyncOtherUserInfo(5, [&](bool ok, const OtherUserInfo& info) {
      ++runs;
      EXPECT_EQ(ok, c.ok);
      // This is the record's own default name, not something the host sent; the time-out cases
      // below expect it too.
      EXPECT_EQ(info.name, "QuillBox");
      EXPECT_TRUE(info.games.empty());
    });
    facade()->QBAsyncTakeAwardsAndGetRankingList([&](bool ok, const AwardAndRankingList& a) {
      ++runs;
      EXPECT_EQ(ok, c.ok);
      EXPECT_FALSE(a.hasDaily);
      EXPECT_TRUE(a.ranks.empty());
    });
    facade()->QBAsyncSubmitScore(1, [&](bool ok, const SubmitScoreInfo& s, int extra) {
      ++runs;
      EXPECT_EQ(ok, c.ok);
      EXPECT_FALSE(s.win);
      EXPECT_EQ(s.credit, 0);
      // The extra number travels beside the JSON text, so it reaches the callback as 9 even when
      // the flag is false or the text cannot be parsed.
      EXPECT_EQ(extra, 9);
    });
    facade()->QBAsyncGetChallengeRecordList(
        [&](bool ok, const std::vector<ChallengeRecordInfo>& list) {
          ++runs;
          EXPECT_EQ(ok, c.ok);
          EXPECT_TRUE(list.empty());
        });
    auto& host = FakeHost::instance();
    // Four requests are open at once, so each answer looks up its id by the host method that
    // carried the request.
    bridge()->QBAsyncOtherUserInfoCallback(host.lastRequestId("QBAsyncOtherUserInfo"), c.ok,
                                           c.text);
    bridge()->QBAsyncTakeAwardsAndGetRankingListCallback(
        host.lastRequestId("QBAsyncTakeAwardsAndGetRankingList"), c.ok, c.text);
    bridge()->QBAsyncSubmitScoreCallback(host.lastRequestId("QBAsyncSubmitScore"), c.ok, c.text,
                                         9);
    bridge()->QBAsyncGetChallengeRecordListCallback(
        host.lastRequestId("QBAsyncGetChallengeRecordList"), c.ok, c.text);
    frame();
    // One run for each of the four operations. Without this count, a callback that never ran would
    // skip its expectations unnoticed.
    EXPECT_EQ(runs, 4);
  }
}

TEST_F(GKIosAndroidTest, FlagFalseIgnoresTheTextAndBetterAwardNeedsBothFlags) {
  // Starts at -1, a value the default record does not hold, so the 0 checked at the end proves
  // that the callback ran and that the 5 in the text was ignored.
  int credit = -1;
  facade()->QBAsyncInviteChallenge(3, "hi", 10, [&](bool ok, const InviteChallengeInfo& i) {
    EXPECT_FALSE(ok);
    credit = i.credit;
  });
  // The facade says Invite, but the host method and the bridge callback are spelled Intive. The
  // lookup needs the host's spelling.
  bridge()->QBAsyncIntiveChallengeCallback(
      FakeHost::instance().lastRequestId("QBAsyncIntiveChallenge"), false, R"({"credit":5})");

  std::vector<int> betterRanks;
  // Both rounds send ok = true and the same text. With the second flag false the rank stays at its
  // default 0; with it true the rank 4 is read, which gives {0, 4}.
  for (bool second : {false, true}) {
    // `second` is captured by value because the callbacks run in the frame after the loop, when
    // the loop variable is gone.
    facade()->QBAsyncGetRankingBetterAward(9, [&, second](bool ok, bool s,
                                                          const RankingBetterAwardInfo& b) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(s, second);
      betterRanks.push_back(b.dailyBetterRank);
    });
    bridge()->QBAsyncGetRankingBetterAwardCallback(
        FakeHost::instance().lastRequestId("QBAsyncGetRankingBetterAward"), true, second,
        R"({"daily":{"ranking":4}})");
  }
  frame();
  EXPECT_EQ(credit, 0);
  EXPECT_EQ(betterRanks, (std::vector<int>{0, 4}));
}

// These two operations hand over plain strings. "not {json" would fail as JSON, so receiving it
// whole shows that no parsing takes place on the way.
TEST_F(GKIosAndroidTest, UserKeyValueAndUrlImageAnswersPassTextUnchanged) {
  std::string kv, path, address;
  facade()->QBAsyncGetUserKV("k", [&](bool, const std::string& text) { kv = text; });
  facade()->QBAsyncLoadURLImage("http://x/a.png", [&](bool ok, const std::string& p,
                                                      const std::string& a) {
    EXPECT_TRUE(ok);
    path = p;
    address = a;
  });
  auto& host = FakeHost::instance();
  bridge()->QBAsyncGetUserKVCallback(host.lastRequestId("QBAsyncGetUserKV"), true, "not {json");
  bridge()->QBAsyncLoadURLImageCallback(host.lastRequestId("QBAsyncLoadURLImage"), true,
                                        "/tmp/a.gpj", "http://x/a.png");
  frame();
  EXPECT_EQ(kv, "not {json");
  EXPECT_EQ(path, "/tmp/a.gpj");
  EXPECT_EQ(address, "http://x/a.png");
}

TEST_F(GKIosAndroidTest, AnswersFromEightThreadsAllArriveOnTheMainThread) {
  constexpr int kThreads = 8;
  const auto mainThread = std::this_thread::get_id();
  // Filled without a lock, which is sound only if every callback runs on the main thread;
  // offThread counts those that do not.
  std::vector<int> seen;
  int offThread = 0;
  for (int i = 0; i < kThreads; ++i) {
    facade()->QBAsyncGetRemoteTime([&](bool ok, const RemoteTime& t) {
      EXPECT_TRUE(ok);
      if (std::this_thread::get_id() != mainThread) ++offThread;
      seen.push_back(t.ts);
    });
  }
  const auto ids = FakeHost::instance().requestIds("QBAsyncGetRemoteTime");
  ASSERT_EQ(ids.size(), static_cast<size_t>(kThreads));
  // A starting gate: each thread adds itself and spins until all eight are there, so the bridge
  // calls overlap as much as possible instead of running one after another.
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      // Each thread answers its own request with its own value, 1000 to 1007, so a lost or doubled
      // answer shows up in the final list.
      bridge()->QBAsyncGetRemoteTimeCallback(ids[i], true,
                                             "{\"ts\":" + std::to_string(1000 + i) + "}");
    });
  }
  // Joining first guarantees that all eight answers are queued before the single frame that
  // delivers them.
  for (auto& t : threads) t.join();
  frame();
  // The threads may queue in any order, so the values are sorted before they are compared.
  std::sort(seen.begin(), seen.end());
  std::vector<int> expected;
  for (int i = 0; i < kThreads; ++i) expected.push_back(1000 + i);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(offThread, 0);
}

// A callback asks for the same operation again while its own answer is still being delivered.
// Delivery must cope with a new entry being registered at that moment.
TEST_F(GKIosAndroidTest, CallbackMayStartANewRequest) {
  int secondId = 0;
  facade()->QBAsyncRefreshUserBrief([&](bool, const FreshUserBrief& brief) {
    EXPECT_EQ(brief.credit, 3);
    // This inner request is never answered; only the id it was given matters.
    facade()->QBAsyncRefreshUserBrief([](bool, const FreshUserBrief&) {});
    secondId = FakeHost::instance().lastRequestId("QBAsyncRefreshUserBrief");
  });
  const int firstId = FakeHost::instance().lastRequestId("QBAsyncRefreshUserBrief");
  bridge()->QBAsyncRefreshUserBriefCallback(firstId, true, R"({"credit":3})");
  frame();
  EXPECT_EQ(secondId, firstId + 1);
}

// Every facade operation reaches its own host method, with the id first for requests.
TEST_F(GKIosAndroidTest, OperationsCallTheirHostMethods) {
  // Expected arguments are text because the fake host records them that way: true becomes "true"
  // and 3 becomes "3". hasId marks requests, whose first recorded argument is the id and is
  // checked apart from the rest.
  struct Case {
    std::function<void()> call;
    const char* method;
    std::vector<std::string> argsAfterId;
    bool hasId;
  };
  auto* f = facade();
  // The method strings are the host's spellings and may differ from the facade's, as in QBLogOut
  // and QBLogout or showTipMessage and showMsgToast. They must match what is sent letter for
  // letter. Callbacks are null because no answer is sent here.
  const std::vector<Case> cases = {
      {[f] { f->QBLogOut(); }, "QBLogout", {}, false},
      {[f] { f->showTipMessage("hey"); }, "showMsgToast", {"hey"}, false},
      {[f] { f->QBGetVersionString(); }, "QBVersionSting", {}, false},
      {[f] { f->QBGetCurUserBattleStatus(); }, "QBGetUserBattleStatus", {}, false},
      {[f] { f->QBShowLBSLayer(2); }, "QBShowLBSLayer", {"2"}, false},
      {[f] { f->QBSetDevicePushOnOff(true); }, "QBSetDevicePushOnOff", {"true"}, false},
      {[f] { f->QBRepeatedPush("ComeBack", "t", 0, 3, false, "08:05:00"); }, "QBRepeatedPush",
       {"ComeBack", "t", "0", "3", "false", "08:05:00"}, false},
      {[f] { f->QBTriggerScoreChange(120, 3); }, "QBTriggerScoreChange", {"120", "3"}, false},
      {[f] { f->QBGotoGame(8); }, "QBGotoGame", {"8"}, false},
      {[f] { f->QBAsyncInviteChallenge(42, "beat me", 50, nullptr); }, "QBAsyncIntiveChallenge",
       {"42", "beat me", "50"}, true},
      {[f] { f->QBAsyncConsumeCredit(5, "relive", nullptr); }, "QBAsyncConsumeCredit",
       {"5", "relive"}, true},
      {[f] { f->QBAsyncSetUserKV("k", "v", nullptr); }, "QBAsyncSetUserKV", {"k", "v"}, true},
      {[f] { f->QBAsyncGetRankingAward(3, nullptr); }, "QBAsyncGetRankingAward", {"3"}, true},
      {[f] { f->QBAsyncGetRankingBetterAward(4, nullptr); }, "QBAsyncGetRankingBetterAward",
       {"4"}, true},
      {[f] { f->QBShareToOneSocial("a", "b", "c", "d", nullptr); }, "QBShareToOneSocial",
       {"a", "b", "c", "d"}, true},
      {[f] { f->QBSharePicture("wx", "/p.png", nullptr); }, "QBSharePicture", {"wx", "/p.png"},
       true},
      {[f] { f->QBAsyncGetRecommendGameList(6, nullptr); }, "QBAsyncGetRecommendGameList",
       {"6"}, true},
      {[f] { f->QBAsyncGetAD("game1", nullptr); }, "QBAsyncGetAD", {"game1"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // Cleared for each case, so the size check below proves that one facade call makes exactly one
    // host call.
    FakeHost::instance().clearCalls();
    // Read before the call: if the last id was 40, the request must carry "41".
    const int before = facade()->getLastRequestId();
    c.call();
    const auto calls = FakeHost::instance().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, c.method);
    std::vector<std::string> args = calls[0].args;
    if (c.hasId) {
      // Stops the test here if nothing was recorded, since reading args[0] and erasing the first
      // element both need an entry.
      ASSERT_FALSE(args.empty());
      EXPECT_EQ(args[0], std::to_string(before + 1));
      // With the id removed, requests and plain calls can be compared with the same expected list.
      args.erase(args.begin());
    }
    EXPECT_EQ(args, c.argsAfterId);
  }
  FakeHost::instance().clearCalls();
  // These two operations exist on the facade but must not reach the host at all.
  facade()->QBHideRankList();
  facade()->QBHideChallengeBox();
  EXPECT_TRUE(FakeHost::instance().calls().empty());
}

// These calls return their result directly, with no id, callback or frame in between, so each host
// setting can be read back at once.
TEST_F(GKIosAndroidTest, SynchronousQueriesReturnTheHostsAnswers) {
  auto& host = FakeHost::instance();
  host.setCoins(20);
  host.setGuestLoggedIn(false);
  host.setAccountLoggedIn(true);
  host.setDeviceId("dev-7");
  host.setWritablePath("/data/w/");
  host.setUserDetailJson(R"({"uid":12,"nickname":"Ann","guest":1,"credit":30,"won":2})");
  EXPECT_EQ(facade()->QBGetCurrentCredit(), 20);
  EXPECT_FALSE(facade()->QBIsGuestLoggin());
  EXPECT_TRUE(facade()->QBIsAccountLoggin());
  EXPECT_EQ(facade()->QBGetDeviceID(), "dev-7");
  EXPECT_EQ(facade()->QBGetWriteFilePath(), "/data/w/");
  const UserDetailInfo user = facade()->QBGetMyUserDetailInfo();
  EXPECT_EQ(user.uid, 12);
  EXPECT_EQ(user.nickname, "Ann");
  // The flag is not a plain copy of the JSON field: the text holds "guest":1, while the host was
  // told above that no guest is logged in, and false is expected.
  EXPECT_FALSE(user.guest);
  EXPECT_EQ(user.credit, 30);
  // Empty text must give a fresh default record, with uid 0 and not the 12 from the query before.
  host.setUserDetailJson("");
  EXPECT_EQ(facade()->QBGetMyUserDetailInfo().uid, 0);
}

TEST_F(GKIosAndroidTest, LanguageIsChineseWhenTheHostStringHoldsZh) {
  // "en-zh" shows that zh counts anywhere in the string, not only at its start. An empty string
  // counts as not Chinese.
  const std::pair<const char*, bool> cases[] = {
      {"zh-CN", true}, {"zh_TW", true}, {"en", false}, {"", false}, {"en-zh", true}};
  for (const auto& [language, chinese] : cases) {
    FakeHost::instance().setLanguage(language);
    EXPECT_EQ(facade()->QBGetLanguage(), chinese) << language;
  }
}

TEST_F(GKIosAndroidTest, OnlineParameterAnswerRule) {
  floe_test::ScopedTempDir dir;
  const std::string file = dir / "params.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the logger is pointed at it.
  std::ofstream(file) << R"({"OutAD_Probability":"35","InAD_Enable":"","ADInfo_1":"x"})";
  logger_setOnlineConfigPath(file.c_str());
  logger_enableOnlineConfig();
  EXPECT_EQ(facade()->getKeldaConfigForKey("OutAD_Probability", "0"), "35");
  // The fallback is only for keys that are absent. A key that is present with an empty value is an
  // answer, so the next check expects "" although a fallback was offered.
  EXPECT_EQ(facade()->getKeldaConfigForKey("NoSuchKey", "fallback"), "fallback");  // -1
  EXPECT_EQ(facade()->getKeldaConfigForKey("InAD_Enable", "fallback"), "");         // 0
  // Detaches the logger from the file in the temporary directory, so that this setting does not
  // outlast the test.
  logger_setOnlineConfigPath(nullptr);
  logger_enableOnlineConfig();
}

// --- Time-outs -------------------------------------------------------------------------------

constexpr double kTimeout = GKIosAndroid::kRequestTimeoutSeconds;

// What one callback saw: how often it ran and with which flag and values.
struct Seen {
  // Callbacks replace the whole struct and pass runs + 1, so the count survives while flag and
  // value always come from the latest run.
  int runs = 0;
  // Starts as true, so a later check for false passes only after a callback has written the
  // failure.
  bool ok = true;
  std::string value;
};

// One asynchronous operation: how to make the request, and how the host answers it.
struct TimedCase {
  // The host's name for the operation, used to find the id of the request just made.
  const char* method;
  // The callback keeps a reference to the Seen it is given, so that object must outlive both the
  // answer and the time-out.
  std::function<void(Seen&)> request;
  std::function<void(int id, bool ok)> answer;
  const char* failureValue;  // what the callback receives on failure
  const char* successValue;  // ... and for the answer below
};

// One entry for each callback shape: a record, a record with a second flag, a record with a
// number, plain text, a bare flag, and two strings. Each flattens what it received into one
// string, so the time-out tests can treat them alike.
std::vector<TimedCase> timedCases() {
  GKIosAndroid* f = GKIosAndroid::GetInstance();
  GKAndroidCpp* b = GKAndroidCpp::toIns();
  return {
      {"QBAsyncOtherUserInfo",
       [f](Seen& s) {
         f->QBAsyncOtherUserInfo(5, [&s](bool ok, const OtherUserInfo& info) {
           s = {s.runs + 1, ok, info.name};
         });
       },
       [b](int id, bool ok) { b->QBAsyncOtherUserInfoCallback(id, ok, R"({"name":"Bo"})"); },
       "QuillBox", "Bo"},
      {"QBAsyncRankList",
       [f](Seen& s) {
         f->QBAsyncRankList([&s](bool ok, bool second, const RankInfo&) {
           // Turns the second flag into text. On a time-out there is no host to supply it, and it
           // must arrive as false, giving "-".
           s = {s.runs + 1, ok, second ? "second" : "-"};
         });
       },
       [b](int id, bool ok) { b->QBAsyncRankListCallback(id, ok, true, "{}"); }, "-", "second"},
      {"QBAsyncSubmitScore",
       [f](Seen& s) {
         f->QBAsyncSubmitScore(9, [&s](bool ok, const SubmitScoreInfo& info, int extra) {
           // Shows the record and the extra number together: "4/2" for the answer, "0/0" on a
           // time-out, when the extra number has no host value either.
           s = {s.runs + 1, ok, std::to_string(info.credit) + "/" + std::to_string(extra)};
         });
       },
       [b](int id, bool ok) { b->QBAsyncSubmitScoreCallback(id, ok, R"({"credit":4})", 2); },
       "0/0", "4/2"},
      {"QBAsyncGetUserKV",
       [f](Seen& s) {
         f->QBAsyncGetUserKV("k", [&s](bool ok, const std::string& text) {
           s = {s.runs + 1, ok, text};
         });
       },
       [b](int id, bool ok) { b->QBAsyncGetUserKVCallback(id, ok, "v"); }, "", "v"},
      {"QBSharePicture",
       [f](Seen& s) {
         // This callback gets nothing but the flag, so the value is empty both ways and only `ok`
         // tells success from failure.
         f->QBSharePicture("wx", "/p.png", [&s](bool ok) { s = {s.runs + 1, ok, ""}; });
       },
       [b](int id, bool ok) { b->QBSharePictureCallback(id, ok); }, "", ""},
      // A picture that never comes still names its address, as the host's failures do.
      {"QBAsyncLoadURLImage",
       [f](Seen& s) {
         f->QBAsyncLoadURLImage("http://x/a.png", [&s](bool ok, const std::string& path,
                                                       const std::string& address) {
           s = {s.runs + 1, ok, path + "|" + address};
         });
       },
       [b](int id, bool ok) {
         b->QBAsyncLoadURLImageCallback(id, ok, "/tmp/a.gpj", "http://x/a.png");
       },
       "|http://x/a.png", "/tmp/a.gpj|http://x/a.png"},
  };
}

class GKIosAndroidTimeoutTest : public GKIosAndroidTest {
 protected:
  // Time-outs follow the director's clock, so the tests reach a deadline by moving that clock and
  // do not wait in real time.
  static void advance(double seconds) { floe::Director::getInstance()->advance(seconds); }
};

TEST_F(GKIosAndroidTimeoutTest, AnUnansweredRequestFailsAfterItsTimeOutAndALateAnswerIsIgnored) {
  for (const TimedCase& c : timedCases()) {
    SCOPED_TRACE(c.method);
    Seen seen;
    // Compared with the count after the time-out, so the check holds even if other requests were
    // already waiting when this one began.
    const size_t waitingBefore = facade()->getPendingRequestCount();
    c.request(seen);
    const int id = FakeHost::instance().lastRequestId(c.method);
    // Together with the 0.2 below this brackets the deadline: 0.1 s before it nothing has run, 0.1
    // s after it the failure has been delivered.
    advance(kTimeout - 0.1);
    EXPECT_EQ(seen.runs, 0) << "not before its time";
    advance(0.2);
    EXPECT_EQ(seen.runs, 1);
    EXPECT_FALSE(seen.ok);
    EXPECT_EQ(seen.value, c.failureValue) << "the failure answer's defaults";
    EXPECT_EQ(facade()->getPendingRequestCount(), waitingBefore);
    // The late answer reports success with real values. If the id were still known, it would raise
    // the count to 2 and overwrite the failure.
    c.answer(id, true);
    frame();
    EXPECT_EQ(seen.runs, 1) << "the late answer is ignored";
  }
}

TEST_F(GKIosAndroidTimeoutTest, AnAnswerInTimeLeavesNothingForTheTimeOut) {
  for (const TimedCase& c : timedCases()) {
    SCOPED_TRACE(c.method);
    Seen seen;
    c.request(seen);
    advance(kTimeout - 1);
    c.answer(FakeHost::instance().lastRequestId(c.method), true);
    frame();
    EXPECT_EQ(seen.runs, 1);
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(seen.value, c.successValue);
    // Goes well past the original deadline. A time-out left behind by the answered request would
    // fire here, raising the count and turning the flag to false.
    advance(2 * kTimeout);
    EXPECT_EQ(seen.runs, 1);
    EXPECT_TRUE(seen.ok);
  }
}

// Requests made later time out later, each on its own deadline.
TEST_F(GKIosAndroidTimeoutTest, EachRequestCountsItsOwnTime) {
  Seen first, second;
  facade()->QBAsyncGetUserKV("a", [&](bool ok, const std::string&) {
    first = {first.runs + 1, ok, ""};
  });
  // The second request starts 10 s after the first, so its deadline lies 10 s later too.
  advance(10);
  facade()->QBAsyncGetUserKV("b", [&](bool ok, const std::string&) {
    second = {second.runs + 1, ok, ""};
  });
  // The first request has now waited kTimeout + 0.1 s and fails; the second has waited only
  // kTimeout - 9.9 s.
  advance(kTimeout - 10 + 0.1);
  EXPECT_EQ(first.runs, 1);
  EXPECT_EQ(second.runs, 0);
  // Brings the second request to kTimeout + 0.1 s as well.
  advance(10);
  EXPECT_EQ(second.runs, 1);
  EXPECT_FALSE(second.ok);
}

// Answers queued from host threads while the main thread reaches the deadline: each request's
// callback runs exactly once, by its answer or by its time-out, never both.
TEST_F(GKIosAndroidTimeoutTest, ATimeOutAndARacingAnswerNeverBothRunTheCallback) {
  constexpr int kRequests = 200;
  constexpr int kThreads = 4;
  // One counter per request. Afterwards 0 would mean a lost request and 2 would mean that answer
  // and time-out both ran.
  std::vector<int> runs(kRequests, 0);
  for (int i = 0; i < kRequests; ++i) {
    facade()->QBAsyncGetRemoteTime([&runs, i](bool, const RemoteTime&) { ++runs[i]; });
  }
  const auto ids = FakeHost::instance().requestIds("QBAsyncGetRemoteTime");
  ASSERT_GE(ids.size(), static_cast<size_t>(kRequests));
  // Takes the newest 200 ids, which belong to the requests made above, even if the host has
  // recorded earlier ones. Entry i matches runs[i].
  const std::vector<int> mine(ids.end() - kRequests, ids.end());
  advance(kTimeout - 1.0 / 60);  // the next frame reaches the deadline
  std::atomic<bool> go{false};
  std::atomic<int> sent{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      // The threads share the work in strides of four: thread 1 takes requests 1, 5, 9 and so on.
      // Every request is answered once and no two threads use the same id.
      for (int i = t; i < kRequests; i += kThreads) {
        bridge()->QBAsyncGetRemoteTimeCallback(mine[i], true, R"({"ts":1})");
        sent.fetch_add(1);
      }
    });
  }
  go.store(true);
  // Some answers are queued before the deadline's frame, the others race with it.
  while (sent.load() < kRequests / 2) std::this_thread::yield();
  // The first of these frames reaches the deadline while threads may still be sending. Answers
  // queued in time win; those arriving after the time-out find their request gone.
  for (int f = 0; f < 4; ++f) frame();
  for (auto& t : threads) t.join();
  // Delivers whatever was queued after the last of the four frames, so no answer is still waiting
  // when the counts are checked.
  frame();
  for (int i = 0; i < kRequests; ++i) EXPECT_EQ(runs[i], 1) << "request " << i;
}

// --- Notifications ---------------------------------------------------------------------------

TEST_LABELS(GKIosAndroidEventTest, threading);

class GKIosAndroidEventTest : public GKIosAndroidTest {
 protected:
  // Listens to `name` and keeps what each dispatch carried.
  template <typename T>
  std::vector<T>* listen(const char* name) {
    // On the heap because the listener keeps using it after this function returns. The pointer
    // handed to the test is valid until TearDown.
    auto* received = new std::vector<T>();
    owned_.emplace_back([received] { delete received; });
    floe::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        name, [received](floe::EventCustom* event) {
          auto* ref = static_cast<floe::Ref*>(event->getUserData());
          // The checked cast makes a payload of the wrong type come out as null. The assertion
          // then leaves the listener before anything is read through it.
          auto* holder = dynamic_cast<GKRefValue<T>*>(ref);
          ASSERT_NE(holder, nullptr);
          // Stores a copy of the value, so the test does not depend on the holder living on after
          // the dispatch.
          received->push_back(holder->getRefValue());
        });
    return received;
  }
  // For notifications without a payload: counts the dispatches and requires the user data to be
  // null each time.
  int* count(const char* name) {
    auto* n = new int(0);
    owned_.emplace_back([n] { delete n; });
    floe::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        name, [n](floe::EventCustom* event) {
          EXPECT_EQ(event->getUserData(), nullptr);
          ++*n;
        });
    return n;
  }
  // The order matters: the base class removes the listeners first, and only then are the lists and
  // counters they write to deleted.
  void TearDown() override {
    GKIosAndroidTest::TearDown();
    for (auto& release : owned_) release();
  }
  // Holds deleters instead of pointers because the received lists have different element types.
  std::vector<std::function<void()>> owned_;
};

TEST_F(GKIosAndroidEventTest, PushPayloads) {
  auto* got = listen<floe::Value>("Event_PushReceive");
  bridge()->QBEventReceivePush("challenge", "42");
  bridge()->QBEventReceivePush("top", "ignored");
  bridge()->QBEventReceivePush("tag", "weekly");
  bridge()->QBEventReceivePush("gift", "1");
  // Notifications wait for the next frame just as answers do, even when they are sent from the
  // main thread.
  EXPECT_TRUE(got->empty());
  frame();
  ASSERT_EQ(got->size(), 4u);
  using floe::Value;
  using floe::ValueMap;
  // The challenge id arrives as the text "42" but is delivered as a number.
  EXPECT_EQ((*got)[0], Value(ValueMap{{"type", Value("challenge")}, {"challengeId", Value(42)}}));
  // A "top" push has no use for its second argument, so "ignored" must not appear in the map.
  EXPECT_EQ((*got)[1], Value(ValueMap{{"type", Value("top")}}));
  EXPECT_EQ((*got)[2], Value(ValueMap{{"type", Value("tag")}, {"tag", Value("weekly")}}));
  // An unknown kind such as "gift" is still announced, with an empty map, so listeners must not
  // count on "type" being there.
  EXPECT_EQ((*got)[3], Value(ValueMap{}));
}

TEST_F(GKIosAndroidEventTest, ChallengePagePayloads) {
  using floe::Value;
  using floe::ValueMap;
  auto* accepted = listen<Value>("Event_QBDefaultPageAcceptedChallenge");
  auto* invited = listen<Value>("Event_QBDefaultPageInvitedChallenge");
  bridge()->QBEventDefaultPageAcceptedChallenge(R"({"credit":30,"remainingTime":600})");
  // Empty text, like the broken text below, does not suppress the event; listeners get an empty
  // map.
  bridge()->QBEventDefaultPageAcceptedChallenge("");
  bridge()->QBEventDefaultPageInvitedChallenge(
      R"({"challengeId":77,"credit":5,"remainingTime":60})");
  bridge()->QBEventDefaultPageInvitedChallenge("{broken");
  frame();
  ASSERT_EQ(accepted->size(), 2u);
  // The event's keys differ from the host's JSON: credit becomes nCredit and remainingTime becomes
  // nRemainingTime.
  EXPECT_EQ((*accepted)[0],
            Value(ValueMap{{"nCredit", Value(30)}, {"nRemainingTime", Value(600)}}));
  EXPECT_EQ((*accepted)[1], Value(ValueMap{}));
  ASSERT_EQ(invited->size(), 2u);
  EXPECT_EQ((*invited)[0], Value(ValueMap{{"nChallengeId", Value(77)},
                                          {"nCredit", Value(5)},
                                          {"nRemainingTime", Value(60)}}));
  EXPECT_EQ((*invited)[1], Value(ValueMap{}));
}

TEST_F(GKIosAndroidEventTest, ValueAndPlainNotifications) {
  auto* login = listen<int>("Event_LoginStateChanged");
  auto* credit = listen<int>("Event_QBCreditChange");
  auto* lbs = listen<int>("Event_CloseLBSByChallenge");
  auto* shake = listen<std::string>("Event_QBShakeFindUser");
  int* closed = count("Event_CloseQBUserCenter");
  int* mission = count("Event_QBAcceptMission");
  int* exitGame = count("Event_UserTryExitGame");
  // All seven notifications are sent from another thread and are complete after the join, so a
  // single frame has to deliver every one.
  std::thread hostThread([] {
    bridge()->QBEventLoginStateChanged(1);
    bridge()->QBEventCreditChanged(20);
    bridge()->QBEventCloseLBSByChallenge(3);
    bridge()->QBEventShakeFindUser("{\"uid\":5}");
    bridge()->QBEventCloseUserCenter();
    bridge()->QBEventAcceptMission();
    bridge()->EventUserExitGame();
  });
  hostThread.join();
  frame();
  EXPECT_EQ(*login, std::vector<int>{1});
  EXPECT_EQ(*credit, std::vector<int>{20});
  EXPECT_EQ(*lbs, std::vector<int>{3});
  // The JSON is passed on as raw text here, unlike the challenge pages, whose text is turned into
  // a map.
  EXPECT_EQ(*shake, std::vector<std::string>{"{\"uid\":5}"});
  EXPECT_EQ(*closed, 1);
  EXPECT_EQ(*mission, 1);
  EXPECT_EQ(*exitGame, 1);
}

}  // namespace
