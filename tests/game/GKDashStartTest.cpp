// The start panel: the free dash that logging in gives once, paying for later dashes, the
// windows that stand in for a payment, a failed payment, the normal start, and its look.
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
#include "game/GKDashStart.h"
#include "game/GKGameScene.h"
#include "screens/GKPauseLayer.h"
#include "screens/GKPopWindows.h"
#include "screens/GKWaitLayer.h"
#include "shell/GKConstants.h"
#include "store/GKUserData.h"
#include "support/RenderHelpers.h"

namespace {

constexpr char kBtn[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpen[] = "SoundFiles/Eff_Uiopen.mp3";
constexpr char kBuy[] = "SoundFiles/Eff_Buy.mp3";

// Each test opens the panel with open or openOn, taps its items and plays the platform's part
// through GKAndroidCpp. The raw pointer panel_ is owned by the node tree, so it must not be used
// once its scene has been replaced or it has been removed.
class GKDashStartTest : public screen_test::ScreenFixture {
 protected:
  void TearDown() override {
    // Both flags live in a shared singleton and would otherwise carry over into the next test.
    GKGlobal::GetInstance()->setDashOpen(false);
    GKGlobal::GetInstance()->setIsInDash(false);
    ScreenFixture::TearDown();
  }
  // The panel over the fixture's screen.
  void open(const std::string& language = "en") {
    start(language);
    openOn(screen_);
  }
  void openOn(floe::Node* parent) {
    panel_ = GKDashStart::create();
    ASSERT_NE(panel_, nullptr);
    parent->addChild(panel_, 10);
    // The frame lets the panel finish opening; sounds and host calls made so far are then dropped,
    // so tests count just what their own taps cause.
    frame();
    takeSounds();
    shell_test::clearCalls();
  }
  // A game scene running, the way the menus start one; it listens for the platform's login.
  static GKGameScene* runningGame() {
    floe::Scene* running = floe::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (floe::Node* child : running->getChildren())
      if (auto* game = dynamic_cast<GKGameScene*>(child)) return game;
    return nullptr;
  }
  GKGameScene* startGame() {
    start("en");
    GKGameHelper::GetInstance()->goToNextScene(GKGameScene::createScene());
    // The scene change takes a frame to complete, so the lookup comes after it.
    frame();
    return runningGame();
  }
  floe::MenuItem* item(const std::string& name) const {
    return panel_->getMenu()->getChildByName<floe::MenuItem*>(name);
  }
  GKPopWindows* popUp(int* z = nullptr) const {
    for (floe::Node* n : panel_->getChildren())
      if (auto* w = dynamic_cast<GKPopWindows*>(n)) {
        if (z) *z = w->getLocalZOrder();
        return w;
      }
    return nullptr;
  }
  bool waiting() const {
    // A missing overlay and a hidden one both count as not waiting.
    auto* wait = panel_->getChildByName<GKWaitLayer*>("GKWaitingLayer");
    return wait && wait->isVisible();
  }
  static void answerPayment(bool ok) {
    const int id = shell_test::host().lastRequestId("QBAsyncConsumeCredit");
    // A negative id means that no payment was asked for. The assertion leaves just this helper,
    // not the calling test.
    ASSERT_GE(id, 0);
    GKAndroidCpp::toIns()->QBAsyncConsumeCreditCallback(id, ok, "");
    frame();
  }
  static void loggedInWith(int coins) {
    shell_test::setAccountLoggedIn(true);
    shell_test::host().setCoins(coins);
  }
  static void setBest(int score) { GKUserData::GetInstance()->setIntForKey("UserScore", score); }
  static size_t calls(const char* method) { return shell_test::host().callCount(method); }
  // A dash game is wanted: the flag is set and a game scene replaces the running one.
  static void expectGameStarted(floe::Scene* before, bool dash) {
    frame();
    // The old scene may be gone by now; before serves as an address to compare and is not
    // followed.
    EXPECT_NE(floe::Director::getInstance()->getRunningScene(), before);
    EXPECT_NE(runningGame(), nullptr);
    EXPECT_EQ(GKGlobal::GetInstance()->getIsInDash(), dash);
  }

  GKDashStart* panel_ = nullptr;
};

TEST_F(GKDashStartTest, LoggingInStartsOneFreeDashGameAfterwardsTheDashCostsThree) {
  GKGlobal* global = GKGlobal::GetInstance();
  global->setDashOpen(false);
  shell_test::setAccountLoggedIn(false);
  // Ten coins would pay for three dashes, so the absence of a payment request further down shows
  // that the first dash is free and not merely out of reach.
  shell_test::host().setCoins(10);
  GKGameScene* game = startGame();
  ASSERT_NE(game, nullptr);
  openOn(game);
  EXPECT_EQ(item("Buy"), nullptr);
  ASSERT_NE(item("Login"), nullptr);
  const std::string login = GKGameHelper::GetInstance()->getPlistString("DashS_Login");
  // Without this, two empty strings would also compare equal below.
  EXPECT_FALSE(login.empty());
  EXPECT_EQ(item("Login")->getChildByName<floe::Label*>("Caption")->getString(), login);

  tap(item("Login"));
  EXPECT_EQ(takeSounds(), std::vector<std::string>{kOpen});
  EXPECT_EQ(calls("QBShowUserCenter"), 1u);
  EXPECT_FALSE(global->getDashOpen()) << "nothing is unlocked before the login succeeds";

  floe::Scene* before = floe::Director::getInstance()->getRunningScene();
  shell_test::setAccountLoggedIn(true);
  GKAndroidCpp::toIns()->QBEventLoginStateChanged(1);
  frame();
  EXPECT_TRUE(global->getDashOpen());
  EXPECT_EQ(calls("QBHideUserCenter"), 1u);
  expectGameStarted(before, true);
  EXPECT_EQ(calls("QBAsyncConsumeCredit"), 0u) << "the first dash is free";

  // A later login notice starts nothing more.
  floe::Scene* dashGame = floe::Director::getInstance()->getRunningScene();
  GKAndroidCpp::toIns()->QBEventLoginStateChanged(1);
  frame();
  frame();
  EXPECT_EQ(floe::Director::getInstance()->getRunningScene(), dashGame);

  // From now on the panel sells the dash.
  openOn(runningGame());
  // The earlier panel went with its game, so a new one is opened on the dash game; with the dash
  // unlocked it offers Buy in place of Login.
  EXPECT_EQ(item("Login"), nullptr);
  ASSERT_NE(item("Buy"), nullptr);
  EXPECT_EQ(item("Buy")->getChildByName<floe::Label*>("Caption")->getString(), "3");
  GKAndroidCpp::toIns()->QBEventLoginStateChanged(1);
  frame();
  frame();
  EXPECT_EQ(floe::Director::getInstance()->getRunningScene(), dashGame) << "no second free dash";
  tap(item("Buy"));
  const auto requests = shell_test::host().calls("QBAsyncConsumeCredit");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].args[1], "3");
  answerPayment(true);
  expectGameStarted(dashGame, true);
}

