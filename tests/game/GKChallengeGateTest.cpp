// Opening the challenge screen: no second challenge with the same score to the same opponent while
// the first runs, the wait overlay, what each opener asks for, and the scenes' openers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ChallengeFixture.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/core/Scene.h"
#include "game/GKGameScene.h"
#include "shell/GKConstants.h"
#include "shell/GKMainScene.h"
#include "support/LogCapture.h"
#include "social/GKChallengeGate.h"
#include "social/GKChallengeNoResult.h"
#include "social/GKChallengeResult.h"
#include "social/GKVSLayer.h"

namespace {

using challenge_test::record;

// Drives the gate from both ends: tests call openChallengeScreen directly or post a found player
// to a real scene, then play the platform by answering the requests. An opening from a scene needs
// two answers in order, first the user's details, then the challenge records.
class GKChallengeGateTest : public challenge_test::ChallengeFixture {
 protected:
  // The scenes go first, then the listeners registered under the game's event names. Any left over
  // would answer events posted by a later test.
  void TearDown() override {
    floe::Director::getInstance()->reset();
    for (const std::string& name : GKGameScene::gameEventNames()) dispatcher()->removeCustomEventListeners(name);
    for (const std::string& name : GKGameScene::platformEventNames()) dispatcher()->removeCustomEventListeners(name);
    ChallengeFixture::TearDown();
  }
  // A running challenge of the player against 77 with the current score (1500).
  static ChallengeRecordInfo running() {
    ChallengeRecordInfo r = record(0, true, 0, 3600);
    r.oneselfScore = 1500;
    return r;
  }
  // Writes z only when a child of the type is found. Otherwise the caller's old value stays, so
  // tests start it at -1 or check the returned pointer first.
  template <typename T>
  static T* shownIn(floe::Node* parent, int* z = nullptr) {
    T* found = childOf<T>(parent);
    if (found && z) *z = found->getLocalZOrder();
    return found;
  }
  // The first child of the running scene, or null when no scene runs or it is empty. Callers cast
  // it to the scene class they expect.
  static floe::Node* runningRoot() {
    floe::Scene* scene = floe::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
  }
  // Runs a new main menu in English until its menu is built (at most 20 s of real time, for the
  // asset loading); the menu, or null when it was never built.
  static GKMainScene* runMainMenu() {
    shell_test::setLanguage("en");
    GKGameHelper::GetInstance()->initData();
    floe::Director::getInstance()->runWithScene(GKMainScene::createScene());
    // The limit is measured on the real clock because frames here run as fast as they are called,
    // while loading takes real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto* menu = dynamic_cast<GKMainScene*>(runningRoot());
    while (!(menu && menu->getMenu()) && std::chrono::steady_clock::now() < deadline) {
      frame();
      std::this_thread::yield();
      // Looked up again on every turn, since the running scene may change between frames; the cast
      // gives null while some other scene is shown.
      menu = dynamic_cast<GKMainScene*>(runningRoot());
    }
    return menu && menu->getMenu() ? menu : nullptr;
  }
  // Answers the latest request for user details with the given uid and a fixed name and avatar. A
  // failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
  // checks.
  static void answerUser(int uid) {
    const int id = lastId("QBAsyncOtherUserInfo");
    ASSERT_GE(id, 0) << "the user's details were not asked for";
    bridge()->QBAsyncOtherUserInfoCallback(
        id, true, "{\"uid\":" + std::to_string(uid) + R"(,"name":"Found","avatar":"http://avatars.test/found.png"})");
    frame();
  }
  // Posts the same notice that reports a player found by the platform, with the uid wrapped in a
  // reference-counted value, and gives the scene a frame to react.
  static void postUser(int uid) {
    GKGameHelper::GetInstance()->pushEvent(Event_CloseLBSByChallenge, GKRefValue<int>::create(uid));
    frame();
  }
};

// Each case changes one field of a record that would lock, so a wrong result points at that field.
// Time left locks from 1 upwards; 0 and negative values do not.
TEST_F(GKChallengeGateTest, OnlyARunningChallengeOfThePlayerWithTheSameOpponentAndScoreLocks) {
  struct Case {
    const char* name;
    void (*change)(ChallengeRecordInfo&);
    bool locked;
  };
  const Case cases[] = {
      {"same opponent, score, time left, sent by the player", [](ChallengeRecordInfo&) {}, true},
      {"another opponent", [](ChallengeRecordInfo& r) { r.target = 78; }, false},
      {"another score", [](ChallengeRecordInfo& r) { r.oneselfScore = 1499; }, false},
      {"no time left", [](ChallengeRecordInfo& r) { r.remainingTime = 0; }, false},
      {"time overdue", [](ChallengeRecordInfo& r) { r.remainingTime = -5; }, false},
      {"one second left", [](ChallengeRecordInfo& r) { r.remainingTime = 1; }, true},
      {"received, not sent", [](ChallengeRecordInfo& r) { r.challenger = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChallengeRecordInfo r = running();
    c.change(r);
    EXPECT_EQ(hasRunningChallengeWith({r}, 77, 1500), c.locked);
    // The extra record, against opponent 5, stands first in the list, so a match must also be
    // found in second place. In the cases that do not lock it shows as well that this record adds
    // no match of its own.
    ChallengeRecordInfo other = running();
    other.target = 5;
    EXPECT_EQ(hasRunningChallengeWith({other, r}, 77, 1500), c.locked) << "any record of the list counts";
  }
  EXPECT_FALSE(hasRunningChallengeWith({}, 77, 1500));
}

TEST_F(GKChallengeGateTest, TheRecordsDecideBetweenTheLockedWindowAndTheChallengeScreen) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "free");
    fresh();
    start("en");
    int beforeOpen = 0;
    ChallengeGateOptions options;
    // Counts the calls of the hook: it must run once when the records arrive, whether the locked
    // window or the challenge screen follows.
    options.beforeOpen = [&beforeOpen] { ++beforeOpen; };
    openChallengeScreen(screen_, 77, "Rival", challenge_test::kTargetUrl, options);
    EXPECT_TRUE(waiting(screen_));
    EXPECT_EQ(shownIn<GKVSLayer>(screen_), nullptr) << "nothing before the answer";
    EXPECT_EQ(popUp(screen_), nullptr);
    // The same opponent but a score of 900 instead of 1500, so this record alone does not lock. In
    // the locked round the matching record comes after it.
    ChallengeRecordInfo other = running();
    other.oneselfScore = 900;
    answerRecords(true, locked ? std::vector<ChallengeRecordInfo>{other, running()}
                               : std::vector<ChallengeRecordInfo>{other});
    EXPECT_FALSE(waiting(screen_));
    EXPECT_EQ(beforeOpen, 1);
    int z = -1;
    if (locked) {
      GKPopWindows* window = shownIn<GKPopWindows>(screen_, &z);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->getKind(), WINDOWS_CHALLENGE_LOCKED);
      EXPECT_EQ(z, 10);
      EXPECT_EQ(shownIn<GKVSLayer>(screen_), nullptr);
    } else {
      GKVSLayer* vs = shownIn<GKVSLayer>(screen_, &z);
      ASSERT_NE(vs, nullptr);
      EXPECT_EQ(z, 10);
      EXPECT_EQ(vs->getName(), "VSLayer");
      EXPECT_EQ(vs->getTargetUid(), 77);
      EXPECT_EQ(vs->getTargetUrl(), challenge_test::kTargetUrl);
      EXPECT_EQ(popUp(screen_), nullptr);
    }
  }
}

