// The challenge mail: its rows and their states and countdowns, the refresh of records and
// suggestions, the suggestion strip and its taps, what a row's button opens, the remembered
// results, its openers and how it looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "SocialFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Value.h"
#include "floe/core/Scene.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "floe/ui/ListView.h"
#include "game/GKGameScene.h"
#include "screens/GKPopWindows.h"
#include "shell/GKConstants.h"
#include "shell/GKMainScene.h"
#include "social/GKChallengeHelp.h"
#include "social/GKChallengeNoResult.h"
#include "social/GKChallengeResult.h"
#include "social/GKMailCeil.h"
#include "social/GKMailLayer.h"
#include "social/GKUserInfo.h"
#include "store/GKUserData.h"
#include "support/BuildSpeed.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

namespace {

// The fields that tests vary; json() fills in the rest with fixed values. The defaults let a test
// write {1, false, 1, 0} when neither name nor avatar matters.
struct Record {
  int id;
  bool challenger;
  int status;
  int remaining;
  std::string nickname = "Rival";
  // Left empty, it makes json() derive an address from the id, so each row waits for a picture of
  // its own. Tests about shared avatars give several records the same address.
  std::string icon = "";
};

// Builds the service's answer by plain concatenation, with nothing escaped, so a nickname or icon
// must not hold a quote or a backslash. The opponent's uid is 1000 plus the id: record 4 comes out
// with target 1004, which the row test later expects as the row's user uid.
std::string json(const std::vector<Record>& records) {
  std::string out = "[";
  for (const Record& r : records) {
    // The opening bracket alone has size 1, so a longer text means that a record already stands
    // before this one.
    if (out.size() > 1) out += ",";
    out += "{\"challengeId\":" + std::to_string(r.id) + ",\"challenger\":" + (r.challenger ? "true" : "false") +
           ",\"target\":" + std::to_string(1000 + r.id) + ",\"nickname\":\"" + r.nickname + "\",\"icon\":\"" +
           (r.icon.empty() ? "http://avatars/" + std::to_string(r.id) : r.icon) +
           "\",\"stake\":10,\"manifesto\":\"go\",\"remainingTime\":" + std::to_string(r.remaining) +
           ",\"oneselfScore\":300,\"targetScore\":200,\"status\":" + std::to_string(r.status) + ",\"gameid\":7}";
  }
  return out + "]";
}

// Suggestions numbered from 0, with uid 500 + i and an address ending in i, so a test can tell by
// address which place a picture belongs to. A count of 0 gives an empty array.
std::string targets(int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    if (i) out += ",";
    out += "{\"uid\":" + std::to_string(500 + i) + ",\"nickname\":\"Player" + std::to_string(i) +
           "\",\"avatar\":\"http://suggested/" + std::to_string(i) + "\"}";
  }
  return out + "]";
}

// Tests drive the mail from both sides: touches and events on one, the fake host on the other.
// Nothing is answered by itself. A request stays open until a test answers it through the platform
// callback or lets it time out, so every intermediate state can be held and looked at.
class GKMailLayerTest : public social_test::SocialFixture {
 protected:
  // Opens the mail; the rules page that shows the very first time is taken as seen unless asked.
  void open(const std::string& language = "en", bool rulesSeen = true) {
    start(language);
    // Asking uses up the first time. It has to happen before the mail is made, or the rules page
    // would open over it and be found under kHelpTag.
    if (rulesSeen) GKGlobal::GetInstance()->firstsShowChallengeHelp();
    mail_ = GKMailLayer::create();
    ASSERT_NE(mail_, nullptr);
    screen_->addChild(mail_, 25, "ChallengeBoxLayer");
    frame();
    resetPictureRequests();
  }
  static size_t requests(const char* method) { return shell_test::host().callCount(method); }
  // Answers the most recent record request, whoever made it. The challenge screen opened from a
  // suggestion asks with the same method, so this helper serves it too. An id that has already
  // timed out is sent just the same, which is how the late answers are made.
  static void answerRecords(const std::string& text, bool ok = true) {
    GKAndroidCpp::toIns()->QBAsyncGetChallengeRecordListCallback(
        shell_test::host().lastRequestId("QBAsyncGetChallengeRecordList"), ok, text);
    frame();
  }
  static void answerTargets(const std::string& text, bool ok = true) {
    GKAndroidCpp::toIns()->QBAsyncGetRecommendedTargetsCallback(
        shell_test::host().lastRequestId("QBAsyncGetRecommendedTargets"), ok, text);
    frame();
  }
  // Answers every picture request not answered yet; `path` for those whose address `pick` accepts.
  void answerPictures(bool ok, const std::string& path = "",
                      const std::function<bool(const std::string&)>& pick = nullptr) {
    // An address that pick turns down gets a failed answer with an empty path, not silence. The
    // refresh therefore still sees all its avatars come back, and isAvatarsLoading() can end.
    answerPictureRequests([&](const std::string& address) {
      const bool chosen = !pick || pick(address);
      return std::make_pair(ok && chosen, chosen ? path : std::string());
    });
  }
  // A refresh with these records and no suggestions, every avatar answered, the list at rest.
  void fill(const std::vector<Record>& records) {
    // All three kinds of request have to be answered here. With one left open the refresh would
    // not come to rest, and a later Event_FreshMailData would be ignored.
    answerTargets("[]");
    answerRecords(json(records));
    answerPictures(false);
    advance(3);
  }
  // A node's position is given in its parent's space, so the parent does the conversion. The node
  // must therefore have a parent.
  floe::Vec2 worldOf(const floe::Node* node) const {
    return node->getParent()->convertToWorldSpace(node->getPosition());
  }
  // Null past the last row, so tests check the result before using it. The row belongs to the list
  // and may go with the next refresh that brings fewer records.
  GKMailCeil* row(size_t i) const {
    const auto rows = mail_->getRows();
    return i < rows.size() ? rows[i] : nullptr;
  }
  // Looks the text up in the language in use, so expected captions must be fetched after open()
  // has set it.
  static std::string text(const char* key) { return GKGameHelper::GetInstance()->getPlistString(key); }