TEST_F(GKDashStartTest, BuyWithoutLoginOrCoinsShowsAWindowAndStartsNothing) {
  struct Case {
    bool loggedIn;
    int coins;
    int window;
    int z;
    std::vector<std::string> sounds;
  };
  // A dash costs 3: 2 coins are just short, 0 is none at all, and the 50 coins of the last case
  // are plenty, so there the missing login decides. The coin window opens with a sound at z 5, the
  // login window silently at z 0.
  for (const Case& c : {Case{true, 2, WINDOWS_COIN_LECK, 5, {kOpen}},
                        Case{true, 0, WINDOWS_COIN_LECK, 5, {kOpen}},
                        Case{false, 50, WINDOWS_LOGIN_USE_COIN, 0, {}}}) {
    SCOPED_TRACE(std::to_string(c.loggedIn) + " " + std::to_string(c.coins));
    // Rebuilds the fixture by hand for each case. The pairing still holds: gtest has run SetUp
    // before the first case and runs TearDown after the last.
    TearDown();
    SetUp();
    GKGlobal::GetInstance()->setDashOpen(true);
    GKGlobal::GetInstance()->setIsInDash(false);
    loggedInWith(c.coins);
    // loggedInWith has just set the login to true, so the case's own value must come after it.
    shell_test::setAccountLoggedIn(c.loggedIn);
    open();
    tap(item("Buy"));
    int z = -1;
    GKPopWindows* window = popUp(&z);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getKind(), c.window);
    EXPECT_EQ(z, c.z);
    EXPECT_EQ(takeSounds(), c.sounds);
    EXPECT_EQ(calls("QBAsyncConsumeCredit"), 0u);
    EXPECT_FALSE(waiting());
    frame();
    EXPECT_EQ(floe::Director::getInstance()->getRunningScene(), scene_);
    EXPECT_FALSE(GKGlobal::GetInstance()->getIsInDash());
  }
}

