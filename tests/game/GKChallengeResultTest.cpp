// One challenge in detail: the finished one (won or lost, sharing the duel) and the one without a
// result (its countdown, the out-of-time form, accepting a received challenge).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ChallengeFixture.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/ui/Button.h"
#include "shell/GKConstants.h"
#include "social/GKChallengeNoResult.h"
#include "social/GKChallengeResult.h"
#include "social/GKVSLayer.h"
#include "support/RenderHelpers.h"

namespace {

using challenge_test::record;

// Each test opens a record as GKChallengeResult or GKChallengeNoResult, reads labels and
// positions, taps the buttons and answers the requests that follow. The record's status,
// challenger flag, stake and seconds left decide what is shown. Challenging again passes through
// the record list before a GKVSLayer appears, while accepting runs as a chain: the acceptance is
// answered first, the score is uploaded next, and the screen closes after that. Countdowns are
// moved on by hand, one second at a time. A test with several cases calls fresh between them so
// that no case inherits the state of the last.
class GKChallengeResultTest : public challenge_test::ChallengeFixture {
 protected:
  // Starts the language, creates the layer for the record and shows it at z 10 for one frame. A
  // failed creation is recorded and gives null, so each caller asserts the pointer before using
  // it.
  template <typename T>
  T* open(const ChallengeRecordInfo& r, const std::string& language = "en") {
    start(language);
    T* layer = T::create(r);
    EXPECT_NE(layer, nullptr);
    if (!layer) return nullptr;
    screen_->addChild(layer, 10);
    frame();
    return layer;
  }
  // Reads the expected wording by its key in the language now set, so the tests do not depend on
  // the wording itself.
  static std::string text(const char* key) { return GKGameHelper::GetInstance()->getPlistString(key); }
  static floe::Label* label(const floe::Node* panel, const char* name) {
    return panel->getChildByName<floe::Label*>(name);
  }
  // Moves the director's clock on by one second, which is one step of the countdown.
  static void second() { floe::Director::getInstance()->advance(1.0); }
  // Draws the screen at half the design size into RESULT_SCREENSHOTS (or the test folder).
  void shoot(const std::string& name) {
    // The coloured backdrop at z -5 lies behind the layer at z 10, so the picture has a ground of
    // its own.
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    frame();
    const floe::Image* image = director_->draw();
    ASSERT_NE(image, nullptr);
    // CHALLENGE_SCREENSHOTS may name a folder in which the pictures are to be kept. Without it
    // they go to the test's own folder.
    const char* folder = std::getenv("CHALLENGE_SCREENSHOTS");
    const std::string path = (folder ? std::string(folder) : dir_.path()) + "/" + name + ".png";
    EXPECT_TRUE(image->saveToFile(path)) << path;
  }
  // Empty in the tests that do not draw. shoot uses it without a check, so it has to be set before
  // a picture is taken.
  std::unique_ptr<floe_test::HeadlessDirector> director_;
};

// --- Finished challenges -------------------------------------------------------------------------

TEST_F(GKChallengeResultTest, AWonChallengeShowsTheStakeReceivedAndRingsTheCoinOnlyTheFirstTime) {
  for (int look = 0; look < 2; ++look) {
    SCOPED_TRACE("look " + std::to_string(look + 1));
    // The same store across both looks: only the screen is rebuilt.
    if (look) {
      screen_->removeAllChildren();
      frame();
      // Drops what was heard so far, so the list read below holds the sounds of the second look
      // only.
      takeSounds();
    }
    // The second look creates the layer directly, because open would call start once more and the
    // point is to keep what the first look stored.
    auto* result = look ? GKChallengeResult::create(record(1, true, 20, 0)) : open<GKChallengeResult>(record(1, true, 20, 0));
    ASSERT_NE(result, nullptr);
    if (look) screen_->addChild(result, 10);
    const std::vector<std::string> coinSound{"SoundFiles/Eff_Coin.mp3"};
    EXPECT_EQ(takeSounds(), look ? std::vector<std::string>{} : coinSound);
    EXPECT_TRUE(result->isWin());
    EXPECT_EQ(result->getWagerLabel()->getString(), text("Challenge_Receive"));
    EXPECT_EQ(result->getStakeLabel()->getString(), "20");
    // Coin, amount, label from left to right.
    floe::Node* coin = result->getPanel()->getChildByName("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_LT(coin->getPositionX(), result->getStakeLabel()->getPositionX());
    EXPECT_LT(result->getStakeLabel()->getPositionX(), result->getWagerLabel()->getPositionX());
    floe::Node* crown = result->getPanel()->getChildByName("Crown");
    ASSERT_NE(crown, nullptr);
    // The crown shows who won: it stands at 93 when the player has won and at 467 when the player
    // has lost.
    EXPECT_FLOAT_EQ(crown->getPositionX(), 93);
    ASSERT_NE(result->getShareButton(), nullptr);
    // The button makes room for the share button beside it. Without one, as after a lost
    // challenge, it stands at 281.
    EXPECT_EQ(item(result->getMenu(), "Sure")->getPositionX(), 165);
  }
}

TEST_F(GKChallengeResultTest, ALostChallengeShowsTheWagerAndCannotBeShared) {
  auto* result = open<GKChallengeResult>(record(2, false, 20, 0));
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(takeSounds().empty());
  EXPECT_FALSE(result->isWin());
  EXPECT_EQ(result->getWagerLabel()->getString(), text("PublishC_Wage"));
  EXPECT_EQ(result->getStakeLabel()->getString(), "20");
  // The order is reversed from the won form: here the label comes first and the amount follows.
  EXPECT_LT(result->getWagerLabel()->getPositionX(), result->getStakeLabel()->getPositionX());
  EXPECT_EQ(result->getShareButton(), nullptr);
  EXPECT_EQ(result->getShareBubble(), nullptr);
  EXPECT_EQ(result->getPanel()->getChildByName("Share"), nullptr);
  EXPECT_FLOAT_EQ(result->getPanel()->getChildByName("Crown")->getPositionX(), 467);
  EXPECT_EQ(item(result->getMenu(), "Sure")->getPositionX(), 281);
}

TEST_F(GKChallengeResultTest, HoldingShareShowsThePreviewAndReleasingSharesThePicture) {
  auto* result = open<GKChallengeResult>(record(1, true, 0, 0));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getWagerLabel()->getString(), text("PublishC_Wage")) << "nothing received without a stake";
  floe::ui::Button* share = result->getShareButton();
  ASSERT_NE(share, nullptr);
  ASSERT_NE(result->getShareBubble(), nullptr);
  EXPECT_FALSE(result->getShareBubble()->isVisible());
  // The touch goes to the middle of the button, computed in the button's own space and turned into
  // world coordinates for the dispatcher.
  const floe::Size s = share->getContentSize();
  const floe::Vec2 at = share->convertToWorldSpace(floe::Vec2(s.width / 2, s.height / 2));
  dispatcher()->handleTouchBegan(1, at);
  EXPECT_TRUE(result->getShareBubble()->isVisible());
  // The tint tells the held button from the released one. It has to return to its first colour
  // together with the hiding of the preview.
  EXPECT_EQ(share->getColor(), floe::Color3B(242, 76, 134));
  dispatcher()->handleTouchEnded(1, at);
  EXPECT_FALSE(result->getShareBubble()->isVisible());
  EXPECT_EQ(share->getColor(), floe::Color3B(254, 89, 147));
  // The picture is written in the background. The wait makes sure the file is complete, and the
  // frame after it delivers the report that leads to the share call; without both, the list of
  // calls could still be empty.
  floe::RenderTexture::waitForPendingWrites();
  frame();  // the file is reported on the main thread
  const auto shared = host().calls("QBSharePicture");
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0].args.at(1), "default");
  // The third argument is the file's path. Loading it proves that a real picture was handed over
  // and not just a name.
  floe::Image picture;
  EXPECT_TRUE(picture.initWithImageFile(shared[0].args.at(2))) << shared[0].args.at(2);
  EXPECT_EQ(picture.getWidth(), 512);
  // The first argument is the id of the call, which the answer must carry so that it reaches the
  // right request.
  bridge()->QBSharePictureCallback(std::stoi(shared[0].args.at(0)), true);
  frame();
}