// The two z-orders are set far apart, 12 and 1002, so a mix-up between the challenge screen and
// the locked window would show.
TEST_F(GKChallengeGateTest, TheOpenerChoosesZOrdersNameAndTag) {
  start("en");
  ChallengeGateOptions options;
  options.lockedWindowZ = 1002;
  options.vsLayerZ = 12;
  // A null name is allowed and leaves the screen with an empty name; such an opener can find it by
  // its tag.
  options.vsLayerName = nullptr;
  options.vsLayerTag = 1002;
  options.waitZ = 90;
  openChallengeScreen(screen_, 77, "Rival", challenge_test::kTargetUrl, options);
  answerRecords(true, {});
  int z = -1;
  GKVSLayer* vs = shownIn<GKVSLayer>(screen_, &z);
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(z, 12);
  EXPECT_EQ(vs->getTag(), 1002);
  EXPECT_EQ(vs->getName(), "");

  // The first screen is taken away so that the second opening, now with a matching record, starts
  // from an empty parent.
  vs->removeFromParent();
  openChallengeScreen(screen_, 77, "Rival", challenge_test::kTargetUrl, options);
  answerRecords(true, {running()});
  GKPopWindows* window = shownIn<GKPopWindows>(screen_, &z);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(z, 1002);
}

// On a failed answer the hook must not run either: an opener may use it to close its own window,
// which has to stay when nothing opens.
TEST_F(GKChallengeGateTest, AFailedRecordListOnlyTakesTheOverlayAway) {
  start("en");
  bool ran = false;
  ChallengeGateOptions options;
  options.beforeOpen = [&ran] { ran = true; };
  openChallengeScreen(screen_, 77, "Rival", challenge_test::kTargetUrl, options);
  answerRecords(false, {});
  EXPECT_FALSE(waiting(screen_));
  EXPECT_FALSE(ran);
  EXPECT_EQ(screen_->getChildren().size(), 0u);
}

