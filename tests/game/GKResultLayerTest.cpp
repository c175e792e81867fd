// The game-over screen: which advertisement follows a game, which message the rotating button
// shows, where replay and home lead, and how it looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "ads/GKAdLayer.h"
#include "ads/GKPlatformADLayer.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/base/Random.h"
#include "floe/core/Scene.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/TextureCache.h"
#include "game/GKDashStart.h"
#include "game/GKGameScene.h"
#include "logger.h"
#include "screens/GKPopWindows.h"
#include "screens/GKResultLayer.h"
#include "shell/GKConstants.h"
#include "shell/GKMainScene.h"
#include "store/GKUserData.h"
#include "support/RenderHelpers.h"

namespace {

// Each test calls open() before it uses result_ or the helpers that read it. fresh() rebuilds the
// surroundings but does not reset result_, so a table row that calls fresh() has to open the
// screen again before looking at anything.
class GKResultLayerTest : public screen_test::ScreenFixture {
 protected:
  // No recommended-games window over the buttons unless a test asks for one.
  void SetUp() override {
    // The base goes first because params() writes into dir_. A value of 2 leads to the
    // interstitial or to nothing, as the table of the first test shows, so the offer window at
    // z-order 101 does not cover the buttons.
    ScreenFixture::SetUp();
    params(R"({"OutAD_Probability":"2"})");
  }
  void TearDown() override {
    // The path set by params() lies in this test's own folder and the logger outlives the fixture,
    // so it is cleared before the base tears down.
    logger_setOnlineConfigPath(nullptr);
    ScreenFixture::TearDown();
  }
  // The online parameters as the platform last delivered them.
  void params(const std::string& json) {
    // Can be called again within a test: the same file is overwritten and the logger is given its
    // path again. The file has to be complete before the config is enabled.
    const std::string path = dir_ / "params.json";
    ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(json, path));
    logger_setOnlineConfigPath(path.c_str());
    logger_enableOnlineConfig();
  }
  // Shows the screen after a game and waits for its sheet.
  void open(const std::string& language = "en") {
    // Everything the screen reads on opening (score, best, login, seed, online parameters) has to
    // be set before this call.
    start(language);
    result_ = GKResultLayer::createSelf();
    screen_->addChild(result_, 15);
    // The menu exists only once the sheet has loaded. Each round waits for the loader and then
    // runs a frame so that the delivery can be handled; 200 rounds are the limit, so a lost sheet
    // fails instead of hanging.
    for (int i = 0; i < 200 && !result_->getMenu(); ++i) {
      floe::TextureCache::getInstance()->waitForQuit();
      frame();
    }
    // A failed ASSERT leaves only this helper, so a caller that must stop as well wraps the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(result_->getMenu(), nullptr) << "the sheet never arrived";
    // Drops the sounds of opening, so that a later takeSounds() returns just what the test's own
    // presses caused.
    takeSounds();
  }
  // The news brief asked for on opening (the waiting overlay holds the buttons until then).
  static void answerBrief(const std::string& text = R"({"credit":3,"hasRankReward":false,"hasChallengeMSG":false})") {
    // The answer has to carry the id of the latest request, so the screen must already have asked
    // for its brief: call this after open().
    GKAndroidCpp::toIns()->QBAsyncRefreshUserBriefCallback(shell_test::host().lastRequestId("QBAsyncRefreshUserBrief"),
                                                           true, text);
    // One frame lets the answer take effect before the test presses a button.
    frame();
  }
  // Runs the fixture's own tear-down and set-up by hand, so that a table row starts as a separate
  // test would. The event records are emptied here too, or counts from the row before would carry
  // over.
  void fresh() {
    TearDown();
    SetUp();
    eventCounts_.clear();
    listened_.clear();
  }
  // The best score goes straight into the user data, bypassing a played game. Tests set it before
  // open().
  static void setBest(int score) { GKUserData::GetInstance()->setIntForKey("UserScore", score); }
  floe::MenuItem* button(const std::string& name) const {
    return result_->getMenu()->getChildByName<floe::MenuItem*>(name);
  }
  // Both the type and z-order 101 must match, so a pop-up window at another depth is not taken for
  // the offer. Null means that no offer is up.
  GKPopWindows* adOffer() const {
    for (floe::Node* n : result_->getChildren())
      if (auto* w = dynamic_cast<GKPopWindows*>(n); w && n->getLocalZOrder() == 101) return w;
    return nullptr;
  }
  // Steps the director once before looking, so that a scene change asked for by the last press can
  // take effect. Returns the first child of the running scene, or null when there is no scene or
  // it is empty.
  static floe::Node* runningRoot() {
    floe::Director::getInstance()->advance(1.0 / 60);
    floe::Scene* running = floe::Director::getInstance()->getRunningScene();
    return running && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
  }

