// The ranking list: rows that follow the data and keep their place numbers, the player's own row
// and its countdown, the share offer, the awards a refresh brings, the weekly award view and the
// search for new opponents, challenging from a row, the openers, and how it looks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "SocialFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/base/Value.h"
#include "floe/platform/FileUtils.h"
#include "floe/core/Scene.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/ui/Button.h"
#include "floe/ui/ListView.h"
#include "game/GKGameScene.h"
#include "screens/GKPopWindows.h"
#include "shell/GKConstants.h"
#include "shell/GKMainScene.h"
#include "social/GKRankAward.h"
#include "social/GKRankingCeil.h"
#include "social/GKRankingHelp.h"
#include "social/GKRankingLayer.h"
#include "social/GKUserInfo.h"
#include "social/GKVSLayer.h"
#include "support/BuildSpeed.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

namespace {

// Rows made by ranking() get uids from 1001 up, so 77 can't belong to anyone but the player.
constexpr int kMe = 77;

// One row of the ranking as the host would send it. json() writes all six fields, so a test
// changes an answer by editing an Entry before it is turned into text.
struct Entry {
  int uid;
  std::string name;
  int score;
  int rank;
  std::string avatar;
  bool guest = false;
};

// `count` users ranked 1, 2, ... (plus `rankOffset`); the player at place `myPlace` (0: absent).
std::vector<Entry> ranking(int count, int myPlace = 0, int rankOffset = 0, bool avatars = true) {
  std::vector<Entry> list;
  for (int i = 1; i <= count; ++i) {
    // i starts at 1, so the default myPlace of 0 matches no row and the player is absent.
    const bool me = i == myPlace;
    // Scores fall by 37 per place: place 1 has 8963 and place 3 has 8889. The uid and the default
    // name follow the place i, while rankOffset shifts only the rank value, so a test can tell a
    // place in the list from the rank the service sent.
    list.push_back({me ? kMe : 1000 + i, me ? "Myself" : "Player " + std::to_string(i), 9000 - 37 * i,
                    i + rankOffset, avatars ? "http://avatars/" + std::to_string(i) : "", false});
  }
  return list;
}

// Builds the JSON by plain joining and escapes nothing. A name goes in as it is, which lets a test
// put a raw JSON escape into it; a quote in a name would end the string early.
std::string json(const std::vector<Entry>& list) {
  std::string out = "[";
  for (const Entry& e : list) {
    // The opening bracket makes the length 1, so a comma is added from the second entry on. An
    // empty list gives "[]".
    if (out.size() > 1) out += ",";
    out += "{\"uid\":" + std::to_string(e.uid) + ",\"name\":\"" + e.name + "\",\"score\":" + std::to_string(e.score) +
           ",\"rank\":" + std::to_string(e.rank) + ",\"avatar\":\"" + e.avatar + "\",\"guest\":" +
           (e.guest ? "true" : "false") + "}";
  }
  return out + "]";
}

// A normal answer: the current week, `timeToWeekly` seconds to its award, and a daily part.
std::string answer(const std::vector<Entry>& ranks, int timeToWeekly = 5000, const std::string& daily = "") {
  // daily is ready JSON text pasted in as a value. When it is empty the key is left out
  // altogether, which is an answer without a daily award rather than one with an empty award.
  return "{\"timeToWeekly\":" + std::to_string(timeToWeekly) + ",\"ranks\":" + json(ranks) +
         (daily.empty() ? "" : ",\"daily\":" + daily) + "}";
}

// An answer carrying the closed week's final ranking and its award.
std::string weeklyAnswer(const std::vector<Entry>& closedWeek, int myRank, int coins) {
  // The current week in "ranks" always has 30 rows with the player fourth. The closed week comes
  // from the caller, so a test that puts the player at another place can tell which of the two
  // lists filled the rows.
  return "{\"timeToWeekly\":600,\"ranks\":" + json(ranking(30, 4)) + ",\"weekly\":{\"rank\":" + std::to_string(myRank) +
         ",\"resources\":{\"1100\":" + std::to_string(coins) + "},\"ranking\":" + json(closedWeek) + "}}";
}

// The process's resident memory now, in bytes.
size_t residentBytes() {
  // On Linux the first two numbers in statm are the total and the resident size, both counted in
  // pages, hence the multiplication by the page size. If the file can't be read, both stay 0.
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Expected wording is looked up by key and not written into the tests, so the checks don't depend
// on the exact text of a language.
std::string text(const char* key) { return GKGameHelper::GetInstance()->getPlistString(key); }

// Most tests follow one path: open() puts the list on the screen and lets its first request go
// out, respond() answers that request, answerAvatars() answers the picture requests that follow,
// and advance() lets time pass. Tests that loop over cases call TearDown() and SetUp() themselves,
// so each case starts from a new screen.
class GKRankingLayerTest : public social_test::SocialFixture {
 protected:
  // Opens the list (the rules page was seen before unless `firstTime`).
  void open(const std::string& language = "en", int rows = 30, bool firstTime = false) {
    start(language);
    shell_test::setRankingOpened(true);
    shell_test::setUser(kMe, "http://avatars/me");
    GKGlobal::GetInstance()->setMyUserID(kMe);
    GKGlobal::GetInstance()->setAcountIn(true);
    // The call itself uses up the first showing of the rules page, so its result is not needed.
    // Without it the rules would open over the list in every test.
    if (!firstTime) GKGlobal::GetInstance()->firstShowRankHelp();
    resetPictureRequests();
    layer_ = GKRankingLayer::create(rows);
    // A failed ASSERT leaves only this function, not the test that called it. A caller that must
    // stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(layer_, nullptr);
    screen_->addChild(layer_, 20, "RankingLayer");
    frame();
    // Drops the sounds made while opening, so that later checks of the exact sound list see only
    // what the test itself caused.
    takeSounds();
  }
  static size_t requests(const std::string& method) { return shell_test::host().callCount(method); }
  static void respond(const std::string& text, bool ok = true) {
    // Answers the latest ranking request by its id. With no new request in between, the same id is
    // answered again, which is how a late answer to a timed-out request is made. The effects are
    // checked after one more frame.
    GKAndroidCpp::toIns()->QBAsyncTakeAwardsAndGetRankingListCallback(
        shell_test::host().lastRequestId("QBAsyncTakeAwardsAndGetRankingList"), ok, text);
    frame();
  }
  // Answers every avatar request not answered yet; `ok` decides per address.
  void answerAvatars(const std::function<bool(const std::string&)>& ok = [](const std::string&) { return true; },
                     const std::string& path = "") {
    // ok is asked once per address, while path is the same for all of them, so every address that
    // succeeds gets the same picture file.
    answerPictureRequests([&](const std::string& address) { return std::make_pair(ok(address), path); });
  }
  // The main menu loads the "loading" animation before the list can open.
  static void loadAnimation() {
    ASSERT_TRUE(floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo_GK(
        GKGameHelper::GetInstance()->rResouceArmName("ArmatureFile/loading"), true));
  }
  GKRefreshList& list() { return layer_->getRefreshList(); }
  // at() throws when the row doesn't exist, so a list that is too short fails the test instead of
  // reading past the end.
  GKRankingCeil* row(size_t i) const { return layer_->getRowCells().at(i); }
  std::string number(size_t i) const { return row(i)->getChildByName<floe::Label*>("Number")->getString(); }
  float containerY() const { return layer_->getListView()->getInnerContainerPosition().y; }
  template <typename T>
  T* child(int tag) const {
    // Gives null both when no child has the tag and when the child is of another type, so a
    // non-null result proves the two at once.
    return dynamic_cast<T*>(layer_->getChildByTag(tag));
  }
  GKPopWindows* window(int kind) const {
    // Looks only at direct children of the list and returns the first window of that kind. Windows
    // of other kinds are passed over, so several can be open together.
    for (floe::Node* n : layer_->getChildren())
      if (auto* w = dynamic_cast<GKPopWindows*>(n); w && w->getKind() == kind) return w;
    return nullptr;
  }
  floe::MenuItem* awardButton() const {
    // The menu is there only in the weekly award view, so a missing menu has to give null and not
    // be looked into.
    auto* menu = layer_->getPanel()->getChildByName<floe::Menu*>("AwardMenu");
    return menu ? menu->getChildByName<floe::MenuItem*>("NewRank") : nullptr;
  }

  // The list is a child of screen_ and goes when it is closed. Tests that close it set this to
  // null so the old pointer isn't used again.
  GKRankingLayer* layer_ = nullptr;
};

TEST_F(GKRankingLayerTest, AnEmptyRankingShowsNoDataAndEndsTheRefreshAtOnce) {
  open();
  EXPECT_EQ(requests("QBAsyncTakeAwardsAndGetRankingList"), 1u);
  // These 30 rows come from the row count given to create(); no answer has arrived yet.
  EXPECT_EQ(layer_->getRowCells().size(), 30u);
  EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(layer_), 1);
  // Listening starts after open(), so the one event counted below comes from the answer.
  listen(Event_FreshGameTarget);
  respond(answer({}));
  EXPECT_EQ(eventCount(Event_FreshGameTarget), 1);
  EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(layer_), 0);
  EXPECT_TRUE(layer_->getRowCells().empty());
  EXPECT_TRUE(list().getNoDataLabel()->isVisible());
  EXPECT_EQ(list().getTip()->getString(), text("Ranking_UpdateSuccess"));
  EXPECT_FALSE(list().getSpinner()->isVisible());
  // With no rows there are no pictures to wait for, which is why the refresh can end in the same
  // step as the answer.
  EXPECT_EQ(requests("QBAsyncLoadURLImage"), 0u);
  EXPECT_FALSE(layer_->getSharePanel()->isVisible());
}