  // Not owned: the mail lives as a child of screen_. Once a test has closed it, by Close, the
  // search button or removeFromParent(), the pointer must not be followed any more.
  GKMailLayer* mail_ = nullptr;
};

TEST_F(GKMailLayerTest, OpensWithTheNoDataLabelAndAsksForRecordsAndSuggestionsEachUnderItsOwnOverlay) {
  open();
  EXPECT_TRUE(mail_->getRefreshList().getNoDataLabel()->isVisible());
  EXPECT_TRUE(mail_->getRows().empty());
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 1u);
  EXPECT_EQ(requests("QBAsyncGetRecommendedTargets"), 1u);
  // One overlay for each of the two requests. Each answer below takes away exactly one, 2 to 1 to
  // 0, and a failed answer counts like a good one.
  EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(mail_), 2);
  answerTargets("[]", false);
  EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(mail_), 1);
  answerRecords("[]", false);
  EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(mail_), 0);
  EXPECT_FALSE(mail_->getRefreshList().isLoading());
  EXPECT_EQ(mail_->getRefreshList().getTip()->getString(), text("Ranking_UpdateFail"));
  EXPECT_EQ(mail_->getChildByTag(GKMailLayer::kHelpTag), nullptr);
}

// Neither the records nor the suggestions ever come: after the time-out both overlays are gone
// and the list failed as on failure answers; late answers are ignored. The suggestions answered
// in time stay.
TEST_F(GKMailLayerTest, UnansweredRequestsFailAfterTheTimeOutAndLateAnswersAreIgnored) {
  auto* helper = GKGameHelper::GetInstance();
  open();
  answerTargets(targets(2));
  // Half a second short of the limit, then a whole second more, lands half a second past it. The
  // margins absorb the frames already run by open() and answerTargets().
  floe::Director::getInstance()->advance(GKIosAndroid::kRequestTimeoutSeconds - 0.5);
  EXPECT_EQ(helper->getWaitCount(mail_), 1) << "the records are still awaited";
  floe::Director::getInstance()->advance(1);
  EXPECT_EQ(helper->getWaitCount(mail_), 0);
  EXPECT_FALSE(mail_->getRefreshList().isLoading());
  EXPECT_EQ(mail_->getRefreshList().getTip()->getString(), text("Ranking_UpdateFail"));
  // The last request id is still that of the request that timed out, so this is a valid answer
  // arriving for a request nobody awaits any more.
  answerRecords(json({{1, false, 1, 0}}));
  EXPECT_TRUE(mail_->getRows().empty()) << "the late records make no rows";
  EXPECT_EQ(helper->getWaitCount(mail_), 0);
  EXPECT_EQ(requests("QBAsyncGetRecommendedTargets"), 1u);
}

TEST_F(GKMailLayerTest, TheRulesOpenByThemselvesOnlyTheFirstTime) {
  open("en", false);
  auto* help = dynamic_cast<GKChallengeHelp*>(mail_->getChildByTag(GKMailLayer::kHelpTag));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getLocalZOrder(), 10);
  mail_->removeFromParent();
  // A second mail, made without open() so that nothing but the first showing can have marked the
  // rules as seen. The mark outlives the mail that showed them.
  mail_ = GKMailLayer::create();
  screen_->addChild(mail_);
  EXPECT_EQ(mail_->getChildByTag(GKMailLayer::kHelpTag), nullptr);
}