  // Set by open(). The screen holds the layer as its child; this pointer adds no reference of its
  // own.
  GKResultLayer* result_ = nullptr;
};

// Absent, empty and non-numeric values all count as no probability and give the offer, even with
// an interstitial ready. With 1 or 2 the interstitial is chosen, and when it is not ready the
// offer does not step in.
TEST_F(GKResultLayerTest, TheOnlineProbabilityChoosesBetweenInterstitialAndRecommendedGames) {
  struct Case {
    const char* json;
    bool ready;
    bool interstitial;  // shown
    bool offer;         // the recommended-games window
  };
  const Case cases[] = {
      {R"({"Other":"1"})", true, false, true},           // absent: always the offer
      {R"({"OutAD_Probability":""})", true, false, true},
      {R"({"OutAD_Probability":"abc"})", true, false, true},
      {R"({"OutAD_Probability":"1"})", true, true, false},
      {R"({"OutAD_Probability":"2"})", true, true, false},
      {R"({"OutAD_Probability":"2"})", false, false, false},  // not ready: nothing at all
  };
  // Six rows under three seeds make 18 openings. The expected result is the same for each seed, so
  // a row that depended on the draw would fail under one of them.
  for (uint32_t seed : {1u, 7u, 12345u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.json) + " ready " + std::to_string(c.ready) + " seed " + std::to_string(seed));
      fresh();
      params(c.json);
      // Readiness and seed come after fresh() and before open(), because the advertisement is
      // chosen while the screen opens.
      shell_test::host().setInterstitialReady(c.ready);
      floe::randomSeed(seed);
      open();
      EXPECT_EQ(shell_test::host().callCount("ADSShowYumiInterstitial"), c.interstitial ? 1u : 0u);
      EXPECT_EQ(adOffer() != nullptr, c.offer);
      // The banner is asked for in every row, whatever else is shown. More than one request is
      // accepted.
      EXPECT_GE(shell_test::host().callCount("ADSShowYumiBanner"), 1u);
    }
  }
}