TEST_F(GKChallengeResultTest, TheDownloadedAvatarsReachThePreview) {
  auto* result = open<GKChallengeResult>(record(1, true, 0, 0));
  ASSERT_NE(result, nullptr);
  floe::Node* preview = result->getShareBubble()->getChildByName("SharePic");
  ASSERT_NE(preview, nullptr);
  const floe::Rect box = preview->getBoundingBox();
  EXPECT_NEAR(box.size.width, 422, 0.5);
  EXPECT_NEAR(box.getMidX(), 281, 0.5);
  EXPECT_NEAR(box.getMidY(), 234, 0.5);
  // Before any download both slots show the default avatar, not the atlas it comes from.
  for (const char* name : {"MyIcon", "TargetIcon"}) {
    auto* slot = preview->getChildByName<floe::Sprite*>(name);
    ASSERT_NE(slot, nullptr) << name;
    EXPECT_EQ(slot->getSpriteFrameName(), "GameScene_AvatarDefault.png") << name;
  }
  // The opponent's avatar arrives before the player's, so each download must find its own slot
  // without relying on the order.
  answerAvatar(challenge_test::kTargetUrl, true);
  answerAvatar(challenge_test::kMyUrl, true);
  auto* mine = result->getPanel()->getChildByName<floe::Sprite*>("MyIcon");
  auto* theirs = result->getPanel()->getChildByName<floe::Sprite*>("TargetIcon");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(mine->getSpriteFrameName(), "GameScene_AvatarDefault.png");
  // The preview's icons are looked up again after the downloads, since a download may put a new
  // sprite in place of the old one.
  auto* previewMine = preview->getChildByName<floe::Sprite*>("MyIcon");
  auto* previewTheirs = preview->getChildByName<floe::Sprite*>("TargetIcon");
  ASSERT_NE(previewMine, nullptr);
  ASSERT_NE(previewTheirs, nullptr);
  // Equal textures show that panel and preview use the same download, so the shared picture
  // matches what the player sees.
  EXPECT_EQ(previewMine->getTexture(), mine->getTexture());
  EXPECT_EQ(previewTheirs->getTexture(), theirs->getTexture());
}