TEST_F(GKRankingLayerTest, RowsAreReusedAndNumberedByTheirPlaceInTheList) {
  open();
  // A copy of the row pointers, kept to show later that the same row objects were filled again and
  // not replaced by new ones.
  const std::vector<GKRankingCeil*> first = layer_->getRowCells();
  // The service's rank values start at 7: the numbers still count places.
  respond(answer(ranking(45, 0, 6)));
  ASSERT_EQ(layer_->getRowCells().size(), 45u);
  // The ranks sent run from 7 to 51, yet the labels must read 1 to 45.
  for (size_t i = 0; i < 45; ++i) EXPECT_EQ(number(i), std::to_string(i + 1));
  // The list grows from 30 to 45 rows: the 30 that were there are kept and 15 are added behind
  // them.
  for (size_t i = 0; i < 30; ++i) EXPECT_EQ(row(i), first[i]) << "row " << i + 1 << " was made again";
  EXPECT_EQ(row(44)->getUserInfo()->getNickname(), "Player 45");
  EXPECT_EQ(row(44)->getStrUrl(), "http://avatars/45");
  EXPECT_EQ(GKGlobal::GetInstance()->getRankData().size(), 45u);
  answerAvatars();
  advance(2);
  EXPECT_FALSE(list().getNoDataLabel()->isVisible());

  layer_->freshRankingData();
  EXPECT_EQ(requests("QBAsyncTakeAwardsAndGetRankingList"), 2u);
  // Now the list shrinks from 45 to 20. The rows at the end go and the first 20 objects stay, with
  // their numbers unchanged.
  respond(answer(ranking(20)));
  ASSERT_EQ(layer_->getRowCells().size(), 20u);
  ASSERT_EQ(layer_->getListView()->getItems().size(), 21u) << "20 rows and the loading row";
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(row(i), first[i]);
    EXPECT_EQ(number(i), std::to_string(i + 1));
  }
}

