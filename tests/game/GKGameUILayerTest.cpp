// The in-game HUD: the pause button slides in and only then takes presses.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "game/GKGameUILayer.h"
#include "screens/GKPauseLayer.h"

namespace {

// Drives the HUD through its own screen and reads the result back from the node tree and the
// recorded sounds. The HUD is empty while the guide flag is set; otherwise its pause button starts
// off to the right and its menu stays disabled until the slide ends. The second test depends on
// that order: a tap during the slide must do nothing, and the same tap afterwards must open one
// pause layer.
class GKGameUILayerTest : public screen_test::ScreenFixture {
 protected:
  GKGameUILayer* addHud() {
    GKGameUILayer* hud = GKGameUILayer::create();
    screen_->addChild(hud, 5, "_UILayer");
    return hud;
  }
  static floe::MenuItem* pauseOf(GKGameUILayer* hud) {
    for (floe::Node* n : hud->getChildren()) {
      if (auto* item = n->getChildByName<floe::MenuItem*>("Pause")) return item;
    }
    return nullptr;
  }
};

TEST_F(GKGameUILayerTest, TheTutorialHasNoHud) {
  start("en");
  GKGlobal::GetInstance()->setIsGuideTime(true);
  EXPECT_TRUE(addHud()->getChildren().empty());
}

TEST_F(GKGameUILayerTest, PauseSlidesInFromTheRightAndWorksOnceItHasArrived) {
  start("en");
  const float right = GKGameHelper::GetInstance()->getScreenRight();
  GKGameUILayer* hud = addHud();
  floe::MenuItem* pause = pauseOf(hud);
  ASSERT_NE(pause, nullptr);
  auto* menu = static_cast<floe::Menu*>(pause->getParent());
  EXPECT_EQ(menu->getPosition(), floe::Vec2(0, 0));
  EXPECT_EQ(pause->getPosition(), floe::Vec2(right * 1.1f, 965));
  EXPECT_FALSE(menu->isEnabled());

  const floe::Vec2 home(right * 0.8672f, 965);
  frame();
  // Sounds recorded so far are thrown away, so the next check hears the tap alone.
  takeSounds();
  tap(home);  // the button is still on its way
  EXPECT_TRUE(takeSounds().empty());

  // Eleven frames after the first make twelve, and 12 / 60 is 0.2 s.
  for (int i = 0; i < 11; ++i) frame();  // 0.2 s in all
  EXPECT_TRUE(pause->getPosition().equals(home, 0.01f));
  EXPECT_TRUE(menu->isEnabled());

  const size_t before = hud->getChildrenCount();
  tap(home);
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  ASSERT_EQ(hud->getChildrenCount(), before + 1);
  int pauses = 0;
  for (floe::Node* n : hud->getChildren()) pauses += dynamic_cast<GKPauseLayer*>(n) != nullptr;
  EXPECT_EQ(pauses, 1);
}

}  // namespace
