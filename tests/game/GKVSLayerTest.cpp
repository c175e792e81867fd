// The challenge screen: the wager and the coins it needs, the manifesto box, the avatars and the
// two requests that send a challenge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ChallengeFixture.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Value.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "floe/ui/EditBox.h"
#include "floe/ui/TextInput.h"
#include "shell/GKConstants.h"
#include "social/GKChallengeHelp.h"
#include "social/GKVSLayer.h"
#include "support/RenderHelpers.h"

namespace {

using challenge_test::kMyUrl;
using challenge_test::kTargetUrl;

// Opens the challenge screen for opponent 77, taps its buttons as a player would and reads the
// outcome from the fake host's recorded calls, the sounds played and the nodes on screen. A send
// runs in two steps: Publish records an invitation, answerInvite lets the score upload follow, and
// answerSubmit ends it. Tests that loop over cases call fresh before each one, so calls, sounds
// and nodes of one case don't leak into the next. open must come before press, button or shown,
// which all use vs_.
class GKVSLayerTest : public challenge_test::ChallengeFixture {
 protected:
  // The text input is a singleton that outlasts a test, so a box still being edited is detached
  // before the base fixture takes the screen down.
  void TearDown() override {
    floe::TextInput::getInstance()->detachAll();
    ChallengeFixture::TearDown();
  }
  // A failed ASSERT in here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop the test as well. The sounds of opening are dropped at the end, leaving later checks
  // with the test's own.
  void open(const std::string& language = "en") {
    start(language);
    vs_ = GKVSLayer::create(77, "Rival", kTargetUrl);
    ASSERT_NE(vs_, nullptr);
    screen_->addChild(vs_, 10);
    frame();
    takeSounds();
  }
  floe::MenuItem* button(const char* name) const { return item(vs_->getMenu(), name); }
  // The frame after the tap lets the screen react before the caller looks at it.
  void press(const char* name) {
    floe::MenuItem* b = button(name);
    ASSERT_NE(b, nullptr) << name;
    tap(b);
    frame();
  }
  // Reads through vs_, so a test that expects the screen to close must hold its own reference
  // first.
  bool shown() const { return vs_->getParent() != nullptr; }
  // The text of the one invitation sent, or "" when none.
  static std::vector<std::string> invitation() {
    const auto sent = host().calls("QBAsyncIntiveChallenge");
    // Two or more calls also give an empty list, so a doubled invitation fails the callers' check
    // for four arguments. Of these, 1 is the opponent's id, 2 the manifesto and 3 the wager.
    return sent.size() == 1 ? sent[0].args : std::vector<std::string>{};
  }
  std::string defaultText() const { return GKGameHelper::GetInstance()->getPlistString("Rank_VS_Default"); }

  GKVSLayer* vs_ = nullptr;
};

TEST_F(GKVSLayerTest, TheWagerNeedsItsCoinsWhileNoWagerSendsWithAnyBalance) {
  struct Case {
    bool wager;
    int coins;
    bool sent;
  };
  // The wager costs 20, so 19 and 20 coins test both sides of the limit, and 0 coins without a
  // wager shows that the balance is then ignored.
  for (const Case& c : {Case{false, 0, true}, Case{true, 19, false}, Case{true, 20, true}}) {
    SCOPED_TRACE("wager " + std::to_string(c.wager) + " coins " + std::to_string(c.coins));
    fresh();
    host().setCoins(c.coins);
    ASSERT_NO_FATAL_FAILURE(open());
    if (c.wager) press("Wage");
    EXPECT_EQ(vs_->getStake(), c.wager ? 20 : 0);
    // Drops the click of the wager button, so that a refused send is seen to play the window's
    // opening sound alone.
    takeSounds();
    press("Publish");
    const std::vector<std::string> args = invitation();
    if (c.sent) {
      ASSERT_EQ(args.size(), 4u);
      EXPECT_EQ(args[1], "77");
      EXPECT_EQ(args[3], c.wager ? "20" : "0");
      EXPECT_EQ(popUp(vs_), nullptr);
      EXPECT_TRUE(waiting(vs_));
    } else {
      EXPECT_TRUE(args.empty());
      GKPopWindows* window = popUp(vs_);
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->getKind(), WINDOWS_COIN_LECK);
      EXPECT_EQ(window->getLocalZOrder(), 10);
      EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
      EXPECT_FALSE(waiting(vs_));
    }
  }
}