// Records that never come: after the time-out only the overlay goes, as on a failure answer;
// the records arriving later open nothing. Answered in time, the time-out changes nothing.
TEST_F(GKChallengeGateTest, UnansweredRecordsFailAfterTheTimeOutAndALateAnswerIsIgnored) {
  start("en");
  int opened = 0;
  ChallengeGateOptions options;
  options.beforeOpen = [&opened] { ++opened; };
  openChallengeScreen(screen_, 77, "Rival", challenge_test::kTargetUrl, options);
  // Stops half a second before the limit, and the next step of one second goes half a second past
  // it, so the overlay must vanish between the two.
  floe::Director::getInstance()->advance(GKIosAndroid::kRequestTimeoutSeconds - 0.5);
  EXPECT_TRUE(waiting(screen_));
  floe::Director::getInstance()->advance(1);
  EXPECT_FALSE(waiting(screen_));
  // The request has already ended by time-out, so this successful answer must neither run the hook
  // nor open a screen.
  answerRecords(true, {});
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(shownIn<GKVSLayer>(screen_), nullptr);

  openChallengeScreen(screen_, 77, "Rival", challenge_test::kTargetUrl, options);
  answerRecords(true, {});
  // Goes past the limit again after an answer in time. A timer still running for the finished
  // request would show here as a second change.
  floe::Director::getInstance()->advance(GKIosAndroid::kRequestTimeoutSeconds + 1);
  EXPECT_EQ(opened, 1);
  EXPECT_NE(shownIn<GKVSLayer>(screen_), nullptr);
  EXPECT_FALSE(waiting(screen_));
}

// The request outlives the layer that made it. The answer must notice that its owner is gone
// before it runs the hook or adds a child.
TEST_F(GKChallengeGateTest, AnAnswerAfterTheOwnerIsGoneChangesNothing) {
  start("en");
  floe::Layer* owner = floe::Layer::create();
  screen_->addChild(owner);
  bool ran = false;
  ChallengeGateOptions options;
  options.beforeOpen = [&ran] { ran = true; };
  openChallengeScreen(owner, 77, "Rival", challenge_test::kTargetUrl, options);
  owner->removeFromParent();
  frame();  // destroyed here: nothing else holds it
  // A new node may take the old address; the answer must not find it either.
  floe::Layer* next = floe::Layer::create();
  screen_->addChild(next);
  answerRecords(true, {});
  EXPECT_FALSE(ran);
  EXPECT_EQ(next->getChildren().size(), 0u);
  EXPECT_EQ(shownIn<GKVSLayer>(screen_), nullptr);
}

