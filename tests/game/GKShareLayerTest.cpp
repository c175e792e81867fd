// The share pictures: score with its percentile claim, the message-button preview and the won
// challenge with both avatars, checked in the picture file the share path writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "bridge/GKShareLayer.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/Texture2D.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "support/RenderHelpers.h"

namespace {

// Builds the share layers and checks them in two ways: by reading their label and sprite nodes,
// and by rendering them through saveLayerAsImage() and measuring pixels in the file read back. The
// language comes from start() and the score from GKGlobal, and the tests set both before create().
// render() puts the layer on the screen and leaves it there, so a test that renders it again has
// to take it off first. Pixel positions count from the bottom left, as child positions do.
class GKShareLayerTest : public screen_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    GKGameHelper::GetInstance()->setWriteFilePath();
  }

  static std::vector<floe::Label*> labels(const floe::Node* layer) {
    std::vector<floe::Label*> out;
    for (floe::Node* child : layer->getChildren())
      if (auto* label = dynamic_cast<floe::Label*>(child)) out.push_back(label);
    return out;
  }
  // The text has to match exactly, so a leading space counts; null means no direct child shows it.
  static floe::Label* labelWith(const floe::Node* layer, const std::string& text) {
    for (floe::Label* label : labels(layer))
      if (label->getString() == text) return label;
    return nullptr;
  }

  // The picture as the share path writes it; null when nothing was written.
  floe::Image* render(floe::Node* layer, const std::string& shotName = "") {
    screen_->addChild(layer);
    std::string written;
    GKGameHelper::GetInstance()->saveLayerAsImage(layer, [&](const std::string& path) { written = path; });
    // The file is written in the background and the callback comes on the main thread. Waiting for
    // the write and then running a frame fills written; with either step left out it could still
    // be empty below.
    floe::RenderTexture::waitForPendingWrites();
    frame();
    if (written.empty()) return nullptr;
    // With this variable set, pictures with a shot name are also copied to that folder; the
    // returned image is the same either way.
    const char* folder = std::getenv("SHARE_SCREENSHOTS");
    if (folder && !shotName.empty()) {
      const std::string data = floe::FileUtils::getInstance()->getStringFromFile(written);
      floe::FileUtils::getInstance()->writeStringToFile(data, std::string(folder) + "/" + shotName);
    }
    floe::Image* image = floe::Image::create();
    return image->initWithImageFile(written) ? image : nullptr;
  }

  // RGBA at (x, y) counted from the picture's bottom-left corner, as the layer places children.
  static floe::Color4B at(const floe::Image* image, int x, int y) {
    // Picture rows count from the top, so y is turned over: in a height of 512, y 307 reads row
    // 204.
    return floe_test::pixel(image, x, image->getHeight() - 1 - y);
  }
  // Length of the run of `colour` through (x, y), horizontally and vertically.
  static std::pair<int, int> extent(const floe::Image* image, int x, int y, const floe::Color4B& colour) {
    auto same = [&](int px, int py) {
      return px >= 0 && py >= 0 && px < image->getWidth() && py < image->getHeight() &&
             floe_test::near(at(image, px, py), colour, 2);
    };
    // Walks outwards from the point along one row and one column. Reaching from x 42 to 213 gives
    // a length of 213 - 42 + 1 = 172.
    int l = x, r = x, b = y, t = y;
    while (same(l - 1, y)) --l;
    while (same(r + 1, y)) ++r;
    while (same(x, b - 1)) --b;
    while (same(x, t + 1)) ++t;
    // A start point of another colour has to answer 0 by 0, since the plain count would be at
    // least 1.
    return same(x, y) ? std::make_pair(r - l + 1, t - b + 1) : std::make_pair(0, 0);
  }
};