TEST_F(GKRankingLayerTest, AvatarsArriveByAddressAndAFailedOneStillEndsTheRefresh) {
  open();
  std::vector<Entry> users = ranking(3);
  users[2].avatar = users[0].avatar;  // two rows with one picture
  respond(answer(users));
  EXPECT_TRUE(list().getSpinner()->isVisible()) << "avatars are awaited";
  // Three rows hold two different addresses, since the first and third share one. The count of
  // pending pictures goes by address and not by row.
  EXPECT_EQ(list().getPendingAvatars(), 2) << "one request per address";
  EXPECT_EQ(requests("QBAsyncLoadURLImage"), 2u);
  const std::string path = picture(floe::Color4B(30, 160, 60, 255));
  // Only the second row's address fails. The refresh must still end, because a failed picture
  // counts as answered; otherwise the spinner would turn for good.
  answerAvatars([](const std::string& address) { return address != "http://avatars/2"; }, path);
  EXPECT_FALSE(list().getSpinner()->isVisible());
  EXPECT_FALSE(list().isAvatarsLoading());
  EXPECT_EQ(list().getTip()->getString(), text("Ranking_UpdateSuccess"));
  EXPECT_NE(row(0)->getAvatarTexture(), nullptr);
  EXPECT_EQ(row(1)->getAvatarTexture(), nullptr) << "its download failed";
  EXPECT_EQ(row(2)->getAvatarTexture(), row(0)->getAvatarTexture()) << "one texture per address";
}

// A lone surrogate in one nickname: that nickname shows U+FFFD, the list is there.
TEST_F(GKRankingLayerTest, ABrokenEscapeInOneNicknameSpoilsOnlyThatNickname) {
  open();
  std::vector<Entry> users = ranking(5);
  // In C++ this is one backslash followed by ud800, and json() copies it unchanged. The answer
  // therefore holds a JSON escape for half of a surrogate pair, which stands for no character.
  users[2].name = "Bad\\ud800Name";
  respond(answer(users));
  ASSERT_EQ(layer_->getRowCells().size(), 5u);
  // The three bytes EF BF BD are U+FFFD in UTF-8. The text before and after the broken escape must
  // survive.
  EXPECT_EQ(row(2)->getUserInfo()->getNickname(), "Bad\xEF\xBF\xBDName");
  EXPECT_EQ(row(3)->getUserInfo()->getNickname(), "Player 4");
  EXPECT_FALSE(list().getNoDataLabel()->isVisible());
}

// A platform that sends far more rows than anyone scrolls through: the list opens at once with a
// bounded number of rows, one request and one decoded texture per avatar address.
TEST_F(GKRankingLayerTest, AHugeRankingOpensQuicklyWithBoundedRowsAndSharedAvatars) {
  open();
  // Capturing has to start before the answer, since the message about the row count is looked for
  // in the log afterwards.
  floe_test::LogCapture log;
  std::vector<Entry> users = ranking(100000);
  // The remainder by 3 leaves just three addresses for 100000 users, so any work done per row and
  // not per address would show in the request count below.
  for (size_t i = 0; i < users.size(); ++i) users[i].avatar = "http://avatars/" + std::to_string(i % 3);
  // The text is built before the memory and time readings, so the cost of making it isn't charged
  // to the list. The name hides the text() helper for the rest of this test.
  const std::string text = answer(users);
  const size_t residentBefore = residentBytes();
  const auto started = std::chrono::steady_clock::now();
  respond(text);
  const std::string path = picture(floe::Color4B(30, 160, 60, 255));
  answerAvatars([](const std::string&) { return true; }, path);
  frame();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // The limit is one second, scaled by a factor for slower builds.
  EXPECT_LT(seconds, 1.0 * floe_test::kBuildSlowdown);
  // One reading: two could see the resident size shrink in between and wrap below zero.
  const size_t residentAfter = residentBytes();
  // Taking off the smaller of the two readings gives 0 when memory shrank. A plain difference of
  // unsigned sizes would wrap to a huge number. The limit is 200 MiB, as a shift by 20 multiplies
  // by 1048576.
  EXPECT_LT(residentAfter - std::min(residentBefore, residentAfter), size_t{200} << 20);
  ASSERT_EQ(layer_->getRowCells().size(), GKRankingLayer::kMaxRows);
  EXPECT_TRUE(log.contains("the ranking holds 100000 rows; the first 200 are shown"));
  EXPECT_EQ(requests("QBAsyncLoadURLImage"), 3u);
  std::set<floe::Texture2D*> textures;
  // The set holds each texture once, so 200 rows must come down to three. A row without a picture
  // would add a null, which the next checks rule out.
  for (GKRankingCeil* r : layer_->getRowCells()) textures.insert(r->getAvatarTexture());
  EXPECT_EQ(textures.size(), 3u);
  EXPECT_EQ(textures.count(nullptr), 0u);
  EXPECT_FALSE(list().isAvatarsLoading());
  EXPECT_EQ(row(199)->getUserInfo()->getNickname(), "Player 200");
}