// The main menu: a user found by the platform gets the challenge screen at z 10 over a closed ranking.
TEST_F(GKChallengeGateTest, TheMainMenuOpensTheChallengeScreenForAFoundUser) {
  GKMainScene* menu = runMainMenu();
  ASSERT_NE(menu, nullptr) << "the menu was never built";
  // A plain node with this name is enough, as the menu is expected to find the ranking by name
  // when it closes it.
  floe::Node* ranking = floe::Node::create();
  menu->addChild(ranking, 20, "RankingLayer");
  postUser(88);
  answerUser(88);
  // The overlay is already up after the first answer, because the details of the user lead
  // straight to the request for the records.
  EXPECT_TRUE(waiting(menu));
  answerRecords(true, {});
  EXPECT_FALSE(waiting(menu));
  EXPECT_EQ(menu->getChildByName("RankingLayer"), nullptr);
  int z = -1;
  GKVSLayer* vs = shownIn<GKVSLayer>(menu, &z);
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(z, 10);
  EXPECT_EQ(vs->getTargetUid(), 88);
  // The picture address comes from the details answered above, not from the notice, which carries
  // only the uid.
  EXPECT_EQ(vs->getTargetUrl(), "http://avatars.test/found.png");
}

// The game scene: the same at z 15, and the locked window there too.
TEST_F(GKChallengeGateTest, TheGameSceneOpensTheChallengeScreenForAFoundUser) {
  start("en");
  floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo_GK(
      GKGameHelper::GetInstance()->rResouceArmName("ArmatureFile/loading"), true);
  GKGameHelper::GetInstance()->goToNextScene(GKGameScene::createScene());
  frame();
  auto* game = dynamic_cast<GKGameScene*>(runningRoot());
  ASSERT_NE(game, nullptr);
  // Must equal the score in running(). With 1500 the record against 77 locks; with any other score
  // the challenge screen would open instead.
  GKGlobal::GetInstance()->setCurrentScore(1500);  // as if played to here
  floe::Node* mail = floe::Node::create();
  game->addChild(mail, 20, "ChallengeBoxLayer");
  postUser(77);
  answerUser(77);
  answerRecords(true, {running()});
  EXPECT_EQ(game->getChildByName("ChallengeBoxLayer"), nullptr);
  int z = -1;
  GKPopWindows* window = shownIn<GKPopWindows>(game, &z);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getKind(), WINDOWS_CHALLENGE_LOCKED);
  EXPECT_EQ(z, 15);
  window->removeFromParent();

  // The same record is sent again, but it names 77 as opponent. For 78 it does not lock, so the
  // challenge screen opens at the same z.
  postUser(78);
  answerUser(78);
  answerRecords(true, {running()});
  GKVSLayer* vs = shownIn<GKVSLayer>(game, &z);
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(z, 15);
  EXPECT_EQ(vs->getTargetUid(), 78);
}