TEST_F(GKVSLayerTest, TheTickShowsOnTheChosenWager) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Gives the image names of both boxes, no wager first, so one comparison proves that exactly one
  // is ticked.
  auto ticks = [this] {
    return std::make_pair(button("NoWage")->getResourceName(), button("Wage")->getResourceName());
  };
  EXPECT_EQ(ticks(), std::make_pair(std::string("Ranking_StakeBox_Yes.png"), std::string("Ranking_StakeBox_No.png")));
  press("Wage");
  EXPECT_EQ(ticks(), std::make_pair(std::string("Ranking_StakeBox_No.png"), std::string("Ranking_StakeBox_Yes.png")));
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  press("NoWage");
  EXPECT_EQ(vs_->getStake(), 0);
  EXPECT_EQ(ticks(), std::make_pair(std::string("Ranking_StakeBox_Yes.png"), std::string("Ranking_StakeBox_No.png")));
}

TEST_F(GKVSLayerTest, TheManifestoTakesFifteenCharactersAndAnEmptyBoxSendsTheDefault) {
  struct Case {
    const char* name;
    std::string typed;     // typed into a box opened once; "" with `edit` false: never touched
    bool edit;
    bool byReturn;         // editing ends by the return key, else by closing the keyboard
    std::string expected;  // sent; "<default>" for the default text
  };
  // The limit counts characters and not bytes: the Chinese case keeps 15 of 16 characters, which
  // take 45 bytes in UTF-8. The two emptied cases end editing in different ways and must both fall
  // back to the default text.
  const Case cases[] = {
      {"never edited", "", false, false, "<default>"},
      {"16 typed", "abcdefghijklmnop", true, true, "abcdefghijklmno"},
      {"16 Chinese", "一二三四五六七八九十一二三四五六", true, true, "一二三四五六七八九十一二三四五"},
      {"emptied, return", "", true, true, "<default>"},
      {"emptied, closed", "", true, false, "<default>"},
      {"typed, closed", "See you", true, false, "See you"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    ASSERT_NO_FATAL_FAILURE(open());
    floe::ui::EditBox* box = vs_->getEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPlaceHolder(), defaultText());
    if (c.edit) {
      tap(box);
      ASSERT_TRUE(box->isEditing());
      EXPECT_EQ(box->getPlaceHolder(), "") << "the placeholder goes while typing";
      floe::TextInput::getInstance()->insertText(c.typed);
      if (c.byReturn)
        floe::TextInput::getInstance()->returnKey();
      else
        box->closeKeyboard();
      EXPECT_FALSE(box->isEditing());
      if (c.typed.empty()) {
        EXPECT_EQ(box->getPlaceHolder(), defaultText());
      }
    }
    // The default is looked up only now, because the cases are built before open has started a
    // language.
    const std::string expected = c.expected == "<default>" ? defaultText() : c.expected;
    // After the keyboard is merely closed, the manifesto is not checked here; that case is judged
    // by the text sent below.
    if (c.byReturn || !c.edit) {
      EXPECT_EQ(vs_->getManifesto(), expected);
    }
    press("Publish");
    const std::vector<std::string> args = invitation();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[2], expected);
  }
}

// Neither return nor closing the keyboard comes before Publish, so the text has to be taken from a
// box that is still being edited.
TEST_F(GKVSLayerTest, PressingSendWhileTypingSendsWhatWasTyped) {
  ASSERT_NO_FATAL_FAILURE(open());
  tap(vs_->getEditBox());
  floe::TextInput::getInstance()->insertText("Hi there");
  press("Publish");
  const std::vector<std::string> args = invitation();
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[2], "Hi there");
}

