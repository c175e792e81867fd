// The pause overlay, opened through the HUD's pause button: its buttons, the news dots from the
// platform's brief, and that nothing underneath can be played while it is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/core/Scene.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/render/Image.h"
#include "game/GKGameScene.h"
#include "game/GKGameUILayer.h"
#include "screens/GKPauseLayer.h"
#include "screens/GKWaitLayer.h"
#include "shell/GKConstants.h"
#include "shell/GKMainScene.h"
#include "store/GKUserData.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

namespace {

// Checks the pause layer's layout, touch blocking, news dots and button effects, mostly by opening
// it from the HUD as a player would. press() taps the HUD's button and leaves the platform's brief
// unanswered, so the waiting overlay is still up and swallows taps; open() goes on to answer it,
// which the button tests need. answerBrief() plays the platform's part by replying to the latest
// request id. Tests that loop over cases call fresh() first, then set the global flags, open the
// layer and tap.
constexpr char kBriefNone[] = R"({"credit":3,"hasRankReward":false,"hasChallengeMSG":false})";

// Spells the flags out as JSON words: brief(true, false) gives
// {"credit":7,"hasRankReward":true,"hasChallengeMSG":false}.
std::string brief(bool rank, bool mail) {
  return std::string("{\"credit\":7,\"hasRankReward\":") + (rank ? "true" : "false") +
         ",\"hasChallengeMSG\":" + (mail ? "true" : "false") + "}";
}

class GKPauseLayerTest : public screen_test::ScreenFixture {
 protected:
  // Opens the layer the way a player does: the HUD's pause button, once it has slid in.
  // The brief asked for on opening stays unanswered.
  void press(const std::string& language = "en") {
    start(language);
    hud_ = GKGameUILayer::create();
    screen_->addChild(hud_, 10, "_UILayer");
    // The tap below aims at a fixed spot, so the HUD's button has to have come to rest there
    // first.
    for (int i = 0; i < 13; ++i) frame();
    const float right = GKGameHelper::GetInstance()->getScreenRight();
    // The x is a share of the right edge: with an edge at 640 the tap lands at about x 555.
    tap(floe::Vec2(right * 0.8672f, 965));
    pause_ = layer();
    ASSERT_NE(pause_, nullptr);
    // Drops the sounds recorded while opening, so a test compares only what its own tap played.
    takeSounds();
  }
  // Opened, with the first brief answered.
  void open(const std::string& language = "en", const std::string& answer = kBriefNone) {
    press(language);
    answerBrief(true, answer);
    takeSounds();
  }
  // A clean world for the next row of a table.
  void fresh() {
    // Repeats by hand what the test framework does around a test body. The calls stay paired,
    // because the framework's own final TearDown matches the last SetUp here. The event records
    // sit in the fixture object, which this cycle does not recreate, so they are emptied
    // separately.
    TearDown();
    SetUp();
    eventCounts_.clear();
    listened_.clear();
  }
  // Looks by type among the HUD's direct children. Null means the layer has closed, which is how
  // the tests notice it.
  GKPauseLayer* layer() const {
    for (floe::Node* n : hud_->getChildren())
      if (auto* p = dynamic_cast<GKPauseLayer*>(n)) return p;
    return nullptr;
  }
  static void answerBrief(bool ok, const std::string& text) {
    // Picks the newest request, so after a second refresh the reply goes to that one. A negative
    // id means no request was made and fails the check.
    const int id = shell_test::host().lastRequestId("QBAsyncRefreshUserBrief");
    ASSERT_GE(id, 0);
    GKAndroidCpp::toIns()->QBAsyncRefreshUserBriefCallback(id, ok, text);
    frame();
  }
  floe::MenuItem* button(const std::string& name) const {
    return pause_->getMenu()->getChildByName<floe::MenuItem*>(name);
  }
  // Only for buttons that carry a dot, Rank and Mail; the child is used without a null check.
  static bool dotShown(const floe::MenuItem* b) { return b->getChildByName("Dot")->isVisible(); }
  // False both when the overlay is absent and when it is there but hidden.
  bool waiting() const {
    auto* wait = pause_->getChildByName<GKWaitLayer*>("GKWaitingLayer");
    return wait && wait->isVisible();
  }
  static void setBest(int score) {
    // Writes to the stored data and reads back through the global object, so a case is known to
    // run with the best score it names.
    GKUserData::GetInstance()->setIntForKey("UserScore", score);
    ASSERT_EQ(GKGlobal::GetInstance()->getUserBestScore(), score);
  }

