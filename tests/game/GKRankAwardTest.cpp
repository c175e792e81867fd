// The daily award notice as drawn: the rank sentence and the coins centred on the panel in both
// languages with large numbers, and the button closing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageFixture.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "social/GKRankAward.h"

namespace {

class GKRankAwardTest : public page_look::PageFixture {};

TEST_F(GKRankAwardTest, RankAndCoinsShowCentredAndTheButtonCloses) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    restart(language);
    GKRankAward* notice = GKRankAward::create(1234, 56789);
    ASSERT_NE(notice, nullptr);
    ASSERT_NO_FATAL_FAILURE(showAndKeep(notice, std::string("rank_award_") + language + ".png"));

    floe::Node* panel = notice->getPanel();
    page_look::expectTextsInside(panel, 8);
    auto* rank = panel->getChildByName<floe::Label*>("Rank");
    auto* before = panel->getChildByName<floe::Label*>("RankBefore");
    auto* coins = panel->getChildByName<floe::Label*>("Coins");
    auto* coin = panel->getChildByName("Coin");
    ASSERT_TRUE(rank && before && coins && coin);
    EXPECT_EQ(rank->getString(), "1234");
    EXPECT_EQ(coins->getString(), "56789");
    // Side by side, not overlapping, the whole line about the panel's middle.
    EXPECT_LT(before->getBoundingBox().getMaxX(), rank->getBoundingBox().getMinX());
    EXPECT_LT(coin->getBoundingBox().getMaxX(), coins->getBoundingBox().getMinX());
    EXPECT_NEAR((coin->getBoundingBox().getMinX() + coins->getBoundingBox().getMaxX()) / 2, 281, 1);
    if (std::string(language) == "zh") {
      auto* after = panel->getChildByName<floe::Label*>("RankAfter");
      ASSERT_NE(after, nullptr);
      EXPECT_NEAR((before->getBoundingBox().getMinX() + after->getBoundingBox().getMaxX()) / 2, 281, 1);
    }

    EXPECT_FALSE(tapReachesScreen(floe::Vec2(30, 30)));
    auto* sure = notice->getMenu()->getChildByName<floe::MenuItem*>(GKRankAward::kSure);
    ASSERT_NE(sure, nullptr);
    expectTapCloses(sure, notice, "SoundFiles/Eff_Uiopen.mp3");
  }
}

}  // namespace