TEST_F(GKChallengeResultTest, ChallengingAgainGoesThroughTheGate) {
  auto* result = open<GKChallengeResult>(record(2, true, 0, 0));
  ASSERT_NE(result, nullptr);
  // The sounds of opening are dropped, so that only the sound of the tap is compared below.
  takeSounds();
  tap(item(result->getMenu(), "Sure"));
  frame();
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
  EXPECT_TRUE(waiting(result));
  answerRecords(true, {});
  auto* vs = result->getChildByName<GKVSLayer*>("VSLayer");
  ASSERT_NE(vs, nullptr);
  EXPECT_EQ(vs->getLocalZOrder(), 10);
  EXPECT_EQ(vs->getTargetUid(), 77);
  EXPECT_EQ(vs->getTargetUrl(), challenge_test::kTargetUrl);
  // Touches held back while the request ran must be released again, or the result would stay deaf
  // after the challenge screen closes.
  EXPECT_EQ(GKGameHelper::GetInstance()->getNoTouchCount(result), 0);
  tap(item(result->getMenu(), "Close"));
  frame();
  EXPECT_EQ(result->getParent(), screen_) << "the challenge screen lies over the close button";
}

TEST_F(GKChallengeResultTest, CloseRemovesTheResult) {
  auto* result = open<GKChallengeResult>(record(2, true, 0, 0));
  ASSERT_NE(result, nullptr);
  takeSounds();
  tap(item(result->getMenu(), "Close"));
  frame();
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  EXPECT_EQ(childOf<GKChallengeResult>(screen_), nullptr);
}

// --- Challenges without a result ------------------------------------------------------------------