TEST_F(GKRankingLayerTest, AFailedRequestKeepsTheRowsAndLetsAPullRetry) {
  open();
  // No avatar addresses are given, so this refresh ends with the answer and leaves nothing pending
  // before the failure that follows.
  respond(answer(ranking(5, 0, 0, false)));
  advance(2);
  layer_->freshRankingData();
  respond("", false);
  EXPECT_EQ(list().getTip()->getString(), text("Ranking_UpdateFail"));
  EXPECT_FALSE(list().isLoading());
  EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(layer_), 0);
  // The failure must not empty the list: the five rows of the earlier answer stay, with their
  // names.
  EXPECT_EQ(layer_->getRowCells().size(), 5u);
  EXPECT_EQ(row(4)->getUserInfo()->getNickname(), "Player 5");
  advance(2);
  layer_->freshRankingData();
  // Three requests in all: the one on opening, the one that failed and the retry. A list that
  // still believed it was loading would not send the third.
  EXPECT_EQ(requests("QBAsyncTakeAwardsAndGetRankingList"), 3u);
}

// A ranking the platform never sends fails after the time-out as a failure answer would: the
// wait overlay goes, the list says the update failed; the real answer coming later is ignored.
// Answered in time, the time-out changes nothing.
TEST_F(GKRankingLayerTest, AnUnansweredRankingFailsAfterTheTimeOutAndALateAnswerIsIgnored) {
  auto* helper = GKGameHelper::GetInstance();
  open();
  // Stops half a second before the time-out and then steps one second on, so the two checks stand
  // on either side of the limit.
  floe::Director::getInstance()->advance(GKIosAndroid::kRequestTimeoutSeconds - 0.5);
  EXPECT_EQ(helper->getWaitCount(layer_), 1) << "still waiting";
  floe::Director::getInstance()->advance(1);
  EXPECT_EQ(helper->getWaitCount(layer_), 0);
  EXPECT_EQ(list().getTip()->getString(), text("Ranking_UpdateFail"));
  EXPECT_FALSE(list().isLoading());
  // No new request was sent, so this answers the one that has already timed out. Had it been
  // accepted, the list would have shrunk to five rows.
  respond(answer(ranking(5)));
  EXPECT_EQ(layer_->getRowCells().size(), 30u) << "the late answer changes no rows";
  EXPECT_NE(row(0)->getUserInfo()->getNickname(), "Player 1");
  EXPECT_EQ(helper->getWaitCount(layer_), 0);

  advance(2);
  layer_->freshRankingData();
  floe::Director::getInstance()->advance(10);
  respond(answer(ranking(5, 0, 0, false)));
  // Twice the time-out passes after a refresh answered in ten seconds. A timer left running for
  // the answered request would report a failure here.
  floe::Director::getInstance()->advance(2 * GKIosAndroid::kRequestTimeoutSeconds);
  EXPECT_EQ(helper->getWaitCount(layer_), 0);
  EXPECT_EQ(layer_->getRowCells().size(), 5u);
  EXPECT_NE(list().getTip()->getString(), text("Ranking_UpdateFail"));
}

TEST_F(GKRankingLayerTest, ThePlayersRowOffersNoChallengeAndCountsDownToTheNextAward) {
  open();
  // The player is third, so row index 2 is his, and the weekly award is one second away.
  respond(answer(ranking(5, 3, 0, false), 1));
  EXPECT_EQ(layer_->getMyUid(), kMe);
  EXPECT_EQ(layer_->getMyNickname(), "Myself");
  EXPECT_EQ(layer_->getMyScore(), 9000 - 37 * 3);
  // The player's own entry was built without an avatar, and the stored user address is empty in
  // the same way.
  EXPECT_EQ(GKGlobal::GetInstance()->getUserUrl(), "");
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row(i)->getChallengeButton()->isVisible(), i != 2);
    EXPECT_EQ(row(i)->getTimeLabel() != nullptr, i == 2);
  }
  EXPECT_EQ(row(2)->getUserInfo()->getNameLabel()->getString(), text("Global_Me"));
  EXPECT_EQ(row(2)->getTimeLabel()->getString(), "00:00:01");
  floe::Director::getInstance()->advance(1.0);
  // When the countdown runs out it doesn't rest at zero: one second after 00:00:01 it shows a full
  // day and counts down from there.
  EXPECT_EQ(row(2)->getTimeLabel()->getString(), "24:00:00");
  floe::Director::getInstance()->advance(1.0);
  EXPECT_EQ(row(2)->getTimeLabel()->getString(), "23:59:59");

  // Next time the player stands first: the countdown moves with him.
  advance(2);
  layer_->freshRankingData();
  // 3661 seconds are one hour, one minute and one second, so each part of the label is checked
  // with a value other than zero.
  respond(answer(ranking(5, 1, 0, false), 3661));
  // Rows are used again, so the row that was the player's now shows somebody else. Its countdown
  // has to be taken off and its challenge button brought back.
  EXPECT_EQ(row(2)->getTimeLabel(), nullptr);
  EXPECT_EQ(row(2)->getChildByName("Time"), nullptr);
  EXPECT_TRUE(row(2)->getChallengeButton()->isVisible());
  ASSERT_NE(row(0)->getTimeLabel(), nullptr);
  EXPECT_EQ(row(0)->getTimeLabel()->getString(), "01:01:01");
}

