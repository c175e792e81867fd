// Off-screen pictures of a pop-up window and of the relive offer in both languages: the
// window is drawn where it belongs, over the dimmed screen, with dark text on its light face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScreenFixture.h"
#include "floe/nodes/LayerColor.h"
#include "floe/render/Image.h"
#include "screens/GKPopWindows.h"
#include "screens/GKRelive.h"
#include "support/RenderHelpers.h"

namespace {

class GKWindowLookTest : public screen_test::ScreenFixture {
 protected:
  // Draws at half the design size and saves the picture (HUD_SCREENSHOTS names a folder to
  // keep it in).
  void look(const std::string& language, bool relive, const std::string& file) {
    floe_test::HeadlessDirector director(320, 568);
    start(language);
    // A bright backdrop standing in for the board, so the dimmer shows.
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    if (relive) {
      shell_test::host().setCoins(23);
      screen_->addChild(GKRelive::createSelf(), 10);
    } else {
      screen_->addChild(GKPopWindows::create(WINDOWS_COIN_LECK), 10);
    }
    frame();
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    const char* folder = std::getenv("HUD_SCREENSHOTS");
    const std::string path = (folder ? std::string(folder) + "/" : dir_.path() + "/") + file;
    EXPECT_TRUE(image->saveToFile(path)) << path;

    // Above the window: the dimmed backdrop, darker than the bright one.
    const floe::Color4B dimmed = floe_test::pixel(image, 160, 40);
    EXPECT_LT(dimmed.r, 200);
    EXPECT_GT(dimmed.r, 80);
    // The window's face, clear of text (design (240, 705): window (201, 300)).
    const floe::Color4B face = floe_test::pixel(image, 120, 568 - 705 / 2);
    EXPECT_GT(face.r + face.g + face.b, 3 * 200) << face;
    // Some dark text pixels across the window's middle band.
    int dark = 0;
    for (int y = 568 - 700 / 2; y < 568 - 600 / 2; ++y) {
      for (int x = 30; x < 290; ++x) {
        const floe::Color4B p = floe_test::pixel(image, x, y);
        if (p.r < 120 && p.g < 120 && p.b < 150) ++dark;
      }
    }
    EXPECT_GT(dark, 100) << "the message text";
  }
};

TEST_F(GKWindowLookTest, NotEnoughCoinsWindowInChineseAndEnglish) {
  look("zh", false, "popup_coinleck_zh.png");
  TearDown();
  SetUp();
  look("en", false, "popup_coinleck_en.png");
}

TEST_F(GKWindowLookTest, ReliveOfferInChineseAndEnglish) {
  look("zh", true, "relive_zh.png");
  TearDown();
  SetUp();
  look("en", true, "relive_en.png");
}

}  // namespace