TEST_F(GKVSLayerTest, SendingInvitesThenUploadsTheScoreThenReloadsTheMailAndCloses) {
  listen(Event_FreshMailData);
  ASSERT_NO_FATAL_FAILURE(open());
  // Opening the screen already asks the host for both avatars; clearing leaves only the calls that
  // sending makes.
  host().clearCalls();
  press("Publish");
  EXPECT_EQ(host().callCount("QBAsyncIntiveChallenge"), 1u);
  EXPECT_EQ(host().callCount("QBAsyncSubmitScore"), 0u) << "the score goes only once the invitation exists";
  answerInvite(true);
  const auto uploads = host().calls("QBAsyncSubmitScore");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].args.at(1), "1500");
  // The wait overlay spans both requests, so it must still be up between the invitation's answer
  // and the upload's.
  EXPECT_TRUE(waiting(vs_));
  vs_->retain();  // to look at it after it has gone
  answerSubmit(true);
  EXPECT_EQ(eventCount(Event_FreshMailData), 1);
  EXPECT_FALSE(shown());
  vs_->release();
}

// Fails each of the two steps in turn. A failed invitation must not upload a score, and a failed
// upload must not reload the mail.
TEST_F(GKVSLayerTest, AFailedRequestLeavesTheScreenOpenForAnotherTry) {
  listen(Event_FreshMailData);
  ASSERT_NO_FATAL_FAILURE(open());
  press("Publish");
  answerInvite(false);
  EXPECT_EQ(host().callCount("QBAsyncSubmitScore"), 0u);
  EXPECT_FALSE(waiting(vs_));
  EXPECT_TRUE(shown());
  // This second press can work only because the overlay went away with the first failure.
  press("Publish");
  answerInvite(true);
  answerSubmit(false);
  EXPECT_FALSE(waiting(vs_));
  EXPECT_TRUE(shown());
  EXPECT_EQ(eventCount(Event_FreshMailData), 0);
}

// An invitation, then a score upload, that the platform never answers: after each time-out the
// overlay goes and the screen stays open for another try, as on failure answers; the late
// answers are ignored (no upload after a timed-out invitation, no closing after a timed-out
// upload).
TEST_F(GKVSLayerTest, UnansweredRequestsFailAfterTheTimeOutAndLateAnswersAreIgnored) {
  listen(Event_FreshMailData);
  ASSERT_NO_FATAL_FAILURE(open());
  press("Publish");
  floe::Director::getInstance()->advance(GKIosAndroid::kRequestTimeoutSeconds - 0.5);
  EXPECT_TRUE(waiting(vs_));
  floe::Director::getInstance()->advance(1);
  EXPECT_FALSE(waiting(vs_));
  EXPECT_TRUE(shown());
  answerInvite(true);
  EXPECT_EQ(host().callCount("QBAsyncSubmitScore"), 0u);
  EXPECT_FALSE(waiting(vs_));

  press("Publish");
  answerInvite(true);
  ASSERT_EQ(host().callCount("QBAsyncSubmitScore"), 1u);
  EXPECT_TRUE(waiting(vs_));
  floe::Director::getInstance()->advance(GKIosAndroid::kRequestTimeoutSeconds + 0.5);
  EXPECT_FALSE(waiting(vs_));
  EXPECT_TRUE(shown());
  answerSubmit(true);
  EXPECT_TRUE(shown());
  EXPECT_EQ(eventCount(Event_FreshMailData), 0);
}

TEST_F(GKVSLayerTest, AnAnswerAfterTheScreenClosedIsIgnored) {
  ASSERT_NO_FATAL_FAILURE(open());
  press("Publish");
  press("Close");
  EXPECT_TRUE(shown()) << "the wait overlay holds the buttons";
  // The test holds no reference of its own, so vs_ is not used after this; only the host's calls
  // are checked.
  vs_->removeFromParent();
  answerInvite(true);
  EXPECT_EQ(host().callCount("QBAsyncSubmitScore"), 0u);
}