TEST_F(GKMailLayerTest, HelpOpensTheRulesAndCloseEndsTheMail) {
  open();
  answerTargets("[]");
  answerRecords("[]");
  advance(2);
  // Drops the sounds made so far, so the list at the end holds only those of the two taps.
  takeSounds();
  tap(mail_->getMenu()->getChildByName("Help"));
  floe::Node* help = mail_->getChildByTag(GKMailLayer::kHelpTag);
  ASSERT_NE(dynamic_cast<GKChallengeHelp*>(help), nullptr);
  EXPECT_EQ(help->getLocalZOrder(), 10);
  // The rules lie above the menu at order 10, so they are taken away before Close is tapped.
  help->removeFromParent();
  tap(mail_->getMenu()->getChildByName("Close"));
  EXPECT_EQ(screen_->getChildByName("ChallengeBoxLayer"), nullptr);
  EXPECT_EQ(takeSounds(), (std::vector<std::string>{"SoundFiles/Eff_Btn.mp3", "SoundFiles/Eff_Btn.mp3"}));
}

TEST_F(GKMailLayerTest, SuggestionsShowAtMostThreeAvatarsFromTheLeftAndTheStripIsBuiltOnce) {
  open();
  struct Case {
    int count;
    std::vector<float> xs;
  };
  // Places are 126 apart: 92, 218, 344. Five suggestions fill only three of them. The counts go
  // up, down to none and up again, so each rebuild has to clear what the one before it left.
  const Case cases[] = {{2, {92, 218}}, {5, {92, 218, 344}}, {0, {}}, {1, {92}}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    if (!first) {
      // The previous refresh must be at rest, or the event below would be ignored and no new
      // request made.
      advance(2);
      // Cleared before the event, since the answers below look up the ids of the requests it
      // causes. The picture calls counted later are then those of this round alone.
      shell_test::clearCalls();
      resetPictureRequests();
      GKGameHelper::GetInstance()->pushEvent(Event_FreshMailData, nullptr);
    }
    first = false;
    // No records means no row avatars, so every picture call counted below comes from the
    // suggestion strip.
    answerRecords("[]");
    answerTargets(targets(c.count));
    const auto& icons = mail_->getRecommendIcons();
    ASSERT_EQ(icons.size(), c.xs.size());
    for (size_t i = 0; i < icons.size(); ++i) {
      EXPECT_FLOAT_EQ(icons[i]->getPositionX(), c.xs[i]);
      EXPECT_FLOAT_EQ(icons[i]->getPositionY(), 69.f);
      EXPECT_EQ(icons[i]->getTag(), static_cast<int>(i));
      EXPECT_EQ(icons[i]->getName(), "http://suggested/" + std::to_string(i));
    }
    const auto pictures = shell_test::host().calls("QBAsyncLoadURLImage");
    ASSERT_EQ(pictures.size(), c.xs.size()) << "only the shown suggestions are downloaded";
    for (const auto& call : pictures) EXPECT_NE(call.args.at(1), "http://suggested/3");
    // One frame per place and one "more players" button, however often the strip is rebuilt.
    int frames = 0;
    for (floe::Node* child : mail_->getPanel()->getChildren()) {
      auto* sprite = dynamic_cast<floe::Sprite*>(child);
      if (sprite && sprite->getLocalZOrder() == 1 && sprite->getResourceName().find("AvatarBg") != std::string::npos)
        ++frames;
    }
    // The three frames stay even when there are fewer suggestions or none. Six would mean that a
    // rebuild had added a second set.
    EXPECT_EQ(frames, 3);
    ASSERT_NE(mail_->getRecommendMenu(), nullptr);
    EXPECT_EQ(mail_->getRecommendMenu()->getChildren().size(), 1u);
  }
}

TEST_F(GKMailLayerTest, ADownloadedSuggestionAvatarTakesTheDefaultsPlaceAt82Pixels) {
  open();
  answerTargets(targets(3));
  const std::string path = picture(floe::Color4B(200, 30, 30, 255));
  // Only the middle place gets its picture; the other two fail and keep the default avatar.
  answerPictures(true, path, [](const std::string& a) { return a == "http://suggested/1"; });
  const auto& icons = mail_->getRecommendIcons();
  ASSERT_EQ(icons.size(), 3u);
  // The downloaded sprite is appended to the list while the default leaves it, so the size stays 3
  // but the order is no longer that of the places. Tag and name tell which place an icon belongs
  // to, not its index.
  floe::Sprite* replaced = icons.back();
  EXPECT_EQ(replaced->getName(), "http://suggested/1");
  EXPECT_EQ(replaced->getTag(), 1);
  EXPECT_EQ(replaced->getParent(), mail_->getPanel());
  EXPECT_FLOAT_EQ(replaced->getPositionX(), 218.f);
  EXPECT_NEAR(replaced->getBoundingBox().size.width, 82.f, 0.01f);
  EXPECT_NEAR(replaced->getBoundingBox().size.height, 82.f, 0.01f);
  // The default avatar carries the address as its name too, so a count of 2 would mean that both
  // stand in the same place.
  int atPlace = 0;
  for (floe::Node* child : mail_->getPanel()->getChildren())
    if (child->getName() == "http://suggested/1") ++atPlace;
  EXPECT_EQ(atPlace, 1) << "the default avatar went";
}