// Each row lacks one thing: a second game, a successful answer, a platform, or again a second game
// although a platform is there. The next test shows that two games and one platform are enough for
// both slots.
TEST_F(GKResultLayerTest, AnInHouseAnswerTooSmallFallsBackToTheInterstitial) {
  const std::string game = R"({"gameid":5,"name":"G","icon":"i","description":"d","picture":"gp"})";
  struct Case {
    const char* slot;
    bool ok;
    std::string json;
  };
  const Case cases[] = {
      {"game1", true, R"({"platforms":[],"games":[)" + game + "]}"},
      {"game1", false, ""},
      {"platform1", true, R"({"platforms":[],"games":[)" + game + "," + game + "]}"},
      {"platform1", true, R"({"platforms":[{"picture":"p"}],"games":[)" + game + "]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + " " + c.json);
    fresh();
    open();
    // The brief's waiting overlay has to go first, or it would be counted together with the
    // overlay of the ad request below.
    answerBrief();
    shell_test::host().setInterstitialReady(true);
    shell_test::host().clearCalls();
    // Draw until the slot of this row is asked for.
    for (uint32_t seed = 1; seed < 40; ++seed) {
      // Each event draws a slot at random. Seeding with 1, 2, 3 and so on makes the search
      // repeatable and bounds it at 39 tries.
      floe::randomSeed(seed);
      GKGameHelper::GetInstance()->pushEvent(Event_ShowQuillAds, nullptr);
      const auto asked = shell_test::host().calls("QBAsyncGetAD");
      ASSERT_FALSE(asked.empty());
      if (asked.back().args.at(1) == c.slot) break;
      // A request for the other slot is answered as failed so that it does not stay open. That
      // failure itself leads to the interstitial, so the calls are cleared afterwards; otherwise
      // the single interstitial expected below would be counted twice or more.
      GKAndroidCpp::toIns()->QBAsyncGetADCallback(std::stoi(asked.back().args.at(0)), false, "");
      frame();
      shell_test::host().clearCalls();
    }
    // The loop breaks before answering or clearing, so the matching request is still open and
    // still in the call list.
    const auto asked = shell_test::host().calls("QBAsyncGetAD");
    ASSERT_EQ(asked.back().args.at(1), c.slot);
    // One overlay blocks touches while the answer is awaited.
    EXPECT_EQ(GKGameHelper::GetInstance()->getNoTouchCount(result_), 1);
    GKAndroidCpp::toIns()->QBAsyncGetADCallback(std::stoi(asked.back().args.at(0)), c.ok, c.json);
    frame();
    EXPECT_EQ(shell_test::host().callCount("ADSShowYumiInterstitial"), 1u);
    EXPECT_EQ(GKGameHelper::GetInstance()->getNoTouchCount(result_), 0) << "the overlay goes in every case";
  }
}

// One answer serves both slots: its two games satisfy game1, and together with its platform they
// satisfy platform1.
TEST_F(GKResultLayerTest, AnInHouseAnswerWithTwoGamesOpensItsAdLayerUntilClosed) {
  const std::string game = R"({"gameid":5,"name":"G","icon":"i","description":"d","picture":"gp"})";
  const std::string json = R"({"platforms":[{"picture":"p"}],"games":[)" + game + "," + game + "]}";
  for (const char* slot : {"game1", "platform1"}) {
    SCOPED_TRACE(slot);
    fresh();
    open();
    answerBrief();
    shell_test::host().setInterstitialReady(true);
    shell_test::host().clearCalls();
    // The same search for a slot as in the test before: wrong draws are answered as failed and
    // their calls cleared, so the interstitial count of 0 below covers the matching request alone.
    for (uint32_t seed = 1; seed < 40; ++seed) {
      floe::randomSeed(seed);
      GKGameHelper::GetInstance()->pushEvent(Event_ShowQuillAds, nullptr);
      const auto asked = shell_test::host().calls("QBAsyncGetAD");
      ASSERT_FALSE(asked.empty());
      if (asked.back().args.at(1) == slot) break;
      GKAndroidCpp::toIns()->QBAsyncGetADCallback(std::stoi(asked.back().args.at(0)), false, "");
      frame();
      shell_test::host().clearCalls();
    }
    const auto asked = shell_test::host().calls("QBAsyncGetAD");
    ASSERT_EQ(asked.back().args.at(1), slot);
    GKAndroidCpp::toIns()->QBAsyncGetADCallback(std::stoi(asked.back().args.at(0)), true, json);
    frame();
    GKAdLayerBase* layer = nullptr;
    for (floe::Node* n : result_->getChildren())
      if (auto* ad = dynamic_cast<GKAdLayerBase*>(n)) layer = ad;
    ASSERT_NE(layer, nullptr);
    const bool platform = std::string(slot) == "platform1";
    // Both slots open a GKAdLayerBase, but only platform1 opens the GKPlatformADLayer kind.
    EXPECT_EQ(dynamic_cast<GKPlatformADLayer*>(layer) != nullptr, platform);
    EXPECT_EQ(layer->getLocalZOrder(), 101);
    EXPECT_EQ(shell_test::host().callCount("ADSShowYumiInterstitial"), 0u);
    // Hiding the banner must be the last call to the host, so nothing may show it again behind the
    // ad.
    EXPECT_EQ(shell_test::host().methodNames().back(), "ADSHideYumiBanner");
    EXPECT_EQ(GKGameHelper::GetInstance()->getNoTouchCount(result_), 0);
    // The ad layer builds its menu after its own pictures have loaded, so it needs the same wait
    // as the result screen.
    for (int i = 0; i < 200 && !layer->getMenu(); ++i) {
      floe::TextureCache::getInstance()->waitForQuit();
      frame();
    }
    ASSERT_NE(layer->getMenu(), nullptr);
    shell_test::host().clearCalls();
    floe::Node* close = layer->getMenu()->getChildByName("Close");
    ASSERT_NE(close, nullptr);
    // The button's position is given in its parent's space, so the parent does the conversion to a
    // world point.
    tap(close->getParent()->convertToWorldSpace(close->getPosition()));
    EXPECT_EQ(shell_test::host().callCount("ADSShowYumiBanner"), 1u) << "the banner comes back";
    for (floe::Node* n : result_->getChildren()) EXPECT_EQ(dynamic_cast<GKAdLayerBase*>(n), nullptr);
  }
}

// Logged out, the kind is 0 or 1 whatever the score and features. Logged in, a score above 200
// that reaches 80% of the best always gives the share kind. Otherwise 6 is possible, 3 joins it
// with the ranking open, and 2 while the shake has not been used.
TEST_F(GKResultLayerTest, TheMessageKindFollowsLoginScoreAndFeatures) {
  struct Case {
    bool loggedIn;
    int score;
    int best;
    bool ranking;
    bool usedShake;
    std::set<int> kinds;  // every kind seen over the seeds
  };
  // The two middle score rows sit on either side of the limit: 0.8 x 250 = 200, which 201 reaches,
  // and 0.8 x 252 = 201.6, which it misses.
  const Case cases[] = {
      {false, 5000, 100, true, false, {0, 1}},
      {false, 0, 0, false, true, {0, 1}},
      {true, 200, 200, false, true, {6}},     // exactly 200 never shares
      {true, 201, 250, false, true, {7}},     // 201 >= 0.8 x 250
      {true, 201, 252, false, true, {6}},     // 201 < 0.8 x 252
      {true, 10, 100, true, false, {2, 3, 6}},
      {true, 10, 100, true, true, {3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.loggedIn) + " " + std::to_string(c.score) + "/" + std::to_string(c.best));
    std::set<int> seen;
    // The kind is drawn on opening, so each row is opened twelve times. The comparison after the
    // loop asks for exactly the listed set: a kind that never turns up fails as much as an
    // unexpected one.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      fresh();
      shell_test::setAccountLoggedIn(c.loggedIn);
      shell_test::setRankingOpened(c.ranking);
      GKGlobal::GetInstance()->setUsedShake(c.usedShake);
      setBest(c.best);
      GKGlobal::GetInstance()->setCurrentScore(c.score);
      floe::randomSeed(seed);
      open();
      seen.insert(result_->getMessageKind());
      auto* message = button("Message");
      ASSERT_NE(message, nullptr);
      const bool share = result_->getMessageKind() == RESULT_MSG_SHARE;
      // On the share face the large button has a tag of its own, RESULT_MSG_SHARE_PICTURE; the
      // small button inside it carries RESULT_MSG_SHARE. For the other kinds tag and kind are
      // equal.
      EXPECT_EQ(message->getTag(), share ? RESULT_MSG_SHARE_PICTURE : result_->getMessageKind());
      // The share face sits 10 lower than the others, and the start button below it 20 lower.
      EXPECT_FLOAT_EQ(message->getPositionY(), share ? 594.f : 604.f);
      EXPECT_FLOAT_EQ(button("Start")->getPositionY(), share ? 316.f : 336.f);
    }
    EXPECT_EQ(seen, c.kinds);
  }
}