TEST_F(GKRankingLayerTest, TheFirstTenAreOfferedToShareTheirPlace) {
  // One answer and what the share offer does with it. The panel stands at 636 when the offer is
  // shown and at 588 when it isn't, so the offer raises it by 48.
  struct Case {
    int rank;
    bool weekly;
    bool offered;
    float panelY;
    const char* language = "en";
  };
  // Places 10 and 11 stand on either side of the limit. Third place in a weekly answer gets no
  // offer although it is within the first ten, because the weekly award view is up.
  const Case cases[] = {{10, false, true, 636}, {1, false, true, 636},        {11, false, false, 588},
                        {3, true, false, 588},  {10, false, true, 636, "zh"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rank) + (c.weekly ? " weekly " : " ") + c.language);
    // Each case needs its own screen. The framework's SetUp() has already run for the first case
    // and its TearDown() will run after the last, so the loop closes the old one first and then
    // opens a new one.
    TearDown();
    SetUp();
    open(c.language);
    if (c.weekly) {
      respond(weeklyAnswer(ranking(30, c.rank, 0, false), c.rank, 500));
    } else {
      respond(answer(ranking(30, c.rank, 0, false)));
    }
    EXPECT_EQ(layer_->getMyRank(), c.rank);
    EXPECT_EQ(layer_->getSharePanel()->isVisible(), c.offered);
    EXPECT_FLOAT_EQ(layer_->getPanel()->getPositionY(), c.panelY);
    if (!c.offered) continue;
    floe::Node* panel = layer_->getSharePanel();
    const bool zh = std::string(c.language) == "zh";
    // In Chinese the number is a label of its own with another label after it, while the English
    // sentence is one label with the number inside. The label that ends nearest the button
    // therefore differs by language.
    auto* message = panel->getChildByName<floe::Label*>(zh ? "RankMsg3" : "RankMsg");
    if (zh) {
      EXPECT_EQ(panel->getChildByName<floe::Label*>("RankMsg2")->getString(), std::to_string(c.rank));
      // "名！" follows the number.
      EXPECT_GT(message->getBoundingBox().getMinX(), panel->getChildByName("RankMsg2")->getBoundingBox().getMaxX());
    } else {
      EXPECT_EQ(message->getString(), "You're No. " + std::to_string(c.rank) + " in the ranking");
    }
    // The message ends before the button.
    const floe::Node* button = panel->getChildByName("ShareMenu")->getChildByName("Share");
    EXPECT_LT(message->getBoundingBox().getMaxX(), button->getBoundingBox().getMinX());
  }
}

TEST_F(GKRankingLayerTest, SharingRendersThePictureAndHandsItToThePlatform) {
  open();
  respond(answer(ranking(8, 3)));
  answerAvatars([](const std::string&) { return true; }, picture(floe::Color4B(200, 40, 40, 255)));
  advance(2);
  takeSounds();
  auto* share = layer_->getSharePanel()->getChildByName("ShareMenu")->getChildByName<floe::MenuItem*>("Share");
  ASSERT_NE(share, nullptr);
  tap(share);
  // Tapping only starts the export: the file is written in the background. Waiting here and then
  // running a frame makes sure the platform call has been made before it is counted.
  floe::RenderTexture::waitForPendingWrites();
  frame();  // the file is reported on the main thread
  ASSERT_EQ(requests("QBSharePicture"), 1u);
  const auto call = shell_test::host().calls("QBSharePicture").front();
  // The arguments are the request id, the text "default" and the path of the picture. The id is
  // handed back below to answer this very request.
  EXPECT_EQ(call.args[1], "default");
  floe::Image shot;
  EXPECT_TRUE(shot.initWithImageFile(call.args[2])) << call.args[2];
  EXPECT_EQ(shot.getWidth(), 562);
  EXPECT_EQ(shot.getHeight(), 772);
  GKAndroidCpp::toIns()->QBSharePictureCallback(std::stoi(call.args[0]), true);
  frame();
  // The whole exchange makes one sound, that of the button; a successful answer adds none.
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
}

TEST_F(GKRankingLayerTest, ARefreshClaimsTheDailyAward) {
  struct Case {
    const char* daily;
    const char* sound;
    bool noAward;
  };
  const Case cases[] = {
      {R"({"rank":4,"resources":{"1100":120}})", "SoundFiles/Eff_Coin.mp3", false},
      {R"({"rank":4,"isZeroNoAward":true})", "SoundFiles/Eff_Uiopen.mp3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.daily);
    TearDown();
    SetUp();
    open();
    // The player isn't among these six rows, although the daily part gives rank 4. The award is
    // shown from the daily part alone and doesn't need his row.
    respond(answer(ranking(6, 0, 0, false), 5000, c.daily));
    // The award and the "no award" window share one tag, so finding a child isn't enough: the
    // casts below tell which of the two was opened.
    floe::Node* shown = layer_->getChildByTag(GKRankingLayer::kDailyAwardTag);
    ASSERT_NE(shown, nullptr);
    // The list must match exactly, so opening the window may not add its own sound to the coin
    // sound, or the other way round.
    EXPECT_EQ(takeSounds(), std::vector<std::string>{c.sound});
    if (c.noAward) {
      auto* window = dynamic_cast<GKPopWindows*>(shown);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->getKind(), WINDOWS_NO_AWARD);
      EXPECT_EQ(shown->getLocalZOrder(), 16);
    } else {
      auto* award = dynamic_cast<GKRankAward*>(shown);
      ASSERT_NE(award, nullptr);
      EXPECT_EQ(shown->getLocalZOrder(), 18);
    }
  }
}