TEST_F(GKMailLayerTest, TappingASuggestedPlayerOpensTheChallengeScreenAndATapBetweenThemIsSwallowed) {
  open();
  answerTargets(targets(2));
  answerRecords("[]");
  advance(2);
  const auto& icons = mail_->getRecommendIcons();
  ASSERT_EQ(icons.size(), 2u);
  // The mail itself has already asked for records once, so the taps are judged by the increase and
  // not by the total.
  const size_t before = requests("QBAsyncGetChallengeRecordList");
  // 155 is halfway between the first two places, (92 + 218) / 2, at the height of the avatars.
  const floe::Vec2 between = mail_->getPanel()->convertToWorldSpace(floe::Vec2(155, 69));
  EXPECT_FALSE(tapReachesScreen(between));
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), before) << "nothing opens between the avatars";
  EXPECT_EQ(mail_->getChildByName("VSLayer"), nullptr);

  // No picture has been answered here, so the icons are still in the order of their places and
  // index 1 is the second player.
  EXPECT_FALSE(tapReachesScreen(worldOf(icons[1])));
  // The tap first asks for records; the challenge screen is looked for only after that answer has
  // come.
  ASSERT_EQ(requests("QBAsyncGetChallengeRecordList"), before + 1);
  answerRecords("[]");
  floe::Node* vs = mail_->getChildByName("VSLayer");
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(vs->getLocalZOrder(), 10);
}

TEST_F(GKMailLayerTest, TheMorePlayersButtonOpensThePlayerSearchAndClosesTheMail) {
  open();
  answerTargets(targets(1));
  answerRecords("[]");
  advance(2);
  floe::Node* more = mail_->getRecommendMenu()->getChildByName("MoreUser");
  ASSERT_NE(more, nullptr);
  takeSounds();
  tap(more);
  const auto searches = shell_test::host().calls("QBShowLBSLayer");
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].args.at(0), "2");
  EXPECT_EQ(screen_->getChildByName("ChallengeBoxLayer"), nullptr);
  // Exactly one sound, that of a window opening. The ordinary button sound of Help and Close must
  // not come with it.
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
}

TEST_F(GKMailLayerTest, FreshMailDataReloadsOnlyWhenNoRefreshOrItsAvatarsAreRunning) {
  open();
  // While the records are awaited.
  GKGameHelper::GetInstance()->pushEvent(Event_FreshMailData, nullptr);
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 1u);
  answerTargets("[]");
  answerRecords(json({{1, false, 0, 100}, {2, true, 1, 0}}));
  // While the avatars of the rows are awaited.
  ASSERT_TRUE(mail_->getRefreshList().isAvatarsLoading());
  GKGameHelper::GetInstance()->pushEvent(Event_FreshMailData, nullptr);
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 1u);
  answerPictures(false);
  EXPECT_FALSE(mail_->getRefreshList().isAvatarsLoading()) << "failed downloads count too";
  advance(3);
  // At rest.
  GKGameHelper::GetInstance()->pushEvent(Event_FreshMailData, nullptr);
  // A reload asks for both lists again, so both counts go from 1 to 2. The two ignored events left
  // no request queued up.
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 2u);
  EXPECT_EQ(requests("QBAsyncGetRecommendedTargets"), 2u);
}

TEST_F(GKMailLayerTest, AnEmptyListShowsNoDataRemovesEveryRowEndsAtOnceAndKeepsTheRememberedResults) {
  open();
  fill({{5, false, 1, 0}, {7, true, 2, 0}, {9, true, 0, 50}});
  ASSERT_EQ(mail_->getRows().size(), 3u);
  EXPECT_FALSE(mail_->getRefreshList().getNoDataLabel()->isVisible());
  GKUserData* data = GKUserData::GetInstance();
  // Remembered ids are one text joined by commas. Of these, 5 and 7 are in the current list and 8
  // is not, so any pruning by the empty answer below would show.
  data->setStringForKey("ChallengeResult", "5,7,8");

  GKGameHelper::GetInstance()->pushEvent(Event_FreshMailData, nullptr);
  answerTargets("[]");
  answerRecords("[]");
  EXPECT_TRUE(mail_->getRows().empty());
  EXPECT_TRUE(mail_->getRefreshList().getNoDataLabel()->isVisible());
  EXPECT_FALSE(mail_->getRefreshList().isLoading());
  EXPECT_FALSE(mail_->getRefreshList().isAvatarsLoading());
  EXPECT_FALSE(mail_->getRefreshList().getSpinner()->isVisible()) << "the refresh ended at once";
  EXPECT_EQ(mail_->getRefreshList().getTip()->getString(), text("Ranking_UpdateSuccess"));
  // An empty answer prunes nothing, although none of the three ids is in it.
  EXPECT_EQ(data->getStringForKey("ChallengeResult", ""), "5,7,8");

  // A list that still holds some of them forgets the others.
  advance(3);
  GKGameHelper::GetInstance()->pushEvent(Event_FreshMailData, nullptr);
  // Now 5 and 8 are listed and 7 is not, so "5,7,8" becomes "5,8". The suggestions of this round
  // stay unanswered, because the pruning depends on the records alone.
  answerRecords(json({{5, false, 1, 0}, {8, false, 2, 0}}));
  EXPECT_EQ(data->getStringForKey("ChallengeResult", ""), "5,8");
}

