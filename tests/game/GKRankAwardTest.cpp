// The daily award notice as drawn: the rank sentence and the coins centred on the panel in both
// languages with large numbers, and the button closing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageLook.h"
#include "ScreenFixture.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "social/GKRankAward.h"
#include "support/RenderHelpers.h"

namespace {

class GKRankAwardTest : public screen_test::ScreenFixture {};

TEST_F(GKRankAwardTest, RankAndCoinsShowCentredAndTheButtonCloses) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    TearDown();
    SetUp();
    floe_test::HeadlessDirector director(640, 1136);
    start(language);
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    GKRankAward* notice = GKRankAward::create(1234, 56789);
    ASSERT_NE(notice, nullptr);
    screen_->addChild(notice, 10);
    frame();
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(page_look::keep(image, std::string("rank_award_") + language + ".png"));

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
    takeSounds();
    notice->retain();
    tap(sure);
    EXPECT_EQ(notice->getParent(), nullptr);
    notice->release();
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
  }
}

}  // namespace