  // Plain pointers to nodes in the scene tree. press() sets both anew, so it has to run after
  // fresh() before button(), layer() or waiting() is used.
  GKGameUILayer* hud_ = nullptr;
  GKPauseLayer* pause_ = nullptr;
};

TEST_F(GKPauseLayerTest, ThePauseButtonOpensTheLayerOverTheHud) {
  press();
  EXPECT_EQ(pause_->getLocalZOrder(), 10);
  EXPECT_EQ(pause_->getColor(), floe::Color3B(15, 17, 39));
  EXPECT_EQ(pause_->getOpacity(), 127);
  // Exactly one call shows that opening the layer asks for the brief by itself, and only once. The
  // overlay is still up because press() does not answer.
  EXPECT_EQ(shell_test::host().callCount("QBAsyncRefreshUserBrief"), 1u);
  EXPECT_TRUE(waiting());
}

// The x position is a share of the screen's right edge while y is a fixed design coordinate, so
// the table holds for other screen widths.
struct Place {
  const char* name;
  float rightShare;
  float y;
};

TEST_F(GKPauseLayerTest, ButtonsCaptionsAndDotsStandWhereTheyBelong) {
  struct Lang {
    const char* language;
    float captionSize;
  };
  for (const Lang& l : {Lang{"zh", 52.f}, Lang{"en", 58.f}}) {
    SCOPED_TRACE(l.language);
    // The language is handed over when the screen starts, so each one needs a rebuilt fixture.
    fresh();
    open(l.language);
    GKGameHelper* helper = GKGameHelper::GetInstance();
    const float right = helper->getScreenRight();
    EXPECT_EQ(pause_->getMenu()->getPosition(), floe::Vec2(0, 0));
    // With the right edge at 640, the bottom row falls at about x 147, 320 and 485.
    for (const Place& p : {Place{"Continue", 0.5f, 799}, Place{"Replay", 0.5f, 447},
                           Place{"Main", 0.2297f, 192}, Place{"Rank", 0.5f, 192},
                           Place{"Mail", 0.7578f, 192}}) {
      SCOPED_TRACE(p.name);
      floe::MenuItem* b = button(p.name);
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->getPosition().equals(floe::Vec2(right * p.rightShare, p.y), 0.01f));
    }
    const std::pair<const char*, const char*> captions[] = {{"Continue", "GameContinue"},
                                                            {"Replay", "Result_Replay"}};
    for (const auto& [name, key] : captions) {
      auto* caption = button(name)->getChildByName<floe::Label*>("Caption");
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->getString(), helper->getPlistString(key));
      // Needed beside the comparison above: if the lookup itself came back empty, two empty
      // strings would still match.
      EXPECT_FALSE(caption->getString().empty());
      EXPECT_FLOAT_EQ(caption->getFontSize(), l.captionSize);
      const floe::Size s = button(name)->getContentSize();
      // Measured in the button's own coordinates, so half its size is its centre wherever the
      // button stands.
      EXPECT_EQ(caption->getPosition(), floe::Vec2(s.width / 2, s.height / 2));
      // Inside the button's face.
      EXPECT_LE(caption->getBoundingBox().size.width, s.width * 0.8f);
    }
    for (const char* name : {"Rank", "Mail"}) {
      floe::MenuItem* b = button(name);
      const floe::Node* dot = b->getChildByName("Dot");
      ASSERT_NE(dot, nullptr);
      // open() answers with the brief that has no news, so the dots exist but must stay hidden.
      EXPECT_FALSE(dot->isVisible());
      // Just inside the button's top-right corner.
      const floe::Rect box = dot->getBoundingBox();
      // The dot's box is in the button's coordinates, so touching the corner means its far edges
      // equal the button's width and height.
      EXPECT_FLOAT_EQ(box.getMaxX(), b->getContentSize().width);
      EXPECT_FLOAT_EQ(box.getMaxY(), b->getContentSize().height);
    }
    // The backdrop spans the screen from the origin to the right and top edges.
    const floe::Node* bg = pause_->getChildByName("BG");
    ASSERT_NE(bg, nullptr);
    // A negative order draws the backdrop before siblings of order 0 and above, so it cannot cover
    // the buttons.
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    const floe::Rect area = bg->getBoundingBox();
    EXPECT_NEAR(area.getMinX(), 0, 0.01);
    EXPECT_NEAR(area.getMinY(), 0, 0.01);
    EXPECT_NEAR(area.getMaxX(), right, 0.01);
    EXPECT_NEAR(area.getMaxY(), helper->getScreenTop(), 0.01);
  }
}