TEST_F(GKRankingLayerTest, TheRulesOpenByThemselvesOnlyTheFirstTime) {
  // The last argument leaves the first showing of the rules page unused, so the answer to the
  // first refresh should bring it up.
  open("en", 30, true);
  respond(answer(ranking(6, 2, 0, false)));
  auto* help = child<GKRankingHelp>(GKRankingLayer::kHelpTag);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getLocalZOrder(), 20);
  // The page asks for the award of the player's place.
  ASSERT_EQ(requests("QBAsyncGetRankingAward"), 1u);
  // The second argument is the player's place from this answer, as text. The first is the request
  // id.
  EXPECT_EQ(shell_test::host().calls("QBAsyncGetRankingAward").front().args[1], "2");
  help->removeFromParent();
  advance(2);
  layer_->freshRankingData();
  respond(answer(ranking(6, 2, 0, false)));
  // The second refresh must not open the page again. The Help button still does, which shows that
  // only the automatic opening is limited to once.
  EXPECT_EQ(layer_->getChildByTag(GKRankingLayer::kHelpTag), nullptr);
  tap(layer_->getMenu()->getChildByName("Help"));
  EXPECT_NE(child<GKRankingHelp>(GKRankingLayer::kHelpTag), nullptr);
}

TEST_F(GKRankingLayerTest, TheWeeklyAwardViewScrollsToThePlayersRow) {
  struct Case {
    int myRank;
    const char* where;  // "second": the player's row second from the top; "top"; "end"
  };
  // The wanted position is one row above the player's, with two limits. Places 1 and 2 both leave
  // the list at the top, and place 28 is so near the end that the scroll stops there.
  const Case cases[] = {{5, "second"}, {28, "end"}, {1, "top"}, {2, "top"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.myRank);
    TearDown();
    SetUp();
    open();
    respond(weeklyAnswer(ranking(30, c.myRank, 0, false), c.myRank, 800));
    EXPECT_TRUE(layer_->isWeekAwardMode());
    EXPECT_FALSE(layer_->getMenu()->isVisible());
    // The weekly view has a shorter list, 513 high against 632 in the normal view.
    EXPECT_EQ(layer_->getListView()->getContentSize(), floe::Size(518, 513));
    ASSERT_NE(awardButton(), nullptr);
    for (const char* name : {"AwardLine", "AwardLabel", "ButtonNew"})
      EXPECT_NE(layer_->getPanel()->getChildByName(name), nullptr) << name;
    // In the current week the player is fourth in every case, so finding the award on this row
    // shows that the rows came from the closed week.
    GKRankingCeil* mine = row(c.myRank - 1);
    for (const char* name : {"Coin", "CoinNum", "Award"}) EXPECT_NE(mine->getChildByName(name), nullptr) << name;
    EXPECT_EQ(mine->getChildByName<floe::Label*>("CoinNum")->getString(), "800");
    EXPECT_EQ(mine->getTimeLabel(), nullptr);
    for (GKRankingCeil* r : layer_->getRowCells()) EXPECT_FALSE(r->getChallengeButton()->isVisible());
    // Both waits have to pass before the position is read, so that the scroll to the player's row
    // has ended.
    advance(0.75);
    advance(1.2);
    EXPECT_EQ(layer_->getListView()->getItems().size(), 30u) << "the loading row went";
    // Which row stands at the top of the list: the container's top is 513 - y above the list's bottom.
    const float y = containerY();
    // Thirty rows of 120 make 3600, so y is 513 - 3600 = -3087 when row 1 is at the top. For place
    // 5, row 4 should be at the top: y = -2727, and (-3087 + 2727) / -120 + 1 = 4.
    const float topRow = (513 - 30 * 120 - y) / -120 + 1;
    if (std::string(c.where) == "second") {
      EXPECT_NEAR(topRow, c.myRank - 1, 0.01);
    } else if (std::string(c.where) == "top") {
      EXPECT_NEAR(topRow, 1, 0.01);
    } else {
      // At y = 0 the bottom of the container meets the bottom of the list. Place 28 would need row
      // 27 at the top, which is y = 33, so the scroll is held at 0.
      EXPECT_NEAR(y, 0, 0.01);
    }
  }
}

TEST_F(GKRankingLayerTest, NewOpponentsAreFetchedAfterAThreeSecondCover) {
  open();
  // The cover shows the "loading" animation, so its data must be there before the button is
  // tapped.
  loadAnimation();
  respond(weeklyAnswer(ranking(30, 6, 0, false), 6, 800));
  advance(2);
  takeSounds();
  ASSERT_NE(awardButton(), nullptr);
  tap(awardButton());
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  EXPECT_FALSE(layer_->isWeekAwardMode());
  EXPECT_TRUE(layer_->getMenu()->isVisible());
  EXPECT_EQ(layer_->getListView()->getContentSize(), floe::Size(518, 632));
  for (const char* name : {"AwardLine", "AwardLabel", "AwardMenu", "ButtonNew"})
    EXPECT_EQ(layer_->getPanel()->getChildByName(name), nullptr) << name;
  // Until the new answer comes, the rows still hold the closed week, and the challenge button is
  // back on all of them, even the player's own.
  for (GKRankingCeil* r : layer_->getRowCells()) EXPECT_TRUE(r->getChallengeButton()->isVisible());
  EXPECT_EQ(row(5)->getChildByName("Coin"), nullptr);
  floe::Node* cover = layer_->getPanel()->getChildByName("NewOpponents");
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getLocalZOrder(), 105);
  EXPECT_NE(cover->getChildByName("Loading"), nullptr);
  EXPECT_EQ(GKGameHelper::GetInstance()->getNoTouchCount(layer_), 0);
  // The cover stands for three seconds. At 2.9 no second request may have gone out, and at 3.1 it
  // must have, with the cover removed at the same time.
  floe::Director::getInstance()->advance(2.9);
  EXPECT_EQ(requests("QBAsyncTakeAwardsAndGetRankingList"), 1u);
  floe::Director::getInstance()->advance(0.2);
  EXPECT_EQ(requests("QBAsyncTakeAwardsAndGetRankingList"), 2u);
  EXPECT_EQ(layer_->getPanel()->getChildByName("NewOpponents"), nullptr);
  respond(answer(ranking(30, 6, 0, false), 4000));
  // The new answer is an ordinary one with the player sixth, so what the weekly view held back
  // returns: the share offer and his countdown.
  EXPECT_TRUE(layer_->getSharePanel()->isVisible());
  ASSERT_NE(row(5)->getTimeLabel(), nullptr);
}