TEST_F(GKMailLayerTest, RowsFollowTheRecordCountAndTheOrderOfTheService) {
  open();
  fill({{1, false, 1, 0, "A"}, {2, false, 2, 0, "B"}, {3, false, 3, 0, "C"}});
  // A copy of the pointers, kept to compare identities after the refresh. The third row is gone by
  // then, so its pointer must not be followed.
  std::vector<GKMailCeil*> first = mail_->getRows();
  ASSERT_EQ(first.size(), 3u);
  GKGameHelper::GetInstance()->pushEvent(Event_FreshMailData, nullptr);
  answerRecords(json({{4, false, 1, 0, "D"}, {1, false, 1, 0, "A"}}));
  const auto rows = mail_->getRows();
  ASSERT_EQ(rows.size(), 2u);
  // Rows belong to places, not to challenges: the first row held record 1 and now shows record 4,
  // while record 1 has moved to the second row.
  EXPECT_EQ(rows[0], first[0]) << "rows are kept, not made again";
  EXPECT_EQ(rows[0]->getInfo().challengeId, 4);
  EXPECT_EQ(rows[1]->getInfo().challengeId, 1);
  EXPECT_EQ(rows[0]->getUserUid(), 1004);
  EXPECT_EQ(rows[0]->getUserInfo()->getNickname(), "D");
}

TEST_F(GKMailLayerTest, ARowAvatarGoesToEveryRowOfThatAddress) {
  open();
  answerTargets("[]");
  answerRecords(json({{1, false, 1, 0, "A", "http://same"}, {2, false, 2, 0, "B", "http://same"},
                      {3, false, 3, 0, "C", "http://other"}}));
  const std::string path = picture(floe::Color4B(30, 200, 30, 255));
  // The other address is answered as failed, so its row stays without a texture and the wait for
  // avatars can still end.
  answerPictures(true, path, [](const std::string& a) { return a == "http://same"; });
  EXPECT_NE(row(0)->getUserInfo()->getAvatarTexture(), nullptr);
  EXPECT_NE(row(1)->getUserInfo()->getAvatarTexture(), nullptr);
  EXPECT_EQ(row(2)->getUserInfo()->getAvatarTexture(), nullptr);
  EXPECT_EQ(row(1)->getUserInfo()->getAvatarTexture(), row(0)->getUserInfo()->getAvatarTexture())
      << "one texture per address";
  EXPECT_EQ(requests("QBAsyncLoadURLImage"), 2u) << "one request per address";
  EXPECT_FALSE(mail_->getRefreshList().isAvatarsLoading());
}

TEST_F(GKMailLayerTest, AHugeMailOpensQuicklyWithBoundedRows) {
  open();
  // Must exist before the records are answered, since the line about the cut is logged while they
  // are handled.
  floe_test::LogCapture log;
  std::vector<Record> records;
  // All records share one avatar address, so one download has to serve every row, the last one
  // included.
  for (int i = 0; i < 100000; ++i) records.push_back({i + 1, false, 1, 0, "R", "http://same"});
  // Built before the clock starts, so the time limit covers reading the answer and making the
  // rows, not writing the test's own text. The name hides the fixture's text() in this test.
  const std::string text = json(records);
  const auto started = std::chrono::steady_clock::now();
  answerTargets("[]");
  answerRecords(text);
  answerPictures(true, picture(floe::Color4B(30, 200, 30, 255)));
  frame();
  // One second, stretched by the factor for slower builds. Work that grew a row for each of the
  // 100000 records would not fit.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 1.0 * floe_test::kBuildSlowdown);
  EXPECT_EQ(mail_->getRows().size(), GKMailLayer::kMaxRows);
  EXPECT_TRUE(log.contains("the mail holds 100000 challenges; the first 200 are shown"));
  EXPECT_EQ(requests("QBAsyncLoadURLImage"), 1u);
  EXPECT_EQ(row(199)->getUserInfo()->getAvatarTexture(), row(0)->getUserInfo()->getAvatarTexture());
  EXPECT_FALSE(mail_->getRefreshList().isAvatarsLoading());
}