TEST_F(GKPauseLayerTest, TouchesNeverReachTheBoard) {
  press();
  // Covered by the waiting overlay, then by the layer alone.
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(320, 620)));
  answerBrief(true, kBriefNone);
  for (const floe::Vec2& p : {floe::Vec2(40, 60), floe::Vec2(320, 620), floe::Vec2(600, 1100),
                              floe::Vec2(90, 320)})
    EXPECT_FALSE(tapReachesScreen(p)) << p.x << "," << p.y;
  // Shows that none of the taps closed the layer, which would also have changed what lies under
  // the later points.
  EXPECT_EQ(layer(), pause_);
}

TEST_F(GKPauseLayerTest, NewsDotsFollowTheBriefAndFlaggedButtonsWobble) {
  struct Case {
    bool rank, mail;
  };
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true},
                        Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.rank) + std::to_string(c.mail));
    fresh();
    press();
    EXPECT_TRUE(waiting());
    // The four cases cover both flags independently, so a dot or wobble wired to the wrong flag
    // fails in the mixed rows.
    answerBrief(true, brief(c.rank, c.mail));
    EXPECT_FALSE(waiting());
    EXPECT_EQ(dotShown(button("Rank")), c.rank);
    EXPECT_EQ(dotShown(button("Mail")), c.mail);
    floe::Director::getInstance()->advance(0.05);  // the first turn of the wobble
    // Compares "is turned at all" with the flag: a flagged button must be off zero by now, an
    // unflagged one exactly at zero.
    EXPECT_EQ(button("Rank")->getRotation() != 0, c.rank);
    EXPECT_EQ(button("Mail")->getRotation() != 0, c.mail);
    // Brings the time since the reply to at least 0.3 seconds, when the swing must be back at
    // rest. The small tolerance allows for float steps on the way.
    floe::Director::getInstance()->advance(0.25);
    EXPECT_NEAR(button("Rank")->getRotation(), 0, 1e-3);
    EXPECT_NEAR(button("Mail")->getRotation(), 0, 1e-3);
  }
}

TEST_F(GKPauseLayerTest, AFailedBriefLogsAndKeepsTheDotsAsTheyWere) {
  // Only the Rank dot is lit, so "unchanged" can be told apart from both "all cleared" and "all
  // lit" after the failure.
  open("en", brief(true, false));
  floe_test::LogCapture log;
  GKGameHelper::GetInstance()->pushEvent(Event_FreshIsNewMessage, nullptr);
  // One request came from opening the layer, the second from the refresh event.
  EXPECT_EQ(shell_test::host().callCount("QBAsyncRefreshUserBrief"), 2u);
  EXPECT_TRUE(waiting());
  answerBrief(false, "");
  EXPECT_TRUE(log.contains("刷新奖励信息失败"));
  EXPECT_FALSE(waiting());
  EXPECT_TRUE(dotShown(button("Rank")));
  EXPECT_FALSE(dotShown(button("Mail")));
}

TEST_F(GKPauseLayerTest, ABriefAfterTheLayerClosedTouchesNothing) {
  press();
  tap(button("Continue"));  // swallowed by the waiting overlay
  // The layer must still be open here, so that the removal below is what closes it.
  ASSERT_EQ(layer(), pause_);
  pause_->removeFromParent();
  frame();
  floe_test::LogCapture log;
  // The reply carries the id of the request made by the layer that has just been removed.
  answerBrief(true, brief(true, true));
  EXPECT_TRUE(log.contains("after the pause layer had closed"));
  // Its listener left with it; a listener of the result layer's kind stays.
  listen(Event_FreshIsNewMessage);
  // Sets the call count back to zero, so the check below sees only requests made after closing.
  shell_test::clearCalls();
  GKGameHelper::GetInstance()->pushEvent(Event_FreshIsNewMessage, nullptr);
  // Shows that the event really was delivered; without this, zero requests could simply mean that
  // nobody heard it.
  EXPECT_EQ(eventCount(Event_FreshIsNewMessage), 1);
  EXPECT_EQ(shell_test::host().callCount("QBAsyncRefreshUserBrief"), 0u);
}