// The same button is pressed in both rows and only the login state differs. A null arg skips the
// check of the argument.
TEST_F(GKResultLayerTest, MessagePressesReachThePlatform) {
  struct Case {
    bool loggedIn;
    bool usedShake;
    const char* call;
    const char* arg;
  };
  for (const Case& c : {Case{false, true, "QBShowLoginLayer", nullptr}, Case{true, true, "QBShowLBSLayer", "2"}}) {
    SCOPED_TRACE(c.call);
    fresh();
    shell_test::setAccountLoggedIn(c.loggedIn);
    GKGlobal::GetInstance()->setUsedShake(c.usedShake);
    open();
    answerBrief();
    shell_test::host().clearCalls();
    tap(button("Message"));
    const auto calls = shell_test::host().calls(c.call);
    ASSERT_EQ(calls.size(), 1u);
    if (c.arg) {
      EXPECT_EQ(calls[0].args.at(0), c.arg);
    }
    // The order counts: here the opening sound comes before the button sound, the reverse of the
    // replay button that opens the dash panel.
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3", "SoundFiles/Eff_Btn.mp3"}));
  }
}

TEST_F(GKResultLayerTest, TheShareKindSharesTheRenderedPictureOnlyFromItsSmallButton) {
  // 201 is above 200 and reaches 0.8 x 250 = 200, so the share kind is certain and no seed is
  // needed.
  shell_test::setAccountLoggedIn(true);
  setBest(250);
  GKGlobal::GetInstance()->setCurrentScore(201);
  open();
  answerBrief();
  ASSERT_EQ(result_->getMessageKind(), RESULT_MSG_SHARE);
  floe::MenuItem* message = button("Message");
  const floe::Node* preview = message->getChildByName("SharePreview");
  ASSERT_NE(preview, nullptr);
  const floe::Rect box = preview->getBoundingBox();
  EXPECT_NEAR(box.size.width, 396, 0.5);
  EXPECT_NEAR(box.getMidX(), 168, 0.5);
  EXPECT_NEAR(box.getMidY(), 168, 0.5);

  shell_test::host().clearCalls();
  // The point is given in the button's own space. The preview runs from 168 - 198 = -30 to 168 +
  // 198 = 366 across, so x 60 lies on the picture and away from the small button.
  tap(floe::Vec2(message->convertToWorldSpace(floe::Vec2(60, 250))));  // the picture itself
  // Half a second of frames gives a delayed share the time to show up before its absence is
  // checked.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(shell_test::host().callCount("QBSharePicture"), 0u);

  auto* inner = message->getChildByName("ShareMenu");
  ASSERT_NE(inner, nullptr);
  const floe::Node* tell = inner->getChildByName("Message");
  ASSERT_NE(tell, nullptr);
  EXPECT_EQ(tell->getTag(), RESULT_MSG_SHARE);
  // The caption stays on the round button.
  EXPECT_LE(tell->getChildByName("Caption")->getBoundingBox().size.width, tell->getContentSize().width * 0.8f + 0.5f);
  tap(inner->getChildByName("Message"));
  // The picture is written in the background, so the writes are waited for before the frame that
  // reports the file.
  floe::RenderTexture::waitForPendingWrites();
  frame();  // the file is reported on the main thread
  const auto calls = shell_test::host().calls("QBSharePicture");
  ASSERT_EQ(calls.size(), 1u);
  // The arguments are the request id, the kind of share and the path of the picture, in that
  // order.
  EXPECT_EQ(calls[0].args.at(1), "default");
  floe::Image shot;
  EXPECT_TRUE(shot.initWithImageFile(calls[0].args.at(2))) << calls[0].args.at(2);
  EXPECT_EQ(shot.getWidth(), 512);
  // Answers the request under its own id, so that it is not left open when the test ends.
  GKAndroidCpp::toIns()->QBSharePictureCallback(std::stoi(calls[0].args.at(0)), true);
  frame();
}