TEST_F(GKMailLayerTest, EachStateHasItsButtonAndLabel) {
  open("zh");
  struct Case {
    Record record;
    const char* button;
    floe::Color3B tint;
    const char* caption;
    std::string time;
    floe::Color4B colour;
  };
  const floe::Color4B grey(126, 133, 157, 255);
  // Status 0 is a running challenge: received ones offer Accept, sent ones only More. With no time
  // left, status 0 is shown just like status 3, as the last case demands. The clock splits the
  // seconds into hours, minutes and seconds: 3725 = 3600 + 2 * 60 + 5 gives 01:02:05.
  const Case cases[] = {
      {{1, true, 0, 3725}, "More", {66, 216, 215}, "Challenge_More", "01:02:05", grey},
      {{2, false, 0, 59}, "Accept", {254, 89, 147}, "Challenge_Accept", "00:00:59", grey},
      {{3, true, 1, 0}, "More", {66, 216, 215}, "Challenge_More", text("Challenge_Win"), {252, 172, 0, 255}},
      {{4, false, 2, 0}, "More", {66, 216, 215}, "Challenge_More", text("Challenge_Lose"), {254, 89, 147, 255}},
      {{5, false, 3, 0}, "More", {66, 216, 215}, "Challenge_More", text("Challenge_NoTime"), grey},
      {{6, false, 0, 0}, "More", {66, 216, 215}, "Challenge_More", text("Challenge_NoTime"), grey},
  };
  std::vector<Record> records;
  for (const Case& c : cases) records.push_back(c.record);
  answerTargets("[]");
  answerRecords(json(records));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    GKMailCeil* r = row(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getButton()->getName(), cases[i].button);
    EXPECT_EQ(r->getButton()->getColor(), cases[i].tint);
    EXPECT_EQ(r->getButtonLabel()->getString(), text(cases[i].caption));
    EXPECT_EQ(r->getTimeLabel()->getString(), cases[i].time);
    EXPECT_EQ(r->getTimeLabel()->getTextColor(), cases[i].colour);
    // The clock in the number font at 30, the states in the language font at 26 (Chinese).
    const bool clock = cases[i].record.status == 0 && cases[i].record.remaining > 0;
    const std::string font = r->getTimeLabel()->getFontFilePath();
    const std::string expected = clock ? "FontFiles/AGENCYB.TTF" : GKGameHelper::GetInstance()->getLanguageFont();
    // Only the end of the path is compared, since a folder may stand in front. The minimum keeps
    // the start index from wrapping below zero when the path is shorter than expected; the
    // comparison then fails instead of substr() throwing.
    EXPECT_EQ(font.substr(font.size() - std::min(font.size(), expected.size())), expected);
    EXPECT_FLOAT_EQ(r->getTimeLabel()->getFontSize(), clock ? 30.f : 26.f);
  }
}

TEST_F(GKMailLayerTest, AReceivedRunningChallengeCountsDownToTimedOutWithoutAReload) {
  open();
  answerTargets("[]");
  answerRecords(json({{1, false, 0, 3}}));
  GKMailCeil* r = row(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->getButton()->getName(), "Accept");
  EXPECT_EQ(r->getTimeLabel()->getString(), "00:00:03");
  // The 0.05 seconds put the check clearly after the second tick, so rounding of the frame times
  // cannot decide the result. The same lead carries over to the third tick.
  advance(2.05);
  EXPECT_EQ(r->getButton()->getName(), "Accept");
  EXPECT_EQ(r->getTimeLabel()->getString(), "00:00:01");
  advance(1.0);
  EXPECT_EQ(r->getButton()->getName(), "More");
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the commas inside the braces.
  EXPECT_EQ(r->getButton()->getColor(), (floe::Color3B{66, 216, 215}));
  EXPECT_EQ(r->getButtonLabel()->getString(), text("Challenge_More"));
  EXPECT_EQ(r->getTimeLabel()->getString(), text("Challenge_NoTime"));
  // No action left means that the ticking has really stopped, not just that the text no longer
  // changes.
  EXPECT_EQ(r->getTimeLabel()->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 1u) << "no reload";
  EXPECT_EQ(r->getInfo().remainingTime, 0);
}

TEST_F(GKMailLayerTest, ACountdownShowsEverySecond) {
  open();
  answerTargets("[]");
  // Starts just above an hour, so two ticks cover both a change of the seconds alone and the
  // borrow through minutes and hours, from 01:00:00 to 00:59:59.
  answerRecords(json({{1, true, 0, 3601}}));
  GKMailCeil* r = row(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->getTimeLabel()->getString(), "01:00:01");
  advance(1.01);
  EXPECT_EQ(r->getTimeLabel()->getString(), "01:00:00");
  advance(1.0);
  EXPECT_EQ(r->getTimeLabel()->getString(), "00:59:59");
}