TEST_F(GKChallengeResultTest, AReceivedChallengeCountsDownUnderThePlayerAndTurnsOutOfTimeAtZero) {
  // 3661 seconds are one hour, one minute and one second, so each of the three fields starts at 01
  // and each can be seen to change.
  auto* screen = open<GKChallengeNoResult>(record(0, false, 20, 3661));
  ASSERT_NE(screen, nullptr);
  floe::Label* countdown = screen->getCountdownLabel();
  EXPECT_EQ(countdown->getString(), "01:01:01");
  // For a received challenge the time stands on the player's side at 165, because the player's
  // score is still to come, and the challenger's score stands at 396.
  EXPECT_FLOAT_EQ(countdown->getPositionX(), 165);
  EXPECT_FLOAT_EQ(screen->getScoreLabel()->getPositionX(), 396);
  EXPECT_EQ(screen->getScoreLabel()->getString(), "980") << "the challenger's score";
  EXPECT_EQ(screen->getMainItem()->getName(), "Upload");
  EXPECT_EQ(screen->getMainLabel()->getString(), text("PublishC_Challenge"));
  ASSERT_NE(label(screen->getPanel(), "ScoreNumber"), nullptr);
  // This is the player's current score, the one that would be uploaded on accepting.
  EXPECT_EQ(label(screen->getPanel(), "ScoreNumber")->getString(), "1500");
  second();
  EXPECT_EQ(countdown->getString(), "01:01:00");
  // After the first second 3660 are left. Sixty more bring 3600, which carries from the minutes
  // into the hours, and a further 3599 leave exactly 1.
  for (int i = 0; i < 60; ++i) second();
  EXPECT_EQ(countdown->getString(), "01:00:00");
  for (int i = 0; i < 3599; ++i) second();
  EXPECT_EQ(countdown->getString(), "00:00:01");
  EXPECT_EQ(screen->getMainItem()->getName(), "Upload");
  // The last second changes the form in place: time, button and wager text are replaced and the
  // score to upload disappears.
  second();
  EXPECT_EQ(screen->getRemainingTime(), 0);
  EXPECT_EQ(countdown->getString(), text("Challenge_NoTime"));
  // The main item is fetched anew each time, because the form may replace it when the time runs
  // out.
  EXPECT_EQ(screen->getMainItem()->getName(), "Challenge");
  EXPECT_EQ(screen->getMainLabel()->getString(), text("PublishedC_ChallengeAgain"));
  EXPECT_EQ(label(screen->getPanel(), "ScoreNumber"), nullptr);
  EXPECT_EQ(label(screen->getPanel(), "ScoreLabel"), nullptr);
  EXPECT_EQ(screen->getWagerLabel()->getString(), text("Challenge_Return"));
  EXPECT_EQ(screen->getParent(), screen_) << "the screen stays open";
  // Further seconds must not take the time below 0 or turn the form a second time.
  for (int i = 0; i < 3; ++i) second();
  EXPECT_EQ(screen->getRemainingTime(), 0) << "the countdown has stopped";
}

TEST_F(GKChallengeResultTest, AChallengeWithNoTimeLeftOpensOutOfTime) {
  struct Case {
    int stake;
    int remaining;
    const char* wager;
  };
  // The stake chooses the wager text: with nothing staked nothing is returned, so the plain wager
  // text stays. A time of -30 is treated like 0.
  for (const Case& c : {Case{0, 0, "PublishC_Wage"}, Case{20, 0, "Challenge_Return"}, Case{5, -30, "Challenge_Return"}}) {
    SCOPED_TRACE("stake " + std::to_string(c.stake) + " remaining " + std::to_string(c.remaining));
    fresh();
    auto* screen = open<GKChallengeNoResult>(record(3, false, c.stake, c.remaining));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getCountdownLabel()->getString(), text("Challenge_NoTime"));
    EXPECT_EQ(screen->getMainItem()->getName(), "Challenge");
    EXPECT_EQ(screen->getWagerLabel()->getString(), text(c.wager));
    EXPECT_EQ(screen->getStakeLabel()->getString(), std::to_string(c.stake));
    EXPECT_EQ(label(screen->getPanel(), "ScoreNumber"), nullptr);
  }
}

TEST_F(GKChallengeResultTest, ThePlayersOwnRunningChallengeOnlyCloses) {
  auto* screen = open<GKChallengeNoResult>(record(0, true, 0, 100));
  ASSERT_NE(screen, nullptr);
  // The sides are swapped for a challenge the player sent: the player's score is known and stands
  // at 165, while the time runs at 396 for the opponent.
  EXPECT_FLOAT_EQ(screen->getScoreLabel()->getPositionX(), 165);
  EXPECT_EQ(screen->getScoreLabel()->getString(), "1200");
  EXPECT_FLOAT_EQ(screen->getCountdownLabel()->getPositionX(), 396);
  // 100 seconds are one minute and forty seconds.
  EXPECT_EQ(screen->getCountdownLabel()->getString(), "00:01:40");
  EXPECT_EQ(screen->getMainItem()->getName(), "Sure");
  EXPECT_EQ(screen->getMainLabel()->getString(), text("Global_Sure"));
  tap(screen->getMainItem());
  frame();
  EXPECT_EQ(childOf<GKChallengeNoResult>(screen_), nullptr);
  // Nothing is accepted here: the button only closes, as the player cannot accept a challenge of
  // their own.
  EXPECT_EQ(host().callCount("QBAsyncAcceptChallenge"), 0u);
}