// The dash is offered when it is open or when the best is above 1000. The rows take the limit from
// both sides with the dash locked, and a best of 0 with it open.
TEST_F(GKResultLayerTest, ReplayStartsAtOnceUpToBest1000WithTheDashLockedElseOffersTheDash) {
  struct Case {
    bool dashOpen;
    int best;
    bool offersDash;
  };
  for (const Case& c : {Case{false, 1000, false}, Case{false, 1001, true}, Case{true, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.dashOpen) + " " + std::to_string(c.best));
    fresh();
    GKGlobal* global = GKGlobal::GetInstance();
    global->setDashOpen(c.dashOpen);
    // Both flags start opposite to what the press should leave, so the checks below prove that it
    // changed them.
    global->setIsInDash(true);
    global->setIsReplayGame(false);
    setBest(c.best);
    open();
    answerBrief();
    tap(button("Start"));
    EXPECT_TRUE(global->getIsReplayGame());
    if (c.offersDash) {
      EXPECT_EQ(takeSounds(), (std::vector<std::string>{"SoundFiles/Eff_Btn.mp3", "SoundFiles/Eff_Uiopen.mp3"}));
      bool panel = false;
      for (floe::Node* n : result_->getChildren()) panel |= dynamic_cast<GKDashStart*>(n) != nullptr;
      EXPECT_TRUE(panel);
      // The panel opens over the result screen, so no scene change may have happened yet.
      EXPECT_EQ(runningRoot(), screen_);
    } else {
      EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
      EXPECT_FALSE(global->getIsInDash());
      EXPECT_NE(dynamic_cast<GKGameScene*>(runningRoot()), nullptr);
    }
  }
  // The last row leaves the dash open in a global object that later tests share.
  GKGlobal::GetInstance()->setDashOpen(false);
}