TEST_F(GKMailLayerTest, ARowsButtonTintsOnTouchAndOpensTheChallengeByItsStatus) {
  open();
  fill({{1, false, 0, 500}, {2, true, 1, 0}, {3, false, 2, 0}, {4, true, 3, 0}});
  struct Case {
    size_t row;
    floe::Color3B pressed;
    floe::Color3B released;
    bool result;  // GKChallengeResult, else GKChallengeNoResult
  };
  // Only the first row is received and running, so it has the pink Accept tints. The other three
  // are More buttons in teal. Statuses 1 and 2 open the result screen, 0 and 3 the one without a
  // result.
  const Case cases[] = {{0, {242, 76, 134}, {254, 89, 147}, false},
                        {1, {63, 204, 204}, {66, 216, 215}, true},
                        {2, {63, 204, 204}, {66, 216, 215}, true},
                        {3, {63, 204, 204}, {66, 216, 215}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    GKMailCeil* r = row(c.row);
    ASSERT_NE(r, nullptr);
    const floe::Size s = r->getButton()->getContentSize();
    const floe::Vec2 point = r->getButton()->convertToWorldSpace(floe::Vec2(s.width * 0.5f, s.height * 0.5f));
    takeSounds();
    // Touch down and touch up are sent separately, unlike with tap(), so that the pressed tint can
    // be read in between.
    dispatcher()->handleTouchBegan(1, point);
    EXPECT_EQ(r->getButton()->getColor(), c.pressed);
    dispatcher()->handleTouchEnded(1, point);
    EXPECT_EQ(r->getButton()->getColor(), c.released);
    floe::Node* opened = mail_->getChildByTag(GKMailLayer::kChallengeTag);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getLocalZOrder(), 10);
    if (c.result) {
      auto* result = dynamic_cast<GKChallengeResult*>(opened);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->getRecord().challengeId, r->getInfo().challengeId);
    } else {
      auto* noResult = dynamic_cast<GKChallengeNoResult*>(opened);
      ASSERT_NE(noResult, nullptr);
      EXPECT_EQ(noResult->getRecord().challengeId, r->getInfo().challengeId);
    }
    // Only the first sound is checked; the opened screen may add its own after it.
    EXPECT_EQ(takeSounds().front(), "SoundFiles/Eff_Uiopen.mp3");
    // Removed so that the next row is not covered and the lookup by kChallengeTag cannot find this
    // screen again.
    opened->removeFromParent();
  }
}

TEST_F(GKMailLayerTest, ACancelledTouchTintsTheButtonBackAndOpensNothing) {
  open();
  fill({{1, false, 0, 500}});
  GKMailCeil* r = row(0);
  ASSERT_NE(r, nullptr);
  // The events go straight to the row's callback, which yields MOVED and CANCELED without having
  // to act out a scroll of the list.
  r->buttonCallBack(r->getButton(), floe::ui::Widget::TouchEventType::BEGAN);
  EXPECT_EQ(r->getButton()->getColor(), (floe::Color3B{242, 76, 134}));
  r->buttonCallBack(r->getButton(), floe::ui::Widget::TouchEventType::MOVED);
  EXPECT_EQ(r->getButton()->getColor(), (floe::Color3B{242, 76, 134}));
  r->buttonCallBack(r->getButton(), floe::ui::Widget::TouchEventType::CANCELED);
  EXPECT_EQ(r->getButton()->getColor(), (floe::Color3B{254, 89, 147}));
  EXPECT_EQ(mail_->getChildByTag(GKMailLayer::kChallengeTag), nullptr);
}

TEST_F(GKMailLayerTest, TheLoadingRowSettlesAtTheSmallerOfItsHeightAndTheFreeSpace) {
  struct Case {
    int rows;
    float settle;
  };
  // With three rows the loading row's own 120 is the smaller value. A fourth row leaves only 2
  // free, so the list settles at 2.
  for (const Case& c : {Case{3, 120.f}, Case{4, 2.f}}) {
    SCOPED_TRACE(c.rows);
    // The framework has already run SetUp() once and will run TearDown() once more at the end.
    // Tearing down first keeps the pairs balanced and gives every case a new world.
    TearDown();
    SetUp();
    open();
    std::vector<Record> records;
    for (int i = 0; i < c.rows; ++i) records.push_back({i + 1, false, 1, 0});
    answerTargets("[]");
    answerRecords(json(records));
    answerPictures(false);
    GKRefreshList& list = mail_->getRefreshList();
    EXPECT_FLOAT_EQ(list.getSettlePosY(), c.settle);
    EXPECT_FLOAT_EQ(list.getTopPosY(), 0.f);
    floe::ui::ListView* view = list.getListView();
    float highest = -1e9f;
    bool settled = false;
    // Ends when settling has been seen and is over. Without the flag the loop would stop at the
    // first frame, before settling has begun. The 400 frames bound it if settling never comes.
    for (int i = 0; i < 400 && !(settled && !list.isSettling()); ++i) {
      frame();
      if (list.isSettling()) {
        settled = true;
        highest = std::max(highest, view->getInnerContainerPosition().y);
      }
    }
    ASSERT_TRUE(settled);
    EXPECT_FALSE(list.isSettling());
    EXPECT_LE(highest, c.settle);
    // The position is sampled once a frame, so the peak itself may be missed. The allowance is 2 *
    // 1.1 * 6 = 13.2, which means above 106.8 for three rows and above -11.2 for four.
    EXPECT_GT(highest, c.settle - 2 * 1.1f * 6.f) << "the container rose to the settle position";
    // The loading row is an item of the same list view, so one item too many would mean that it
    // had stayed behind.
    EXPECT_EQ(view->getItems().size(), static_cast<size_t>(c.rows)) << "the loading row went";
    EXPECT_EQ(list.getTip()->getString(), text("Ranking_Fresh"));
  }
}