TEST_F(GKChallengeResultTest, AcceptingNeedsTheStakeThenUploadsTheScoreAndCloses) {
  struct Case {
    int coins;
    bool sent;
  };
  // The stake is 20, so 19 coins are one too few and 20 are just enough. This pins the limit:
  // having exactly the stake suffices.
  for (const Case& c : {Case{19, false}, Case{20, true}}) {
    SCOPED_TRACE("coins " + std::to_string(c.coins));
    fresh();
    // The listener and the coins are set after fresh, so that they belong to this round and the
    // event count starts from nothing.
    listen(Event_FreshMailData);
    host().setCoins(c.coins);
    auto* screen = open<GKChallengeNoResult>(record(0, false, 20, 500));
    ASSERT_NE(screen, nullptr);
    takeSounds();
    tap(screen->getMainItem());
    frame();
    if (!c.sent) {
      EXPECT_EQ(host().callCount("QBAsyncAcceptChallenge"), 0u);
      GKPopWindows* window = popUp(screen);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->getKind(), WINDOWS_COIN_LECK);
      EXPECT_EQ(window->getLocalZOrder(), 10);
      EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
      // With too few coins the round ends at the window, since no request was sent that could be
      // answered.
      continue;
    }
    const auto accepted = host().calls("QBAsyncAcceptChallenge");
    ASSERT_EQ(accepted.size(), 1u);
    // 314 is the id of the challenge that is accepted.
    EXPECT_EQ(accepted[0].args.at(1), "314");
    // The score must wait for the acceptance. If it were sent at once, a refused acceptance would
    // still have uploaded it.
    EXPECT_EQ(host().callCount("QBAsyncSubmitScore"), 0u);
    EXPECT_TRUE(waiting(screen));
    answerAccept(true);
    const auto uploads = host().calls("QBAsyncSubmitScore");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args.at(1), "1500");
    // The mail is told to refresh only when the upload has succeeded, so an upload on its way
    // posts nothing yet.
    EXPECT_EQ(eventCount(Event_FreshMailData), 0);
    answerSubmit(true);
    EXPECT_EQ(eventCount(Event_FreshMailData), 1);
    EXPECT_EQ(childOf<GKChallengeNoResult>(screen_), nullptr);
  }
}

TEST_F(GKChallengeResultTest, AFailedAcceptanceOrUploadLeavesTheScreenForAnotherTry) {
  listen(Event_FreshMailData);
  auto* screen = open<GKChallengeNoResult>(record(0, false, 0, 500));
  ASSERT_NE(screen, nullptr);
  tap(screen->getMainItem());
  frame();
  answerAccept(false);
  // A failed acceptance ends the chain before the upload. The overlay is gone, so the button can
  // be tapped again.
  EXPECT_EQ(host().callCount("QBAsyncSubmitScore"), 0u);
  EXPECT_FALSE(waiting(screen));
  tap(screen->getMainItem());
  frame();
  answerAccept(true);
  // This time the second step fails. The screen must stay and no event may be posted, just as
  // after a failed acceptance.
  answerSubmit(false);
  EXPECT_FALSE(waiting(screen));
  EXPECT_EQ(screen->getParent(), screen_);
  EXPECT_EQ(eventCount(Event_FreshMailData), 0);
}

TEST_F(GKChallengeResultTest, OutOfTimeChallengesAgainThroughTheGate) {
  auto* screen = open<GKChallengeNoResult>(record(3, false, 0, 0));
  ASSERT_NE(screen, nullptr);
  tap(screen->getMainItem());
  frame();
  // An empty list holds no running challenge, so the new challenge is free to open.
  answerRecords(true, {});
  ASSERT_NE(screen->getChildByName<GKVSLayer*>("VSLayer"), nullptr);
}

TEST_F(GKChallengeResultTest, OnlySuccessfulAvatarDownloadsArePosted) {
  listen(Event_LoadLookLayerAvatar);
  auto* screen = open<GKChallengeNoResult>(record(0, true, 0, 100));
  ASSERT_NE(screen, nullptr);
  // The node is remembered so that the check below can tell whether it is still the same icon. A
  // failed download must not replace it, and neither may the player's own avatar.
  floe::Node* before = screen->getPanel()->getChildByName("TargetIcon");
  answerAvatar(challenge_test::kTargetUrl, false);
  EXPECT_EQ(eventCount(Event_LoadLookLayerAvatar), 0);
  answerAvatar(challenge_test::kMyUrl, true);
  EXPECT_EQ(eventCount(Event_LoadLookLayerAvatar), 1);
  EXPECT_EQ(screen->getPanel()->getChildByName("TargetIcon"), before);
  // The player's icon has left the default frame, so the successful download reached its own slot.
  EXPECT_NE(screen->getPanel()->getChildByName<floe::Sprite*>("MyIcon")->getSpriteFrameName(),
            "GameScene_AvatarDefault.png");
}