TEST_F(GKDashStartTest, AFailedPaymentRemovesTheWaitOverlayAndKeepsThePanel) {
  GKGlobal::GetInstance()->setDashOpen(true);
  // Exactly the price, so a payment is allowed with nothing to spare.
  loggedInWith(3);
  open();
  EXPECT_EQ(panel_->getCoinLabel()->getString(), "3");
  tap(item("Buy"));
  EXPECT_EQ(takeSounds(), std::vector<std::string>{kBuy});
  EXPECT_TRUE(waiting());
  EXPECT_EQ(panel_->getChildByName("GKWaitingLayer")->getLocalZOrder(), 100);
  // Neither a second payment nor a normal start while the coins are being taken.
  panel_->menuCallback(item("Buy"));
  panel_->menuCallback(item("No"));
  // Still the one request of the first tap. The two calls above go to menuCallback directly, so it
  // is the panel that refuses, not the overlay catching touches.
  EXPECT_EQ(calls("QBAsyncConsumeCredit"), 1u);
  answerPayment(false);
  EXPECT_FALSE(waiting());
  EXPECT_FALSE(panel_->isPaying());
  frame();
  EXPECT_EQ(floe::Director::getInstance()->getRunningScene(), scene_);
  EXPECT_EQ(panel_->getParent(), screen_);
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsInDash());
  // The panel still answers: a second try that succeeds starts the dash.
  tap(item("Buy"));
  EXPECT_EQ(calls("QBAsyncConsumeCredit"), 2u);
  answerPayment(true);
  // The panel went with its scene: only the new game is left to look at.
  expectGameStarted(scene_, true);
}

TEST_F(GKDashStartTest, APaymentAnsweredAfterThePanelClosedStartsNothing) {
  GKGlobal::GetInstance()->setDashOpen(true);
  loggedInWith(9);
  open();
  tap(item("Buy"));
  // The panel is the sole listener here; the count of 0 at the end shows that it took its listener
  // with it.
  EXPECT_EQ(dispatcher()->getListenerCount(Event_LoginUnlockDash), 1u);
  // From here on panel_ may point to a destroyed node, so the rest looks at the scene, the flag
  // and the dispatcher instead.
  panel_->removeFromParent();
  frame();
  answerPayment(true);
  frame();
  EXPECT_EQ(floe::Director::getInstance()->getRunningScene(), scene_);
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsInDash());
  EXPECT_EQ(dispatcher()->getListenerCount(Event_LoginUnlockDash), 0u);
}

TEST_F(GKDashStartTest, NoStartsAPlainGameAndTouchesNeverReachTheGame) {
  GKGlobal::GetInstance()->setIsInDash(true);  // left over from a dash game
  open();
  // One point near the bottom left corner and one near the top: the panel must hold back touches
  // well away from its items, not just on them.
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(20, 20)));
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(320, 1100)));
  tap(item("No"));
  EXPECT_EQ(takeSounds(), std::vector<std::string>{kBtn});
  expectGameStarted(scene_, false);
}

