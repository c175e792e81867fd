// The relive offer: paying 5 QB coins, declining, the windows instead of a payment, and coin
// answers that come too late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "screens/GKPopWindows.h"
#include "screens/GKRelive.h"
#include "screens/GKWaitLayer.h"
#include "shell/GKConstants.h"
#include "support/LogCapture.h"

namespace {

// Opens the relive offer over a test screen, taps its buttons and checks what it reports, charges
// and leaves open. Declining or a paid relive raises Event_UseRelive, and onEvent() notes the
// used-relive flag at that moment: false for declining, true for paying. A payment does not finish
// by itself: the host records the request, and answerPayment() sends the result back through
// GKAndroidCpp. The tests set login and coins before open(), which puts the offer on the screen
// and starts the records afresh.
class GKReliveTest : public screen_test::ScreenFixture {
 protected:
  void open(const std::string& language = "en") {
    start(language);
    listen(Event_UseRelive);
    // The game layer opens the offer this way.
    GKGlobal::GetInstance()->setIsGameOver(true);
    relive_ = GKRelive::createSelf();
    ASSERT_NE(relive_, nullptr);
    screen_->addChild(relive_, 10, "ReliveLayer");
    frame();
    // What opening played and asked of the host is dropped, so the tests count what happens
    // afterwards.
    takeSounds();
    shell_test::clearCalls();
  }
  // What the game layer sees when the offer reports.
  void onEvent(const std::string&) override {
    // The flag is copied when the event arrives, so comparing the vector checks both how many
    // reports came and what the game layer would read at that moment.
    flagsSeen_.push_back(GKGlobal::GetInstance()->getUsedRelive());
  }
  floe::MenuItem* button(const std::string& name) const {
    return relive_->getMenu()->getChildByName<floe::MenuItem*>(name);
  }
  // Finds the offer by the name open() gave it and not through relive_, which must not be used
  // once the offer has closed.
  bool offerOpen() const { return screen_->getChildByName("ReliveLayer") != nullptr; }
  GKPopWindows* popUp() const {
    for (floe::Node* n : relive_->getChildren())
      if (auto* w = dynamic_cast<GKPopWindows*>(n)) return w;
    return nullptr;
  }
  bool waiting() const {
    auto* wait = relive_->getChildByName<GKWaitLayer*>("GKWaitingLayer");
    // The wait layer may exist but be hidden, so being found is not enough.
    return wait && wait->isVisible();
  }
  static void answerPayment(bool ok) {
    // The answer is matched by request id; a negative one means no payment was asked for. relive_
    // is not touched, so an answer can be sent after the offer is gone.
    const int id = shell_test::host().lastRequestId("QBAsyncConsumeCredit");
    ASSERT_GE(id, 0);
    GKAndroidCpp::toIns()->QBAsyncConsumeCreditCallback(id, ok, "");
    frame();
  }
  void loggedInWith(int coins) {
    shell_test::setAccountLoggedIn(true);
    shell_test::host().setCoins(coins);
  }

  // Not owned here: the screen holds the offer as its child.
  GKRelive* relive_ = nullptr;
  std::vector<bool> flagsSeen_;
};

TEST_F(GKReliveTest, ShowsTitleBalanceAndPrice) {
  shell_test::host().setCoins(12);
  open("zh");
  auto* title = relive_->getWindow()->getChildByName<floe::Label*>("Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getString(), GKGameHelper::GetInstance()->getPlistString("Relive_Relive"));
  // Without this check two empty strings would pass the comparison above.
  EXPECT_FALSE(title->getString().empty());
  EXPECT_FLOAT_EQ(title->getFontSize(), 42);
  EXPECT_EQ(title->getPosition(), floe::Vec2(281, 190));
  EXPECT_EQ(relive_->getCoinLabel()->getString(), "12");
  EXPECT_EQ(relive_->getCoinLabel()->getAnchorPoint(), floe::Vec2::ANCHOR_MIDDLE_LEFT);
  floe::MenuItem* coin = button("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->getChildByName<floe::Label*>("Price")->getString(), "5");
  const floe::Rect box = coin->getBoundingBox();
  EXPECT_FLOAT_EQ(box.getMaxX(), 562);
  EXPECT_FLOAT_EQ(box.getMinY(), 0);
  // The host still holds 12, so 30 shows that the label takes the number passed in.
  relive_->freshCoinNum(30);
  EXPECT_EQ(relive_->getCoinLabel()->getString(), "30");
}

TEST_F(GKReliveTest, TouchesOutsideTheWindowDoNotReachTheBoard) {
  open();
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(40, 60)));
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(320, 1100)));
  EXPECT_TRUE(offerOpen());
}

