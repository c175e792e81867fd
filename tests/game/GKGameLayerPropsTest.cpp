// The props Reset and Cut: prices, paying with coins, and what each does to the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GameLayerPlay.h"
#include "bridge/GKAndroidCpp.h"
#include "screens/GKPopWindows.h"
#include "support/LogCapture.h"

namespace {

using play_test::Rows;

// Host call that asks for coins. The tests count its records to see whether a use was paid for,
// and read the price from args[1] and the purchase text from args[2].
constexpr char kConsume[] = "QBAsyncConsumeCredit";

class GKGameLayerPropsTest : public play_test::GameLayerPlay {
 protected:
  // The price ladder test asks for 2 + 7 + 18 + 50 + 100 + 100 = 277 coins, which 1000 covers. A
  // test about a missing login or too few coins overrides both values before it presses the
  // button.
  void SetUp() override {
    GameLayerPlay::SetUp();
    host().setAccountLoggedIn(true);
    host().setCoins(1000);
  }
  // Presses the button and, when coins are asked for, answers the payment.
  void buyProp(const std::string& name, bool paid = true) {
    // Counted before the press, because earlier purchases stay on record. A free use adds no call,
    // and answering then would reuse the id of an older request.
    const size_t before = host().callCount(kConsume);
    pressProp(name);
    if (host().callCount(kConsume) > before) {
      GKAndroidCpp::toIns()->QBAsyncConsumeCreditCallback(host().lastRequestId(kConsume), paid, "");
      frame();
    }
  }
  // Returns -1 when no coins were ever asked for, which no price in these tests can equal.
  int lastCharge() const {
    const auto calls = host().calls(kConsume);
    return calls.empty() ? -1 : std::stoi(calls.back().args[1]);
  }
  // The HUD layer has other children too, so the windows are picked out by their type.
  std::vector<floe::Node*> popUps() const {
    std::vector<floe::Node*> windows;
    for (floe::Node* child : ui_->getChildren())
      if (dynamic_cast<GKPopWindows*>(child)) windows.push_back(child);
    return windows;
  }
};

TEST_F(GKGameLayerPropsTest, FirstUseIsFreeThenPricesClimbTheLadderAndStayAtTheTop) {
  startNewGame();
  EXPECT_TRUE(shown("ResetFree"));
  EXPECT_FALSE(shown("ResetCoin"));
  EXPECT_FALSE(shown("ResetPrice"));

  buyProp("Reset");
  EXPECT_EQ(host().callCount(kConsume), 0u);
  EXPECT_TRUE(store()->getBoolForKey("UsedReset", false));
  EXPECT_EQ(findNamed(layer_, "ResetFree"), nullptr);
  EXPECT_TRUE(shown("ResetCoin"));
  EXPECT_EQ(labelText("ResetPrice"), "2");

  // The label moves on after the payment: paying 18 shows 50, while paying 50 and paying 100 both
  // show 100. The second 100 in the list proves that the ladder stays at its top.
  for (int price : {2, 7, 18, 50, 100, 100}) {
    buyProp("Reset");
    EXPECT_EQ(lastCharge(), price);
    const int next = price == 2 ? 7 : price == 7 ? 18 : price == 18 ? 50 : 100;
    EXPECT_EQ(labelText("ResetPrice"), std::to_string(next));
    // Coin and number stand side by side around the button's centre line.
    const float x = findNamed(layer_, "Reset")->getPositionX();
    EXPECT_LT(findNamed(layer_, "ResetCoin")->getPositionX(), x);
    EXPECT_GT(findNamed(layer_, "ResetPrice")->getPositionX(), x);
  }
  // Seven presses but six requests, since the free first use never reached the host.
  EXPECT_EQ(host().callCount(kConsume), 6u);
  EXPECT_EQ(host().calls(kConsume)[0].args[2], "购买道具");
  // Cut has its own price, still free.
  EXPECT_TRUE(shown("CutFree"));

  // The next game: used once on this installation, so Reset starts at 2.
  startNewGame();
  // The used flag is in the store and outlives the game, whereas the step on the ladder does not:
  // the price falls from 100 back to 2, not to free.
  EXPECT_EQ(findNamed(layer_, "ResetFree"), nullptr);
  EXPECT_EQ(labelText("ResetPrice"), "2");
  EXPECT_TRUE(shown("CutFree"));
}

TEST_F(GKGameLayerPropsTest, CutOnAnEmptyLowestColumnRemovesEveryBlock) {
  // Column 2 is empty, so the level to cut down to is 0 and all 4 + 4 + 4 + 2 = 14 blocks go, one
  // point each. That leaves the 11 x 5 = 55 cells free.
  resumeGame({"12.12", "21.21", "12.12", "3..4."}, 30);
  takeSounds();
  buyProp("Cut");
  EXPECT_TRUE(layer_->getIces().empty());
  EXPECT_EQ(layer_->getFreeCells().size(), 55u);
  EXPECT_EQ(score(), 30 + 14);
  EXPECT_TRUE(played(takeSounds(), "SoundFiles/Eff_Sclear.mp3"));
  advance(0.7);  // the blocks have flown away
  for (floe::Node* child : layer_->getBoard()->getChildren())
    EXPECT_EQ(dynamic_cast<GKColorIce*>(child), nullptr);
}

TEST_F(GKGameLayerPropsTest, CutLevelsTheBoardToItsLowestColumn) {
  // The columns are 5, 3, 2, 4 and 3 high, so the cut keeps two rows. It removes 3 + 1 + 0 + 2 + 1
  // = 7 blocks, and the 10 that stay leave 45 cells free.
  resumeGame({"12121", "21212", "12.21", "3..4.", "4...."}, 30);
  buyProp("Cut");
  const Rows rows = board();
  EXPECT_EQ(rows[0], "12121");
  EXPECT_EQ(rows[1], "21212");
  for (int row = 2; row < 11; ++row) EXPECT_EQ(rows[row], ".....") << row;
  EXPECT_EQ(score(), 30 + 7);
  EXPECT_EQ(layer_->getFreeCells().size(), 45u);
}

TEST_F(GKGameLayerPropsTest, CutOnLevelColumnsRemovesNothingYetSoundsAndStepsThePrice) {
  resumeGame({"12121", "21212", "12121"}, 30);  // a resumed game keeps its price of 2
  ASSERT_EQ(labelText("CutPrice"), "2");
  const Rows before = board();
  takeSounds();
  buyProp("Cut");
  EXPECT_EQ(lastCharge(), 2);
  EXPECT_EQ(board(), before);
  EXPECT_EQ(score(), 30);
  EXPECT_TRUE(played(takeSounds(), "SoundFiles/Eff_Sclear.mp3"));
  EXPECT_EQ(labelText("CutPrice"), "7");
}

TEST_F(GKGameLayerPropsTest, ResetDrawsTheFirstCandidateFromTheUnusedColours) {
  // With 1, 2 and 3 on offer, the first new candidate has to be 4 or 5. The draw is random, so
  // twelve uses in a row make a wrong pick likely to show.
  resumeGame({"12121"}, 0, {1, 2, 3});
  const Rows board0 = board();
  tapNode(layer_->getCandidates()[1]);
  ASSERT_EQ(layer_->getChosenCandidate(), 1);
  for (int use = 0; use < 12; ++use) {
    const auto before = candidateColors();
    buyProp("Reset");
    const int first = candidateColors()[0];
    SCOPED_TRACE("use " + std::to_string(use));
    EXPECT_TRUE(std::find(before.begin(), before.end(), first) == before.end())
        << "candidate 0 became " << first;
    for (int color : candidateColors()) EXPECT_TRUE(GKColorIce::isValidColor(color));
    advance(0.8);  // every spin has ended
    for (const GKColorIce* c : layer_->getCandidates()) {
      EXPECT_FLOAT_EQ(c->getRotation(), 0.f);
      EXPECT_FLOAT_EQ(c->getScale(), 1.f);
      EXPECT_EQ(c->getOpacity(), 255);
    }
  }
  // Reset replaces the candidates alone: the board and the player's chosen slot survive all twelve
  // uses.
  EXPECT_EQ(board(), board0);
  EXPECT_EQ(layer_->getChosenCandidate(), 1);
}

TEST_F(GKGameLayerPropsTest, WithoutLoginOrCoinsAPopUpOpensAndNothingIsCharged) {
  struct Case {
    bool loggedIn;
    int coins;
    int kind;
  };
  // Marks the free use as spent. Otherwise the press would cost nothing and no window would open.
  store()->setBoolForKey("UsedReset", true);
  // The second case has 1 coin against a price of 2, so the login is accepted and the balance is
  // what stops the purchase.
  for (const Case& c : {Case{false, 1000, WINDOWS_LOGIN_USE_COIN}, Case{true, 1, WINDOWS_COIN_LECK}}) {
    SCOPED_TRACE(c.loggedIn ? "not enough coins" : "not logged in");
    host().setAccountLoggedIn(c.loggedIn);
    host().setCoins(c.coins);
    host().clearCalls();
    startNewGame();
    const auto candidates = candidateColors();
    takeSounds();
    buyProp("Reset");
    // Both conditions are checked before the host is asked, so there is no request that would need
    // an answer.
    EXPECT_EQ(host().callCount(kConsume), 0u);
    const auto windows = popUps();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(static_cast<GKPopWindows*>(windows[0])->getKind(), c.kind);
    EXPECT_EQ(windows[0]->getLocalZOrder(), 5);
    EXPECT_TRUE(played(takeSounds(), "SoundFiles/Eff_Uiopen.mp3"));
    EXPECT_EQ(labelText("ResetPrice"), "2");
    EXPECT_EQ(candidateColors(), candidates);
  }
}

TEST_F(GKGameLayerPropsTest, RefusedPaymentLeavesPriceAndCandidatesAlone) {
  store()->setBoolForKey("UsedReset", true);
  startNewGame();
  const auto candidates = candidateColors();
  buyProp("Reset", false);
  EXPECT_EQ(host().callCount(kConsume), 1u);
  EXPECT_EQ(labelText("ResetPrice"), "2");
  EXPECT_EQ(candidateColors(), candidates);
  // The wait begun for the payment must end on a refusal too, or the second attempt below could
  // not get through.
  EXPECT_EQ(GKGameHelper::GetInstance()->getWaitCount(layer_), 0);
  // The player may try again.
  buyProp("Reset");
  EXPECT_EQ(labelText("ResetPrice"), "7");
}

TEST_F(GKGameLayerPropsTest, CoinAnswerAfterTheSceneIsGoneTouchesNothing) {
  // Column 1 is two high and the others three, so a cut that still ran would remove 4 blocks and
  // make the score 34. The unchanged 30 therefore proves that the late answer did nothing.
  resumeGame({"12121", "21212", "1.121"}, 30);
  pressProp("Cut");
  ASSERT_EQ(host().callCount(kConsume), 1u);
  // Kept now, because the answer is sent by this id once the scene that asked has been replaced.
  const int request = host().lastRequestId(kConsume);
  floe::Director::getInstance()->replaceScene(floe::Scene::create());
  removeGameListeners();
  advance(0.1);
  floe_test::LogCapture log;
  GKAndroidCpp::toIns()->QBAsyncConsumeCreditCallback(request, true, "");
  frame();
  EXPECT_TRUE(log.contains("coin answer for a prop arrived after the game screen closed"));
  EXPECT_EQ(score(), 30);
}

}  // namespace