TEST_F(GKRankingLayerTest, AChallengePressDuringARefreshDoesNothing) {
  open();
  respond(answer(ranking(5, 1, 0, false)));
  advance(2);
  layer_->freshRankingData();
  takeSounds();
  // The handler is called directly as if the finger had just been lifted. This tests its own check
  // for a running refresh and doesn't depend on whether the button could be touched.
  row(2)->buttonCallBack(row(2)->getChallengeButton(), floe::ui::Widget::TouchEventType::ENDED);
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 0u);
  EXPECT_TRUE(takeSounds().empty());
  respond(answer(ranking(5, 1, 0, false)));
  // The same press goes through once the refresh has been answered, so the press was refused
  // because of the refresh and not because of the row.
  row(2)->buttonCallBack(row(2)->getChallengeButton(), floe::ui::Widget::TouchEventType::ENDED);
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 1u);
}

TEST_F(GKRankingLayerTest, LoggedOutPlayersAndGuestOpponentsGetAWindowInstead) {
  struct Case {
    bool account;
    bool guest;
    int kind;
  };
  // In the first case the player has no account and the opponent is an ordinary user; in the
  // second the player is logged in and the opponent is a guest. Each case breaks just one
  // condition for a challenge.
  for (const Case& c : {Case{false, false, WINDOWS_LOGIN_TO_QB}, Case{true, true, WINDOWS_CHALLENGE_GUEST}}) {
    SCOPED_TRACE(c.kind);
    TearDown();
    SetUp();
    open();
    // This has to come after open(), which sets the account to logged in.
    GKGlobal::GetInstance()->setAcountIn(c.account);
    std::vector<Entry> users = ranking(5, 1, 0, false);
    users[3].guest = c.guest;
    respond(answer(users));
    advance(2);
    takeSounds();
    row(3)->buttonCallBack(row(3)->getChallengeButton(), floe::ui::Widget::TouchEventType::ENDED);
    GKPopWindows* shown = window(c.kind);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), 10);
    // The window takes the place of the challenge: the records aren't even asked for.
    EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 0u);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
  }
}

TEST_F(GKRankingLayerTest, TheSameScoreCannotBeSentTwiceToTheSameOpponent) {
  open();
  respond(answer(ranking(5, 1, 0, false)));
  advance(2);
  GKGlobal::GetInstance()->setCurrentScore(300);
  const int target = row(2)->getUserUid();
  // One earlier challenge, sent by the player to this opponent with a score of 300. It is the
  // record that the current score is compared with.
  const std::string records = "[{\"challengeId\":9,\"challenger\":true,\"target\":" + std::to_string(target) +
                              ",\"nickname\":\"Player 3\",\"icon\":\"\",\"stake\":0,\"manifesto\":\"\","
                              "\"remainingTime\":3600,\"oneselfScore\":300,\"targetScore\":0,\"status\":0,\"gameid\":1}]";
  // A press first asks for the challenge records under a wait overlay, and only the answer decides
  // what opens. Each press is answered with the same records, so the player's score is all that
  // changes between the two.
  auto press = [&] {
    floe::ui::Button* button = row(2)->getChallengeButton();
    tap(button);
    EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(layer_), 1);
    GKAndroidCpp::toIns()->QBAsyncGetChallengeRecordListCallback(
        shell_test::host().lastRequestId("QBAsyncGetChallengeRecordList"), true, records);
    frame();
    EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(layer_), 0);
  };
  press();
  GKPopWindows* locked = window(WINDOWS_CHALLENGE_LOCKED);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->getLocalZOrder(), 1002);
  EXPECT_EQ(layer_->getChildByTag(GKRankingLayer::kVSLayerTag), nullptr);
  // Taken away so that the last check, which wants no such window, can only find one opened by the
  // second press.
  locked->removeFromParent();

  // One point more makes it a different score, so the same opponent can be challenged again.
  GKGlobal::GetInstance()->setCurrentScore(301);
  press();
  auto* vs = child<GKVSLayer>(GKRankingLayer::kVSLayerTag);
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(vs->getLocalZOrder(), 10);
  EXPECT_EQ(window(WINDOWS_CHALLENGE_LOCKED), nullptr);
}

TEST_F(GKRankingLayerTest, ClosingTheListStopsItsListeners) {
  open();
  respond(answer(ranking(4)));
  // Counted while the list is open. Others may listen to the same event, so the later check wants
  // exactly one fewer and not zero.
  const size_t avatarListeners = dispatcher()->getListenerCount(Event_LoadAvatar);
  EXPECT_GE(avatarListeners, 1u);
  takeSounds();
  tap(layer_->getMenu()->getChildByName("Close"));
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  EXPECT_EQ(screen_->getChildByName("RankingLayer"), nullptr);
  layer_ = nullptr;
  frame();
  EXPECT_EQ(dispatcher()->getListenerCount(Event_LoadAvatar), avatarListeners - 1);
  EXPECT_EQ(dispatcher()->getListenerCount(Event_FreshRankData), 0u);
  // The picture requests were still unanswered when the list closed. Their answers arrive now, and
  // a listener left behind would be called for a list that is gone.
  answerAvatars();  // the answers still become events; nobody is left to take them
  GKGameHelper::GetInstance()->pushEvent(Event_FreshRankData, nullptr);
  // The count is still the one request from opening, so the refresh event reached nobody.
  EXPECT_EQ(requests("QBAsyncTakeAwardsAndGetRankingList"), 1u);
}