TEST_F(GKVSLayerTest, BothAvatarsArriveInEitherOrderAndStrangersChangeNothing) {
  for (bool targetFirst : {true, false}) {
    SCOPED_TRACE(targetFirst ? "opponent first" : "mine first");
    fresh();
    ASSERT_NO_FATAL_FAILURE(open());
    floe::Node* panel = vs_->getPanel();
    floe::Node* myDefault = panel->getChildByName("MyIcon");
    floe::Node* targetDefault = panel->getChildByName("TargetIcon");
    ASSERT_NE(myDefault, nullptr);
    ASSERT_NE(targetDefault, nullptr);
    const auto asked = host().calls("QBAsyncLoadURLImage");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].args.at(1), kTargetUrl) << "the opponent's first";
    EXPECT_EQ(asked[1].args.at(1), kMyUrl);

    // Taken while both defaults are in place; the same count at the end shows that no icon was
    // stacked on another.
    const size_t children = panel->getChildren().size();
    // Posts the download event directly, without the host, so that the address and result can be
    // ones the screen never asked for or has to refuse.
    auto post = [](bool ok, const std::string& address) {
      GKGameHelper::GetInstance()->pushEvent(
          Event_LoadVSAvatar, GKRefValue<floe::Value>::create(floe::Value(floe::ValueMap{
                                  {"Result", floe::Value(ok)},
                                  {"Path", floe::Value(challenge_test::avatarFile())},
                                  {"sourceURL", floe::Value(address)}})));
    };
    post(true, "http://avatars.test/someone-else.png");
    post(false, kTargetUrl);  // a failed download keeps the default
    post(false, kMyUrl);
    EXPECT_EQ(panel->getChildByName("MyIcon"), myDefault);
    EXPECT_EQ(panel->getChildByName("TargetIcon"), targetDefault);
    EXPECT_EQ(panel->getChildren().size(), children);

    answerAvatar(targetFirst ? kTargetUrl : kMyUrl, true);
    answerAvatar(targetFirst ? kMyUrl : kTargetUrl, true);
    floe::Node* mine = panel->getChildByName("MyIcon");
    floe::Node* theirs = panel->getChildByName("TargetIcon");
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    // The lookup is by name, so a different pointer under the same name means that the default was
    // swapped for a new node.
    EXPECT_NE(mine, myDefault);
    EXPECT_NE(theirs, targetDefault);
    EXPECT_EQ(mine->getPosition(), floe::Vec2(165, 385));
    EXPECT_EQ(theirs->getPosition(), floe::Vec2(396, 385));
    EXPECT_EQ(panel->getChildren().size(), children) << "each new icon replaces its default";
  }
}

TEST_F(GKVSLayerTest, CloseRemovesTheScreenAndHelpShowsTheRules) {
  ASSERT_NO_FATAL_FAILURE(open());
  press("Help");
  GKChallengeHelp* help = childOf<GKChallengeHelp>(vs_);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getLocalZOrder(), 20);
  // The help layer is removed and its sounds dropped, so that the tap on Close is judged alone.
  help->removeFromParent();
  takeSounds();
  press("Close");
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  EXPECT_EQ(screen_->getChildren().size(), 0u);
}

// One point lies near the top left corner and the other in the middle of the 640 x 1136 screen, so
// touches must be held back beside the panel as well as on it.
TEST_F(GKVSLayerTest, TouchesNeverReachTheScreenBelow) {
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(40, 1100)));
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(320, 568)));
}

// VS_SCREENSHOTS names a folder to keep the pictures in.
TEST_F(GKVSLayerTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    fresh();
    // Set after fresh and before the screen is created, so the picture is drawn with this score.
    GKGlobal::GetInstance()->setCurrentScore(12860);
    floe_test::HeadlessDirector director(320, 568);
    vs_ = nullptr;
    start(language);
    vs_ = GKVSLayer::create(77, "A rather long nickname indeed", kTargetUrl);
    ASSERT_NE(vs_, nullptr);
    // A light backdrop at z -5, beneath the screen at 10, gives the dimming something to show on.
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    screen_->addChild(vs_, 10);
    frame();
    // Only the player's own avatar is answered, so the picture shows a downloaded icon beside a
    // default one.
    answerAvatar(kMyUrl, true);
    press("Wage");
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    const char* folder = std::getenv("VS_SCREENSHOTS");
    const std::string path = (folder ? std::string(folder) : dir_.path()) + "/vs_" + language + ".png";
    EXPECT_TRUE(image->saveToFile(path)) << path;
    // The backdrop darkens what lies below the panel.
    const floe::Color4B corner = floe_test::pixel(image, 5, 20);
    // The bare backdrop adds up to 200 + 220 + 255 = 675, so a sum under 600 shows that the corner
    // was darkened.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 200) << corner;
  }
}

}  // namespace