// A burst of "player found" notices, before and after the first screen opened: one screen.
TEST_F(GKChallengeGateTest, RepeatedFoundPlayerNoticesNeverStackChallengeScreens) {
  fresh();
  GKMainScene* menu = runMainMenu();
  ASSERT_NE(menu, nullptr) << "the menu was never built";
  // Counts only direct children of the menu, which is where the opener puts the screen.
  auto screens = [menu] {
    int n = 0;
    for (floe::Node* child : menu->getChildren()) n += dynamic_cast<GKVSLayer*>(child) != nullptr;
    return n;
  };
  floe_test::LogCapture log;
  // Twelve notices with uids 77 to 88. Only the first may ask for details, and the others are
  // dropped, not queued, so the screen that opens later belongs to 77.
  for (int i = 0; i < 12; ++i) postUser(77 + i);
  EXPECT_EQ(host().callCount("QBAsyncOtherUserInfo"), 1u) << "the later notices wait for nothing";
  EXPECT_TRUE(log.contains("ignored: a challenge screen is being opened"));
  answerUser(77);
  // The details have been answered but the screen is not there yet. The gate has to stay shut
  // through this second wait too, or 90 would start an opening of its own.
  postUser(90);  // the records are still awaited
  answerRecords(true, {});
  ASSERT_EQ(screens(), 1);
  EXPECT_EQ(shownIn<GKVSLayer>(menu)->getTargetUid(), 77);
  // Now the screen itself blocks new notices. The request count stays at 1, so they are dropped
  // before anything is asked.
  for (int i = 0; i < 3; ++i) postUser(91 + i);  // while the screen is open
  EXPECT_EQ(host().callCount("QBAsyncOtherUserInfo"), 1u);
  EXPECT_TRUE(log.contains("ignored: a challenge screen is open"));
  EXPECT_EQ(screens(), 1);

  // Closed, the next notice opens one again; a failed answer frees the way too.
  shownIn<GKVSLayer>(menu)->removeFromParent();
  postUser(95);
  EXPECT_EQ(host().callCount("QBAsyncOtherUserInfo"), 2u);
  // A failed answer for 95 ends that opening without a screen. The notice for 96 must then be able
  // to ask again, as the third request, and open its screen.
  bridge()->QBAsyncOtherUserInfoCallback(lastId("QBAsyncOtherUserInfo"), false, "");
  frame();
  postUser(96);
  EXPECT_EQ(host().callCount("QBAsyncOtherUserInfo"), 3u);
  answerUser(96);
  answerRecords(true, {});
  EXPECT_EQ(screens(), 1);
  EXPECT_EQ(shownIn<GKVSLayer>(menu)->getTargetUid(), 96);
}

// A pushed challenge opens in the main menu as the result or the running form, at z 101.
TEST_F(GKChallengeGateTest, APushedChallengeOpensAsResultOrNoResultByStatus) {
  struct Case {
    int status;
    bool result;
  };
  // Statuses 1 and 2 show the result; 0, 3 and 7 must fall to the other form.
  for (const Case& c : {Case{1, true}, Case{2, true}, Case{0, false}, Case{3, false}, Case{7, false}}) {
    SCOPED_TRACE("status " + std::to_string(c.status));
    fresh();
    // Both values are set before the menu is created, because the menu asks for the pushed
    // challenge by itself while it starts up.
    GKGlobal::GetInstance()->setPushToMain(true);
    GKGlobal::GetInstance()->setChallengeID(314);
    GKMainScene* menu = runMainMenu();
    ASSERT_NE(menu, nullptr) << "the menu was never built";
    // The request is not expected right when the menu is built; this wait gives it time to go out
    // before its id is read.
    floe::Director::getInstance()->advance(0.35);
    const int id = lastId("QBAsyncGetChallengeRecord");
    ASSERT_GE(id, 0);
    bridge()->QBAsyncGetChallengeRecordCallback(id, true, challenge_test::recordJson(record(c.status, false, 0, 50)));
    frame();
    int z = -1;
    // The two forms are different classes, so both sides are cast to their common base to give the
    // expression one type.
    floe::Node* shown = c.result ? static_cast<floe::Node*>(shownIn<GKChallengeResult>(menu, &z))
                                 : static_cast<floe::Node*>(shownIn<GKChallengeNoResult>(menu, &z));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(z, 101);
    // The other form must be absent, so a status that opened both would fail here.
    EXPECT_EQ(c.result ? shownIn<GKChallengeNoResult>(menu) != nullptr : shownIn<GKChallengeResult>(menu) != nullptr,
              false);
    // These values live in a global object and would otherwise make a main menu started later open
    // the pushed challenge again.
    GKGlobal::GetInstance()->setPushToMain(false);
    GKGlobal::GetInstance()->setChallengeID(0);
  }
}

}  // namespace