TEST_F(GKPauseLayerTest, ClosingTheLayerLeavesOtherNewsListenersInPlace) {
  start("en");
  listen(Event_FreshIsNewMessage);
  {
    // Created directly, without the HUD, so hud_ and pause_ stay null in this test.
    GKPauseLayer* p = GKPauseLayer::create();
    screen_->addChild(p, 10);
    frame();
    p->removeFromParent();
  }
  frame();
  GKGameHelper::GetInstance()->pushEvent(Event_FreshIsNewMessage, nullptr);
  // If closing the layer dropped listeners by event name instead of just its own, this count would
  // be 0.
  EXPECT_EQ(eventCount(Event_FreshIsNewMessage), 1);
}

TEST_F(GKPauseLayerTest, ContinueResumesAndGivesTheBoardBack) {
  open();
  listen(Event_ResumeGame);
  tap(button("Continue"));
  EXPECT_EQ(eventCount(Event_ResumeGame), 1);
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  // The layer has left the HUD by the end of the tap; one more frame runs before touches are tried
  // on the board.
  EXPECT_EQ(layer(), nullptr);
  frame();
  EXPECT_TRUE(tapReachesScreen(floe::Vec2(320, 620)));
}

TEST_F(GKPauseLayerTest, ReplayStartsAtOnceUpToBest1000WithTheDashLockedElseOffersTheDash) {
  struct Case {
    bool dashOpen;
    int best;
    bool offersDash;
  };
  // The limit is inclusive: a best of 1000 starts at once, 1001 gets the offer. With the dash open
  // the score does not matter, so even a best of 0 gets it.
  for (const Case& c : {Case{false, 0, false}, Case{false, 1000, false}, Case{false, 1001, true},
                        Case{true, 0, true}, Case{true, 5000, true}}) {
    SCOPED_TRACE(std::to_string(c.dashOpen) + " " + std::to_string(c.best));
    fresh();
    GKGlobal* global = GKGlobal::GetInstance();
    global->setDashOpen(c.dashOpen);
    global->setIsInDash(true);  // left over from a dash game
    // This flag and the one below start opposite to the expected outcome, so a tap that changed
    // nothing would fail. The best score has to be stored before the tap that reads it.
    global->setIsReplayGame(false);
    global->setIsRecovery(true);
    setBest(c.best);
    open();
    tap(button("Replay"));
    EXPECT_TRUE(global->getIsReplayGame());
    EXPECT_FALSE(global->getIsRecovery());
    if (c.offersDash) {
      // The sound tells the two outcomes apart: a panel opening here, a plain button press when
      // the game restarts at once.
      EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
      EXPECT_TRUE(global->getIsInDash()) << "the start panel decides";
    } else {
      EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
      EXPECT_FALSE(global->getIsInDash());
      // The new scene is looked for one frame after the tap, not directly after it.
      frame();
      floe::Scene* running = floe::Director::getInstance()->getRunningScene();
      ASSERT_NE(running, scene_);
      ASSERT_EQ(running->getChildrenCount(), 1u);
      EXPECT_NE(dynamic_cast<GKGameScene*>(running->getChildren().front()), nullptr);
    }
    if (c.offersDash) {
      frame();
      // After the same single frame the old scene must still be running, since the offer only
      // opens a panel.
      EXPECT_EQ(floe::Director::getInstance()->getRunningScene(), scene_);
    }
  }
  // The global object is shared between tests and the last rows left the dash open, so it is
  // locked again for whatever runs next.
  GKGlobal::GetInstance()->setDashOpen(false);
}