TEST_F(GKReliveTest, DecliningReportsOnceWithTheFlagFalseAndCloses) {
  GKGlobal::GetInstance()->setUsedRelive(true);  // left over from an earlier game
  open();
  tap(button("Close"));
  // The flag was set to true beforehand, so false here means it was cleared before the report went
  // out.
  EXPECT_EQ(flagsSeen_, std::vector<bool>{false});
  EXPECT_FALSE(offerOpen());
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  EXPECT_EQ(shell_test::host().callCount("QBAsyncConsumeCredit"), 0u);
  EXPECT_TRUE(tapReachesScreen(floe::Vec2(40, 60)));
}

struct RefusalCase {
  bool loggedIn;
  int coins;
  int kind;
  int z;
  std::vector<std::string> sounds;
};

// Login comes before the balance: 50 coins without a login open the login window. Four coins are
// one short of the price of 5 and open the coin window, as does a balance of 0.
TEST_F(GKReliveTest, WithoutLoginOrEnoughCoinsTheRightWindowOpensAndNothingIsCharged) {
  const RefusalCase cases[] = {
      {false, 50, WINDOWS_LOGIN_USE_COIN, 0, {}},
      {true, 4, WINDOWS_COIN_LECK, 5, {"SoundFiles/Eff_Uiopen.mp3"}},
      {true, 0, WINDOWS_COIN_LECK, 5, {"SoundFiles/Eff_Uiopen.mp3"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.loggedIn) + " " + std::to_string(c.coins));
    TearDown();
    SetUp();
    shell_test::setAccountLoggedIn(c.loggedIn);
    shell_test::host().setCoins(c.coins);
    open();
    tap(button("Coin"));
    GKPopWindows* window = popUp();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getKind(), c.kind);
    EXPECT_EQ(window->getLocalZOrder(), c.z);
    EXPECT_EQ(takeSounds(), c.sounds);
    EXPECT_EQ(shell_test::host().callCount("QBAsyncConsumeCredit"), 0u);
    EXPECT_TRUE(offerOpen());
    EXPECT_TRUE(flagsSeen_.empty());
    // The window closes by itself and the offer is still there to answer.
    tap(window->getMenu()->getChildByName("Close") ? window->getMenu()->getChildByName("Close")
                                                   : window->getMenu()->getChildByName("Left"));
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_TRUE(offerOpen());
  }
}

// A balance equal to the price is enough. The request goes out with the buy sound at once, but the
// relive is reported after the platform has answered.
TEST_F(GKReliveTest, PayingExactlyTheFiveCoinsReportsTheRelive) {
  loggedInWith(5);
  open();
  tap(button("Coin"));
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Buy.mp3"});
  const auto requests = shell_test::host().calls("QBAsyncConsumeCredit");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].args[1], "5");
  EXPECT_EQ(requests[0].args[2], "One more life") << "the platform shows it in the game's language";
  EXPECT_TRUE(waiting());
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(40, 60)));
  tap(button("Coin"));  // covered by the wait overlay
  tap(button("Close"));
  // Neither tap got through the overlay: no second charge was asked for, and declining did not
  // report.
  EXPECT_EQ(shell_test::host().callCount("QBAsyncConsumeCredit"), 1u);
  EXPECT_TRUE(flagsSeen_.empty());

  answerPayment(true);
  EXPECT_EQ(flagsSeen_, std::vector<bool>{true});
  EXPECT_FALSE(offerOpen());
  EXPECT_TRUE(tapReachesScreen(floe::Vec2(40, 60)));
}

TEST_F(GKReliveTest, AFailedPaymentLeavesTheOfferOpen) {
  loggedInWith(9);
  open();
  tap(button("Coin"));
  answerPayment(false);
  EXPECT_TRUE(offerOpen());
  EXPECT_FALSE(waiting());
  EXPECT_TRUE(flagsSeen_.empty());
  // The shown balance is still 9, so a failed payment takes nothing off it.
  EXPECT_EQ(relive_->getCoinLabel()->getString(), "9");
  // Still answerable: declining now ends the game.
  tap(button("Close"));
  EXPECT_EQ(flagsSeen_, std::vector<bool>{false});
}

TEST_F(GKReliveTest, APaymentAnsweredAfterTheOfferIsGoneChangesNothing) {
  loggedInWith(20);
  open();
  tap(button("Coin"));
  ASSERT_EQ(shell_test::host().callCount("QBAsyncConsumeCredit"), 1u);
  // The player leaves the game meanwhile: the whole screen goes.
  screen_->removeFromParent();
  // The offer went with its screen while the request was still open, so the answer below finds no
  // offer waiting for it.
  screen_ = nullptr;
  frame();
  floe_test::LogCapture log;
  answerPayment(true);
  EXPECT_TRUE(flagsSeen_.empty());
  EXPECT_FALSE(GKGlobal::GetInstance()->getUsedRelive());
  EXPECT_TRUE(log.contains("after the offer had closed"));
}

}  // namespace