TEST_F(GKDashStartTest, ReplayFromThePauseLayerOpensThePanelOverIt) {
  GKGlobal::GetInstance()->setDashOpen(false);
  setBest(1001);
  start("en");
  GKPauseLayer* pause = GKPauseLayer::create();
  ASSERT_NE(pause, nullptr);
  screen_->addChild(pause, 10);
  pause->btnActionFinish("Replay");
  GKDashStart* panel = nullptr;
  // The panel must hang on the pause layer itself, so the search looks at that layer's children
  // and not at those of screen_.
  for (floe::Node* n : pause->getChildren())
    if (auto* p = dynamic_cast<GKDashStart*>(n)) panel = p;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getLocalZOrder(), 10);
  frame();
  EXPECT_EQ(floe::Director::getInstance()->getRunningScene(), scene_);
}

// The panel laid out around its centre line in both languages; the picture is kept (folder
// from DASH_SCREENSHOTS) so it can be looked at.
TEST_F(GKDashStartTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    TearDown();
    SetUp();
    setBest(12345);
    // Chinese gets the locked state with Login, English the unlocked one with Buy, so two passes
    // draw both right-hand buttons.
    GKGlobal::GetInstance()->setDashOpen(std::string(language) == "en");
    loggedInWith(27);
    // Half the design size of 640 by 1136, so a design length of 2 is one pixel in the checks
    // below.
    floe_test::HeadlessDirector director(320, 568);
    open(language);
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    const bool zh = std::string(language) == "zh";
    floe::Node* window = panel_->getWindow();
    auto* bestText = window->getChildByName<floe::Label*>("BestText");
    auto* bestValue = window->getChildByName<floe::Label*>("BestValue");
    EXPECT_EQ(bestValue->getString(), " 12345");
    EXPECT_FLOAT_EQ(bestText->getFontSize(), zh ? 40.f : 42.f);
    EXPECT_FLOAT_EQ(bestText->getPositionY(), zh ? 238.f : 241.f);
    // Text and number meet at the window's middle line.
    const float join = bestText->getBoundingBox().getMaxX();
    EXPECT_NEAR(join, bestValue->getBoundingBox().getMinX(), 0.01f);
    // Left edge plus right edge equal to 562 puts the centre of the pair at 281. For example,
    // edges at 150 and 412 pass.
    EXPECT_NEAR(bestText->getBoundingBox().getMinX() + bestValue->getBoundingBox().getMaxX(), 562,
                0.01f);
    auto* right = item(zh ? "Login" : "Buy");
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(right->getBoundingBox().getMaxX(), 562);
    EXPECT_FLOAT_EQ(item("No")->getBoundingBox().getMinX(), 0);

    floe::Director::getInstance()->advance(0.2);
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    const char* folder = std::getenv("DASH_SCREENSHOTS");
    const std::string path =
        (folder ? std::string(folder) : dir_.path()) + "/dashstart_" + language + ".png";
    EXPECT_TRUE(image->saveToFile(path)) << path;
    // The bright game is dimmed.
    const floe::Color4B corner = floe_test::pixel(image, 5, 5);
    // Undimmed, the layer's colour sums to 200 + 220 + 255 = 675; the limit is 480.
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 160) << corner;
    // The orange best score shows around design (320, 585 - 180 + 240).
    int orange = 0;
    // Image rows count from the top and design heights from the bottom, at half scale: heights 630
    // to 660 become rows 238 to 252, around row 245 for design height 645.
    for (int y = 568 - 660 / 2; y < 568 - 630 / 2; ++y)
      for (int x = 60; x < 260; ++x) {
        const floe::Color4B p = floe_test::pixel(image, x, y);
        if (p.r > 200 && p.g > 130 && p.g < 220 && p.b < 90) ++orange;
      }
    EXPECT_GT(orange, 30) << "the best score";
  }
}

}  // namespace
