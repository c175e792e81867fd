// Shared state and the store-backed operations of GKGlobal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "floe/events/EventDispatcher.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"
#include "support/LogCapture.h"

namespace {

class GKGlobalTest : public shell_test::ShellFixture {
 protected:
  GKGlobal* global() { return GKGlobal::GetInstance(); }
  GKUserData* store() { return GKUserData::GetInstance(); }
  // Counts the events of one name posted while the object lives.
  struct EventCounter {
    // The listener captures this, so the destructor has to remove it before the counter goes away.
    // Removal is by name and takes every custom listener of that name, so two counters for one
    // event must not overlap.
    explicit EventCounter(const std::string& name) : name_(name) {
      floe::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
          name, [this](floe::EventCustom*) { ++count; });
    }
    ~EventCounter() {
      floe::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(name_);
    }
    std::string name_;
    int count = 0;
  };
};

TEST_F(GKGlobalTest, FirstTimeHelpAnswersTrueOnceAcrossRestarts) {
  // Dropped before the fork, so the child opens the store itself instead of inheriting values
  // already loaded here.
  floe::UserDefault::destroyInstance();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child plays the earlier run of the app: its first question must answer true and its second
  // false. The parent learns of this only through the exit code.
  if (child == 0) {
    const bool firstRank = GKGlobal::GetInstance()->firstShowRankHelp();
    const bool secondRank = GKGlobal::GetInstance()->firstShowRankHelp();
    // _exit leaves without running exit handlers or flushing inherited stdio buffers, so the child
    // does not repeat the test program's output or go on to further tests.
    _exit(firstRank && !secondRank ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Makes the parent load the store afresh. It has not asked the question itself, so the false
  // below can come only from what the child saved.
  floe::UserDefault::destroyInstance();

  EXPECT_FALSE(global()->firstShowRankHelp());
  EXPECT_TRUE(global()->firstsShowChallengeHelp());  // a key of its own
  EXPECT_FALSE(global()->firstsShowChallengeHelp());
}

TEST_F(GKGlobalTest, LookedAtResultsAreListedOnceEach) {
  // Asking is also what records the id: the first call for 7 answers true and adds it to the list,
  // so the same call then answers false.
  EXPECT_TRUE(global()->isFirstLookResult(7));
  EXPECT_EQ(store()->getStringForKey("ChallengeResult"), "7");
  EXPECT_FALSE(global()->isFirstLookResult(7));
  EXPECT_TRUE(global()->isFirstLookResult(8));
  EXPECT_EQ(store()->getStringForKey("ChallengeResult"), "7,8");
  EXPECT_TRUE(global()->isFirstLookResult(17));
  EXPECT_FALSE(global()->isFirstLookResult(8));
  EXPECT_EQ(store()->getStringForKey("ChallengeResult"), "7,8,17");
}

TEST_F(GKGlobalTest, ClearResultLocalDataKeepsOnlyKnownIdsOfLongerLists) {
  struct Case {
    std::string stored;
    std::vector<int> known;
    std::string left;
  };
  // A list with one id is left alone even if that id is unknown, as "7" with {8} shows. Longer
  // lists keep their stored order, drop empty pieces and gain nothing: "12,40,7" with {40, 7, 99}
  // becomes "40,7", without 99.
  const std::vector<Case> cases = {
      {"7", {8}, "7"},
      {"7,8", {8}, "8"},
      {"12,40,7", {40, 7, 99}, "40,7"},
      {"7,,8", {7, 8}, "7,8"},
      {"3,4", {}, ""},
      {"", {1}, ""},
  };
  for (const Case& c : cases) {
    store()->setStringForKey("ChallengeResult", c.stored);
    global()->clearResultLocalData(c.known);
    // The default "absent" would come back for a missing key, so an expected "" means the key is
    // still there and holds an empty list.
    EXPECT_EQ(store()->getStringForKey("ChallengeResult", "absent"), c.left) << c.stored;
  }
}

TEST_F(GKGlobalTest, BestScoreIsKeptOnlyForAPlausibleBetterScore) {
  struct Case {
    int best;
    int score;
    bool high;
    int storedAfter;
  };
  // A score is kept when it is strictly above the best and no higher than kMaxPlausibleScore.
  // Equal to the best is not a new record, the limit itself still counts, and one above the limit
  // leaves the old 100 in place.
  const Case cases[] = {
      {500, 500, false, 500},
      {500, 501, true, 501},
      {0, 20000, true, 20000},
      {0, GKGlobal::kMaxPlausibleScore, true, GKGlobal::kMaxPlausibleScore},
      {100, GKGlobal::kMaxPlausibleScore + 1, false, 100},
      {100, 999999, false, 100},
  };
  for (const Case& c : cases) {
    store()->setIntForKey("UserScore", c.best);
    global()->setCurrentScore(c.score);
    global()->saveUserScore();
    EXPECT_EQ(global()->getIsHighScore(), c.high) << c.score;
    EXPECT_EQ(global()->getUserBestScore(), c.storedAfter) << c.score;
  }
  // The score lives in a singleton, so it is put back for the tests that run after this one.
  global()->setCurrentScore(0);
}

// A stored best score no game can reach (negative, or the int range's top whose half would start
// a dash) reads as 0, with a log line; anything atoi reads within range stays as it is.
TEST_F(GKGlobalTest, AnImplausibleStoredBestScoreReadsAsZero) {
  struct Case {
    const char* stored;
    int read;
    bool logged;
  };
  const Case cases[] = {
      {"2147483647", 0, true},
      {"-5", 0, true},
      {"-2147483648", 0, true},
      {"12345", 12345, false},
      {"777abc", 777, false},  // what atoi reads
      {"", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store()->setStringForKey("UserScore", c.stored);
    // Capturing starts before the read, because it is the read that logs a value it turns into 0.
    floe_test::LogCapture log;
    EXPECT_EQ(global()->getUserBestScore(), c.read);
    EXPECT_EQ(log.contains("cannot come from a game; read as 0"), c.logged);
    // A better real score replaces the bad one.
    global()->setCurrentScore(20000);
    // 20000 is above everything the cases read, the largest being 12345, so it has to count as a
    // new best each time. A comparison with the raw 2147483647 would refuse it.
    global()->saveUserScore();
    EXPECT_TRUE(global()->getIsHighScore());
    EXPECT_EQ(global()->getUserBestScore(), 20000);
  }
  global()->setCurrentScore(0);
}

TEST_F(GKGlobalTest, StartStateComesFromTheStoreAndThePlatform) {
  store()->setBoolForKey("Recovery", true);
  store()->setIntForKey("GameScore", 321);
  store()->setBoolForKey("DashOpen", true);
  shell_test::setAccountLoggedIn(true);
  shell_test::setUser(4711, "http://a/b.png");
  // Copies the stored and platform values into the shared state, so everything above has to be set
  // before this call.
  global()->initMyUserData();
  EXPECT_TRUE(global()->getIsRecovery());
  EXPECT_EQ(global()->getCurrentScore(), 321);
  EXPECT_TRUE(global()->getIsGuideTime());  // absent: the tutorial is due
  EXPECT_TRUE(global()->getDashOpen());
  EXPECT_FALSE(global()->getUsedShake());
  EXPECT_TRUE(global()->getAcountIn());
  EXPECT_EQ(global()->getMyUserID(), 4711);
  EXPECT_EQ(global()->getUserUrl(), "http://a/b.png");
  EXPECT_EQ(shell_test::calls().back(), "QBCleanAllPush");

  // GameScore still holds 321 in the store, but without Recovery the current score starts at 0: a
  // saved score counts only for a game that is to be resumed.
  store()->setBoolForKey("Recovery", false);
  global()->initMyUserData();
  EXPECT_EQ(global()->getCurrentScore(), 0);
}

TEST_F(GKGlobalTest, UserIdChangeAloneRefreshesTheTarget) {
  shell_test::setUser(10, "u10");
  // The platform and the shared state both start at 10, so the first refresh finds no difference
  // and posts nothing. Only the change to 11 posts the event.
  global()->setMyUserID(10);
  {
    EventCounter fresh(Event_FreshGameTarget);
    global()->freshMyUserID();
    EXPECT_EQ(fresh.count, 0);
    shell_test::setUser(11, "u11");
    global()->freshMyUserID();
    EXPECT_EQ(fresh.count, 1);
  }
  EXPECT_EQ(global()->getMyUserID(), 11);
  EXPECT_EQ(global()->getUserUrl(), "u11");
}

TEST_F(GKGlobalTest, UnlockingTheDashIsStoredAndAnnounced) {
  EventCounter unlocked(Event_LoginUnlockDash);
  // The shared state may still say open from an earlier test, so it is closed first to make the
  // unlocking visible.
  global()->setDashOpen(false);
  global()->unlockDash();
  EXPECT_EQ(unlocked.count, 1);
  EXPECT_TRUE(global()->getDashOpen());
  EXPECT_TRUE(store()->getBoolForKey("DashOpen"));
  global()->usedShake();
  global()->usedRate();
  EXPECT_TRUE(store()->getBoolForKey("UsedShake"));
  EXPECT_TRUE(store()->getBoolForKey("UsedRate"));
}

TEST_F(GKGlobalTest, ComeBackNotificationOnlyWhenPushIsOnInTheUsersLanguage) {
  global()->onAddNotify();
  EXPECT_TRUE(shell_test::lastRepeatedPush().empty());

  shell_test::setPushOpened(true);
  for (const char* language : {"zh-CN", "en"}) {
    shell_test::setLanguage(language);
    // Run again after each language change so that the helper takes up the new language before the
    // text is chosen.
    GKGameHelper::GetInstance()->initLocalLanguage();
    global()->onAddNotify();
    const std::vector<std::string> args = shell_test::lastRepeatedPush();
    // An ASSERT, because the lines below index up to args[5] and would read past a shorter list.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], "ComeBack");
    EXPECT_EQ(args[1], std::string(language) == "en" ? "Come back and beat your best score!"
                                                     : "回来创造更高记录？");
    EXPECT_EQ(args[2], "0");
    EXPECT_GE(std::stoi(args[3]), 1);
    EXPECT_LE(std::stoi(args[3]), 7);
    EXPECT_EQ(args[4], "false");
    EXPECT_TRUE(std::regex_match(args[5], std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")))
        << args[5];
  }
}

TEST_F(GKGlobalTest, RankLayerOffersOnlyWhenRankingOpenedSinceLastGame) {
  // The offer needs both halves: the platform reports ranking open while the shared flag still
  // says closed. Setting the flag ends the offer although the platform's answer stays the same.
  global()->setIsRankingOpen(false);
  EXPECT_FALSE(global()->isShowOpenRankLayer());
  shell_test::setRankingOpened(true);
  EXPECT_TRUE(global()->isShowOpenRankLayer());
  global()->setIsRankingOpen(true);
  EXPECT_FALSE(global()->isShowOpenRankLayer());
}

}  // namespace