// The claim starts at 75.0 and rises by 0.1 for every 20 points: 19 stays at 75.0, 20 gives 75.1,
// and 4999 has 249 full steps, 75.0 + 24.9 = 99.9. At 5000 the sum would reach 100.0 and is held
// at 99.9; a negative score stays at 75.0.
TEST_F(GKShareLayerTest, PercentileClaimRisesWithTheScoreUpTo99Point9) {
  start("en");
  struct Case {
    int score;
    const char* text;
  } cases[] = {{0, "75.0%"},    {19, "75.0%"},   {20, "75.1%"},     {4999, "99.9%"},
               {5000, "99.9%"}, {123456, "99.9%"}, {-40, "75.0%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(GKShareLayer::percentText(c.score), c.text);
    GKGlobal::GetInstance()->setCurrentScore(c.score);
    GKShareLayer* picture = GKShareLayer::create(false);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(labelWith(picture, c.text), nullptr) << "the claim in the share picture";
    GKShareLayer* preview = GKShareLayer::create(true);
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(labelWith(preview, std::string("I beat ") + c.text + " of"), nullptr);
  }
}

TEST_F(GKShareLayerTest, ScoreAndUnitStandSideBySideWithTheUnitOfEachVariant) {
  struct Case {
    const char* language;
    bool preview;
    const char* unit;
  } cases[] = {{"en", false, " points"}, {"en", true, "points"}, {"zh", false, "分"}, {"zh", true, "分"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.preview ? " preview" : " picture"));
    ASSERT_NO_FATAL_FAILURE(start(c.language));
    GKGlobal::GetInstance()->setCurrentScore(4321);
    GKShareLayer* layer = GKShareLayer::create(c.preview);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), floe::Size(512, 512));
    floe::Label* score = labelWith(layer, "4321");
    floe::Label* unit = labelWith(layer, c.unit);
    ASSERT_NE(score, nullptr);
    ASSERT_NE(unit, nullptr);
    const float scoreRight = score->getPositionX() + score->getContentSize().width / 2;
    const float unitLeft = unit->getPositionX() - unit->getContentSize().width / 2;
    EXPECT_NEAR(unitLeft - scoreRight, 4.f, 0.01f) << "a gap of 4 between the two";
    // Both positions depend on both widths. With a score 100 wide and a unit 60 wide the pair
    // spans 100 + 4 + 60 = 164, from x 176 to 340, and the midpoint is 258.
    EXPECT_NEAR((score->getPositionX() - score->getContentSize().width / 2 +
                 unit->getPositionX() + unit->getContentSize().width / 2) / 2,
                258.f, 0.01f) << "the pair centred on x 258";
  }
}

TEST_F(GKShareLayerTest, FreshIconWithAnUnknownNameOrNoTextureChangesNothing) {
  start("en");
  floe::Texture2D* mine = floe_test::solidTexture(100, 100, floe::Color4B(220, 0, 0, 255));
  floe::Texture2D* target = floe_test::solidTexture(200, 200, floe::Color4B(0, 0, 230, 255));
  GKShareLayer* layer = GKShareLayer::create(mine, target);
  ASSERT_NE(layer, nullptr);
  struct Look {
    floe::Texture2D* texture;
    float sx, sy;
    bool operator==(const Look& o) const { return texture == o.texture && sx == o.sx && sy == o.sy; }
  };
  auto look = [&] {
    std::vector<Look> all;
    for (floe::Node* child : layer->getChildren())
      if (auto* s = dynamic_cast<floe::Sprite*>(child)) all.push_back({s->getTexture(), s->getScaleX(), s->getScaleY()});
    return all;
  };
  const std::vector<Look> before = look();
  const size_t count = layer->getChildrenCount();
  floe::Texture2D* other = floe_test::solidTexture(50, 50, floe::Color4B(0, 200, 0, 255));
  layer->freshIcon(other, "Nobody");
  layer->freshIcon(nullptr, "TargetIcon");
  // The count catches a sprite added beside the old ones; the looks catch a swapped texture or
  // scale.
  EXPECT_EQ(layer->getChildrenCount(), count);
  EXPECT_TRUE(look() == before);
}