TEST_F(GKChallengeResultTest, TheFontTableGivesEachKindItsSize) {
  struct Case {
    int kind;
    float chinese;
    float other;
    bool number;
  };
  // Kind 3 is the one with the number font, and its size of 28 is the same in both languages. Kind
  // 9 has no size of its own and gets 12 with the language's font.
  const Case cases[] = {{0, 31, 36, false}, {1, 27, 30, false}, {2, 23, 28, false},
                        {3, 28, 28, true},  {4, 30, 32, false}, {9, 12, 12, false}};
  for (const char* language : {"zh", "en"}) {
    fresh();
    // getTTFConfig is static and takes the kind alone, so the language has to be set before it is
    // asked.
    start(language);
    const bool cn = std::string(language) == "zh";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + " kind " + std::to_string(c.kind));
      const floe::TTFConfig config = GKChallengeNoResult::getTTFConfig(c.kind);
      EXPECT_FLOAT_EQ(config.fontSize, cn ? c.chinese : c.other);
      EXPECT_EQ(config.fontFilePath,
                c.number ? std::string("FontFiles/AGENCYB.TTF") : GKGameHelper::GetInstance()->getLanguageFont());
    }
  }
}

TEST_F(GKChallengeResultTest, TouchesNeverReachTheScreenBelow) {
  auto* screen = open<GKChallengeNoResult>(record(0, true, 0, 100));
  ASSERT_NE(screen, nullptr);
  // The point lies near the top left corner, away from the buttons, so it is the layer as a whole
  // that must hold the touch back.
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(40, 1100)));
}

TEST_F(GKChallengeResultTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    const std::string lang = language;
    // result tells which of the two classes shows the record.
    struct Shot {
      const char* name;
      ChallengeRecordInfo r;
      bool result;
    };
    // The long nickname and the manifesto of fifteen characters try how the running form copes
    // with long texts.
    ChallengeRecordInfo longName = record(0, false, 20, 3661);
    longName.nickname = "A rather long nickname indeed";
    longName.manifesto = "一二三四五六七八九十一二三四五";
    const Shot shots[] = {{"won", record(1, true, 20, 0), true},
                          {"lost", record(2, false, 20, 0), true},
                          {"running", longName, false},
                          {"outoftime", record(3, false, 20, 0), false}};
    for (const Shot& shot : shots) {
      SCOPED_TRACE(shot.name);
      fresh();
      // The director is made after fresh and before open, so the layer is built and drawn under
      // the same one.
      director_ = std::make_unique<floe_test::HeadlessDirector>(320, 568);
      // Stays null for the forms without a result, which have no share button to hold down.
      GKChallengeResult* result = nullptr;
      if (shot.result)
        ASSERT_NE(result = open<GKChallengeResult>(shot.r, lang), nullptr);
      else
        ASSERT_NE(open<GKChallengeNoResult>(shot.r, lang), nullptr);
      // Only the player's avatar arrives, so the picture shows a downloaded icon next to the
      // opponent's default one.
      answerAvatar(challenge_test::kMyUrl, true);
      ASSERT_NO_FATAL_FAILURE(shoot(std::string("challenge_") + shot.name + "_" + lang));
      if (result && result->getShareButton()) {
        // Held down, the share button previews the picture.
        floe::ui::Button* share = result->getShareButton();
        const floe::Size s = share->getContentSize();
        const floe::Vec2 at = share->convertToWorldSpace(floe::Vec2(s.width / 2, s.height / 2));
        // The preview is visible only while the button is held, so the picture is taken between
        // the beginning of the touch and its end.
        dispatcher()->handleTouchBegan(1, at);
        ASSERT_NO_FATAL_FAILURE(shoot(std::string("challenge_share_") + lang));
        // The touch is ended before the director goes, so that no held touch is carried into the
        // next picture.
        dispatcher()->handleTouchCancelled(1, at);
      }
      // The director is given up at the end of each round, before the next fresh and the next
      // director.
      director_.reset();
    }
  }
}

}  // namespace