TEST_F(GKResultLayerTest, HomeEndsTheGameAndOpensTheMainMenu) {
  GKGlobal* global = GKGlobal::GetInstance();
  // Score and flags start away from their cleared values, so the checks below show that going home
  // reset them.
  global->setCurrentScore(480);
  global->setIsReplayGame(true);
  global->setIsRecovery(true);
  open();
  answerBrief();
  // Listening starts after opening, so only the save caused by the press is counted.
  listen(Event_SaveGameData);
  tap(button("Main"));
  EXPECT_EQ(eventCount(Event_SaveGameData), 1);
  EXPECT_EQ(global->getCurrentScore(), 0);
  EXPECT_FALSE(global->getIsReplayGame());
  EXPECT_FALSE(global->getIsRecovery());
  EXPECT_NE(dynamic_cast<GKMainScene*>(runningRoot()), nullptr);
}

// The label takes three values in turn: 12 from the host on opening, 31 from the brief's credit,
// and 40 from a direct notice. In the brief hasRankReward lights the dot on the rank button and
// hasChallengeMSG the one on the mail button.
TEST_F(GKResultLayerTest, CoinsFollowTheBriefAndTheCreditNotice) {
  shell_test::host().setCoins(12);
  open();
  EXPECT_EQ(result_->getCoinLabel()->getString(), "12");
  answerBrief(R"({"credit":31,"hasRankReward":true,"hasChallengeMSG":false})");
  EXPECT_EQ(result_->getCoinLabel()->getString(), "31");
  EXPECT_TRUE(result_->getRankButton()->getChildByName("Dot")->isVisible());
  EXPECT_FALSE(result_->getMailButton()->getChildByName("Dot")->isVisible());
  result_->freshCoinNum(40);
  EXPECT_EQ(result_->getCoinLabel()->getString(), "40");
}

TEST_F(GKResultLayerTest, TouchesNeverReachTheBoard) {
  // The brief is left unanswered, so the touch is tried while the waiting overlay is up.
  open();
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(100, 700)));
}

// Draws the screen at half the design size (RESULT_SCREENSHOTS names a folder to keep them in).
TEST_F(GKResultLayerTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    fresh();
    shell_test::setAccountLoggedIn(true);  // the share kind, the busiest face
    GKGlobal::GetInstance()->setCurrentScore(1320);
    GKGlobal::GetInstance()->setIsHighScore(true);
    setBest(1320);
    floe::randomSeed(3);
    // Created after fresh() and before the screen opens, and alive until the end of the pass,
    // because the picture is drawn through it.
    floe_test::HeadlessDirector director(320, 568);
    ASSERT_NO_FATAL_FAILURE(open(language));
    answerBrief();
    // A bright layer below the screen: its channels add up to 200 + 220 + 255 = 675, above the
    // limit of 600 checked below. An uncovered backdrop would therefore fail.
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    frame();
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    const char* folder = std::getenv("RESULT_SCREENSHOTS");
    const std::string path = (folder ? std::string(folder) : dir_.path()) + "/result_" + language + ".png";
    EXPECT_TRUE(image->saveToFile(path)) << path;
    const floe::Color4B corner = floe_test::pixel(image, 5, 300);
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 200) << corner;
  }
}

TEST_F(GKResultLayerTest, TheGameSceneShowsItAtTheEndAndPassesCoinNotices) {
  start("en");
  // Runs the real game scene instead of the fixture's screen, so that its own way of showing the
  // result layer is tested.
  GKGameHelper::GetInstance()->goToNextScene(GKGameScene::createScene());
  auto* game = dynamic_cast<GKGameScene*>(runningRoot());
  ASSERT_NE(game, nullptr);
  game->GKGLDelegateShowResultLayer();
  GKResultLayer* shown = nullptr;
  for (floe::Node* n : game->getChildren())
    if (auto* r = dynamic_cast<GKResultLayer*>(n)) shown = r;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getLocalZOrder(), 15);
  // Waits for the coin label, not the menu, since the label is what the notice changes.
  for (int i = 0; i < 200 && !shown->getCoinLabel(); ++i) {
    floe::TextureCache::getInstance()->waitForQuit();
    frame();
  }
  ASSERT_NE(shown->getCoinLabel(), nullptr);
  // The notice goes to the bridge and not to the layer, so the label can show 23 only if it was
  // passed on.
  GKAndroidCpp::toIns()->QBEventCreditChanged(23);
  frame();
  EXPECT_EQ(shown->getCoinLabel()->getString(), "23");
}

}  // namespace