TEST_F(GKRankingLayerTest, ALoginChangeRefreshesTheListOrClosesIt) {
  open();
  respond(answer(ranking(4, 0, 0, false)));
  advance(2);
  // With the ranking available, the event hides the user centre and asks for the list again.
  GKGameHelper::GetInstance()->pushEvent(Event_FreshRankData, nullptr);
  EXPECT_EQ(requests("QBHideUserCenter"), 1u);
  EXPECT_EQ(requests("QBAsyncTakeAwardsAndGetRankingList"), 2u);
  respond(answer(ranking(4, 0, 0, false)));
  advance(2);
  // The ranking is switched off before the same event comes, so this time the list closes itself
  // and doesn't refresh.
  shell_test::setRankingOpened(false);
  GKGameHelper::GetInstance()->pushEvent(Event_FreshRankData, nullptr);
  EXPECT_EQ(screen_->getChildByName("RankingLayer"), nullptr);
  layer_ = nullptr;
}

TEST_F(GKRankingLayerTest, TheMainMenuAndTheGameSceneOpenIt) {
  // open() isn't used here, because it adds the list to the screen itself. This test goes through
  // the event and the menu call that open it in the game.
  start("en");
  shell_test::setRankingOpened(true);
  GKGameScene* game = runGameScene();
  ASSERT_NE(game, nullptr);
  GKGameHelper::GetInstance()->pushEvent(Event_ShowRankLayer, nullptr);
  auto* inGame = dynamic_cast<GKRankingLayer*>(game->getChildByName("RankingLayer"));
  ASSERT_NE(inGame, nullptr);
  EXPECT_EQ(inGame->getLocalZOrder(), 20);
  EXPECT_EQ(inGame->getRowCells().size(), 30u);

  GKMainScene* menu = makeMainMenu();
  ASSERT_NE(menu, nullptr);
  menu->showRankingLayer();
  auto* inMenu = dynamic_cast<GKRankingLayer*>(menu->getChildByName("RankingLayer"));
  ASSERT_NE(inMenu, nullptr);
  EXPECT_EQ(inMenu->getLocalZOrder(), 20);

  shell_test::setRankingOpened(false);
  // The list opened above has to go first, or the last check would find that one.
  menu->removeChildByName("RankingLayer");
  menu->showRankingLayer();
  EXPECT_EQ(menu->getChildByName("RankingLayer"), nullptr);
}

// Draws the list at the design size: 30 rows with avatars, the player's row with its countdown
// and the share offer; then the weekly award view (RANKING_SCREENSHOTS names a folder to keep
// the pictures in).
TEST_F(GKRankingLayerTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    TearDown();
    SetUp();
    // Made after the new SetUp() and before the list is opened, so the list is built for the 640
    // by 1136 screen it is drawn on.
    floe_test::HeadlessDirector director(640, 1136);
    ASSERT_NO_FATAL_FAILURE(open(language));
    loadAnimation();
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    std::vector<Entry> users = ranking(30, 3);
    // Two long nicknames, one in Latin and one in Chinese letters, to show below that names stop
    // before the challenge button.
    users[0].name = "AVeryLongNicknameThatGoesOnAndOn";
    users[1].name = "冰块大师冰块大师冰块大师";
    // This is 12307 seconds, which the countdown shows as 03:25:07.
    respond(answer(users, 3 * 3600 + 25 * 60 + 7));
    const char* folder = std::getenv("RANKING_SCREENSHOTS");
    // Without the environment variable the pictures go to the test's own folder.
    const std::string base = (folder ? std::string(folder) : dir_.path()) + "/ranking_";
    // Avatars awaited: the spinner turns in the loading row above the first row.
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->saveToFile(base + "loading_" + language + ".png"));
    const floe::Color4B colours[] = {{220, 80, 80, 255}, {80, 160, 220, 255}, {90, 190, 90, 255}};
    int shade = 0;
    answerAvatars([](const std::string&) { return true; }, picture(colours[shade++ % 3]));
    advance(2);
    image = director.draw();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->saveToFile(base + language + ".png"));
    // The share offer stands below the list of the raised panel.
    EXPECT_TRUE(layer_->getSharePanel()->isVisible());
    const floe::Rect share = layer_->getSharePanel()->getBoundingBox();
    EXPECT_LE(share.getMaxY(), layer_->getListView()->convertToWorldSpace(floe::Vec2()).y);
    for (GKRankingCeil* r : layer_->getRowCells()) {
      floe::Label* name = r->getUserInfo()->getNameLabel();
      // The end of the name is taken through world coordinates into those of the row, because the
      // label and the button can be compared only in the same space.
      const float right = r->convertToNodeSpace(name->convertToWorldSpace(floe::Vec2(name->getContentSize().width, 0))).x;
      EXPECT_LT(right, r->getChallengeButton()->getBoundingBox().getMinX()) << name->getString();
    }

    advance(2);
    layer_->freshRankingData();
    respond(weeklyAnswer(ranking(30, 5, 0, false), 5, 800));
    advance(2.5);
    image = director.draw();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->saveToFile(base + "weekly_" + language + ".png"));
    auto* label = layer_->getPanel()->getChildByName<floe::Label*>("AwardLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_LT(label->getBoundingBox().getMaxX(), awardButton()->getBoundingBox().getMinX());

    tap(awardButton());
    // Half a second is well within the three seconds the cover stays, so it is still up when the
    // picture is taken.
    advance(0.5);
    image = director.draw();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->saveToFile(base + "cover_" + language + ".png"));
  }
}

}  // namespace