TEST_F(GKMailLayerTest, AClosedMailIgnoresLateAnswersAndLeavesNoListener) {
  open();
  answerTargets(targets(2));
  mail_->removeFromParent();
  mail_ = nullptr;
  frame();
  for (const char* name : {Event_LoadChannelAvatar, Event_RecomandUserAvatar, Event_FreshMailData})
    EXPECT_EQ(dispatcher()->getListenerCount(name), 0u) << name;
  // The requests were made by a mail that is gone. Their answers must neither reach it nor start
  // anything new, and the request count at the end stays at 1.
  answerRecords(json({{1, false, 0, 10}}));
  answerPictures(true, picture(floe::Color4B(1, 2, 3, 255)));
  GKGameHelper::GetInstance()->pushEvent(Event_FreshMailData, nullptr);
  EXPECT_EQ(requests("QBAsyncGetChallengeRecordList"), 1u);
}

TEST_F(GKMailLayerTest, TheMainMenuAndTheGameSceneOpenItWhenLoggedIn) {
  start("en");
  shell_test::setAccountLoggedIn(true);
  GKGameScene* game = runGameScene();
  ASSERT_NE(game, nullptr);
  // In the game the mail is opened by an event, in the main menu by a direct call. Both add it
  // under the same name but at different orders, 20 and 25.
  GKGameHelper::GetInstance()->pushEvent(Event_ShowMailLayer, nullptr);
  auto* inGame = dynamic_cast<GKMailLayer*>(game->getChildByName("ChallengeBoxLayer"));
  ASSERT_NE(inGame, nullptr);
  EXPECT_EQ(inGame->getLocalZOrder(), 20);

  GKMainScene* menu = makeMainMenu();
  ASSERT_NE(menu, nullptr);
  menu->showMailLayer();
  auto* inMenu = dynamic_cast<GKMailLayer*>(menu->getChildByName("ChallengeBoxLayer"));
  ASSERT_NE(inMenu, nullptr);
  EXPECT_EQ(inMenu->getLocalZOrder(), 25);
}

// Draws the mail at the design size with a row of every state and the suggestion strip
// (MAIL_SCREENSHOTS names a folder to keep the pictures in).
TEST_F(GKMailLayerTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    TearDown();
    SetUp();
    // Made after SetUp() and before the mail opens, so that the mail is laid out for this size. It
    // goes at the end of each pass, ahead of the next TearDown().
    floe_test::HeadlessDirector director(640, 1136);
    ASSERT_NO_FATAL_FAILURE(open(language));
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    const bool zh = std::string(language) == "zh";
    answerTargets(targets(3));
    // Answered before the records arrive. answerPictures() settles everything outstanding, so
    // later it would also fail the avatars of the rows, which this pick does not accept.
    answerPictures(true, picture(floe::Color4B(230, 120, 40, 255)),
                   [](const std::string& a) { return a == "http://suggested/0"; });
    // One row for each look, with an overlong name to test the fit. The clocks start at 5000
    // seconds, 01:23:20, and at 86399, the last second below a full day.
    answerRecords(json({{1, false, 0, 5000, zh ? "冰块大师" : "IceMaster"},
                        {2, false, 1, 0, zh ? "一个名字特别特别长的玩家" : "AVeryVeryLongPlayerNameHere"},
                        {3, true, 2, 0, "Quill"},
                        {4, true, 3, 0, zh ? "小雪" : "Snow"},
                        {5, true, 0, 86399, "Frost"}}));
    answerPictures(true, picture(floe::Color4B(60, 160, 220, 255)),
                   [](const std::string& a) { return a == "http://avatars/2"; });
    advance(3);
    const char* folder = std::getenv("MAIL_SCREENSHOTS");
    for (const char* part : {"top", "bottom"}) {
      if (std::string(part) == "bottom") {
        // Four rows nearly fill the view, so the fifth is reached only by scrolling; hence two
        // pictures for each language.
        mail_->getRefreshList().getListView()->jumpToBottom();
        frame();
      }
      const floe::Image* image = director.draw();
      ASSERT_NE(image, nullptr);
      // Without the variable the pictures go to the test's own directory.
      const std::string path =
          (folder ? std::string(folder) : dir_.path()) + "/mail_" + language + "_" + part + ".png";
      EXPECT_TRUE(image->saveToFile(path)) << path;
    }
    // The panel is drawn where it stands: its light fill left of the list, halfway up.
    const floe::Image* image = director.draw();
    const floe::Color4B margin = floe_test::pixel(image, 47, 548);
    // The three channels together have to pass 600, an average above 200 each, so a dark or
    // undrawn spot fails.
    EXPECT_GT(margin.r + margin.g + margin.b, 3 * 200) << margin;
  }
}

}  // namespace