// The shown size is fixed, so the scale has to follow the texture: 100 shown at 172 needs 1.72,
// and 200 shown at 84 needs 0.42.
TEST_F(GKShareLayerTest, AvatarsShowAtTheirSizesWhateverTheirTextures) {
  start("en");
  const floe::Color4B red(220, 0, 0, 255), blue(0, 0, 230, 255), green(0, 200, 0, 255);
  GKShareLayer* layer = GKShareLayer::create(floe_test::solidTexture(100, 100, red),
                                             floe_test::solidTexture(200, 200, blue));
  ASSERT_NE(layer, nullptr);
  const floe::Image* image = render(layer, "share_challenge_en.png");
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->getWidth(), 512);
  ASSERT_EQ(image->getHeight(), 512);
  const auto mine = extent(image, 128, 307, red);
  const auto target = extent(image, 428, 263, blue);
  EXPECT_NEAR(mine.first, 172, 1);
  EXPECT_NEAR(mine.second, 172, 1);
  EXPECT_NEAR(target.first, 84, 1) << "a texture twice as large still shows at 84";
  EXPECT_NEAR(target.second, 84, 1);

  // A late avatar four times as large, then a smaller one for the player.
  layer->retain();
  // The reference taken above keeps the layer alive when its parent lets go; render() then adds it
  // to the screen again, and release() gives the reference back.
  layer->removeFromParent();
  // The scale has to be worked out again for a new texture: 336 needs 0.25, and with the earlier
  // 0.42 it would show at about 141. The player's 43 needs 4.
  layer->freshIcon(floe_test::solidTexture(336, 336, green), "TargetIcon");
  layer->freshIcon(floe_test::solidTexture(43, 43, blue), "MyIcon");
  image = render(layer);
  layer->release();
  ASSERT_NE(image, nullptr);
  const auto fresh = extent(image, 428, 263, green);
  EXPECT_NEAR(fresh.first, 84, 1);
  EXPECT_NEAR(fresh.second, 84, 1);
  const auto mineAgain = extent(image, 128, 307, blue);
  EXPECT_NEAR(mineAgain.first, 172, 1);
  EXPECT_NEAR(mineAgain.second, 172, 1);
}

TEST_F(GKShareLayerTest, ScorePictureAndPreviewRenderWithTheirText) {
  for (const char* language : {"en", "zh"}) {
    SCOPED_TRACE(language);
    ASSERT_NO_FATAL_FAILURE(start(language));
    GKGlobal::GetInstance()->setCurrentScore(2345);
    for (bool preview : {false, true}) {
      GKShareLayer* layer = GKShareLayer::create(preview);
      ASSERT_NE(layer, nullptr);
      const floe::Image* image =
          render(layer, std::string(preview ? "share_preview_" : "share_score_") + language + ".png");
      ASSERT_NE(image, nullptr);
      // The score in light digits on the ribbon, left of x 258.
      int light = 0;
      // Counts near-white pixels in a field of 108 by 50, 5400 in all, so asking for more than 200
      // does not depend on the exact glyphs.
      for (int y = 340; y < 390; ++y)
        for (int x = 150; x < 258; ++x) {
          const floe::Color4B p = at(image, x, y);
          if (p.r > 240 && p.g > 240 && p.b > 240) ++light;
        }
      EXPECT_GT(light, 200) << (preview ? "preview" : "picture");
      if (!preview) {
        // The claim line stays right of the scan code (its right edge at x 161) and inside.
        float left = 512, right = 0;
        // Labels above y 100 are passed over. If none were left, left would stay 512 and right 0,
        // and the midpoint of 256 would fail the last check.
        for (floe::Label* label : labels(layer)) {
          if (label->getPositionY() > 100) continue;
          const float half = label->getContentSize().width * label->getScaleX() / 2;
          left = std::min(left, label->getPositionX() - half);
          right = std::max(right, label->getPositionX() + half);
        }
        EXPECT_GT(left, 161.f);
        EXPECT_LT(right, 512.f);
        EXPECT_NEAR((left + right) / 2, 330.f, 0.5f);
      }
      // render() leaves the layer on the screen, so it is taken off before the next one is built.
      layer->removeFromParent();
    }
  }
}

}  // namespace