TEST_F(GKPauseLayerTest, HomeSavesTheGameUnlessTheTutorialRuns) {
  struct Case {
    bool guide;
    int saves;
    bool recovery;
  };
  // An ordinary game is saved once and marked for recovery; in the tutorial neither happens. The
  // replay flag is cleared either way.
  for (const Case& c : {Case{false, 1, true}, Case{true, 0, false}}) {
    SCOPED_TRACE(c.guide);
    fresh();
    GKGlobal* global = GKGlobal::GetInstance();
    global->setIsRecovery(false);
    global->setIsReplayGame(true);
    open();
    // Set after opening, so the row's value is in force when Main is tapped.
    global->setIsGuideTime(c.guide);
    listen(Event_SaveGameData);
    tap(button("Main"));
    EXPECT_EQ(eventCount(Event_SaveGameData), c.saves);
    EXPECT_EQ(global->getIsRecovery(), c.recovery);
    EXPECT_FALSE(global->getIsReplayGame());
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
    frame();
    floe::Scene* running = floe::Director::getInstance()->getRunningScene();
    // front() on an empty list is undefined, so the scene must be known to have a child before its
    // type is tested.
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<GKMainScene*>(running->getChildren().front()), nullptr) << "the main menu runs";
  }
}

TEST_F(GKPauseLayerTest, RankAndMailClearTheirNewsAndAskForTheirScreens) {
  const std::pair<const char*, const char*> cases[] = {{"Rank", Event_ShowRankLayer},
                                                       {"Mail", Event_ShowMailLayer}};
  for (const auto& [name, event] : cases) {
    SCOPED_TRACE(name);
    fresh();
    open("en", brief(true, true));
    listen(event);
    frame();  // mid-wobble
    // The button has to be off zero before the tap; otherwise the zero afterwards would not show
    // that anything stopped it.
    ASSERT_NE(button(name)->getRotation(), 0);
    tap(button(name));
    EXPECT_EQ(eventCount(event), 1);
    EXPECT_FALSE(dotShown(button(name)));
    EXPECT_EQ(button(name)->getRotation(), 0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
    // A wobble that was merely set back to zero but still running could turn the button again in
    // this time.
    floe::Director::getInstance()->advance(0.3);
    EXPECT_EQ(button(name)->getRotation(), 0) << "the wobble was stopped";
    // Unlike Continue, these two buttons leave the pause layer open.
    EXPECT_EQ(layer(), pause_);
  }
}

// Draws the layer at half the design size over a bright stand-in for the board and keeps the
// picture (PAUSE_SCREENSHOTS names a folder to keep it in).
TEST_F(GKPauseLayerTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    fresh();
    // Made after fresh() and before open(), so the layer is built and drawn at 320 by 568, half of
    // 640 by 1136.
    floe_test::HeadlessDirector director(320, 568);
    open(language, brief(true, true));
    // Order -5 puts the bright layer below the HUD, which sits at 10 and holds the pause layer.
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    floe::Director::getInstance()->advance(0.5);
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    const char* folder = std::getenv("PAUSE_SCREENSHOTS");
    // Without the environment variable the picture goes to the fixture's own folder.
    const std::string path = (folder ? std::string(folder) : dir_.path()) + "/pause_" +
                             language + ".png";
    EXPECT_TRUE(image->saveToFile(path)) << path;
    // The bright board is covered by the dark backdrop.
    const floe::Color4B corner = floe_test::pixel(image, 5, 5);
    // The uncovered board would sum to 200 + 220 + 255 = 675; the limit of 330 means an average
    // channel value below 110.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 110) << corner;
    // The continue caption: light text on the pink button around design (right/2, 799).
    int light = 0;
    // Picture rows run from the top while design y runs from the bottom, and the scale is one
    // half. Design y 830 and 770 become rows 568 - 415 = 153 and 568 - 385 = 183, which enclose
    // the caption's centre near row 168. Columns 110 to 209 surround the middle at 160.
    for (int y = 568 - 830 / 2; y < 568 - 770 / 2; ++y)
      for (int x = 110; x < 210; ++x) {
        const floe::Color4B p = floe_test::pixel(image, x, y);
        if (p.r > 235 && p.g > 235 && p.b > 220) ++light;
      }
    // The loop looks at 30 rows of 100 pixels, so just over one percent of them must be light.
    EXPECT_GT(light, 30) << "the caption";
  }
}

}  // namespace
