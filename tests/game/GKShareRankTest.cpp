// The shared ranking picture, checked on the rendered file: which five places it shows around
// the player, the player's own row, an empty place past the end of the ranking, and avatars.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PageLook.h"
#include "ScreenFixture.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/Texture2D.h"
#include "social/GKShareRank.h"
#include "support/RenderHelpers.h"

namespace {

constexpr int kMe = 4242;
const floe::Color4B kAvatarColour(20, 200, 60, 255);

class GKShareRankTest : public screen_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    GKGameHelper::GetInstance()->setWriteFilePath();
    GKGlobal::GetInstance()->setMyUserID(kMe);
  }
  void TearDown() override {
    GKGlobal::GetInstance()->setRankData({});
    GKGlobal::GetInstance()->setMyUserID(0);
    ScreenFixture::TearDown();
  }

  // A ranking of `count` entries with the player at `myRank`; entry i scores 10000 - 100 i.
  static void setRanking(int count, int myRank) {
    std::vector<RankUserInfo> ranking;
    for (int i = 0; i < count; ++i) {
      RankUserInfo u;
      u.rank = i + 1;
      u.uid = u.rank == myRank ? kMe : 100 + i;
      u.name = "Player" + std::to_string(i + 1);
      u.score = 10000 - 100 * i;
      ranking.push_back(u);
    }
    GKGlobal::GetInstance()->setRankData(ranking);
  }

  // The picture as the ranking list's share writes it.
  floe::Image* render(GKShareRank* layer, const std::string& shot) {
    screen_->addChild(layer);
    std::string written;
    GKGameHelper::GetInstance()->saveLayerAsImage(layer, [&](const std::string& p) { written = p; });
    floe::RenderTexture::waitForPendingWrites();
    frame();
    if (written.empty()) return nullptr;
    if (const char* folder = std::getenv("SOCIAL_SCREENSHOTS")) {
      floe::FileUtils::getInstance()->writeStringToFile(
          floe::FileUtils::getInstance()->getStringFromFile(written), std::string(folder) + "/" + shot);
    }
    floe::Image* image = floe::Image::create();
    return image->initWithImageFile(written) ? image : nullptr;
  }
  static floe::Color4B at(const floe::Image* image, int x, int y) {
    return floe_test::pixel(image, x, image->getHeight() - 1 - y);
  }
  // Pixels in a box of the picture that differ from the empty panel there (what a row draws).
  static int inked(const floe::Image* image, int x0, int y0, int x1, int y1) {
    const floe::Color4B face = at(image, 300, 20);  // below the last line, right of any avatar
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += floe_test::near(at(image, x, y), face, 24) ? 0 : 1;
    return n;
  }
  // Place p (0 = top) of the picture spans y 480 - 120 p to 600 - 120 p.
  static int rowBottom(int place) { return 480 - 120 * place; }

  // The rows as built, top to bottom: the position text and the name text of each.
  static std::vector<std::pair<std::string, std::string>> rows(const GKShareRank* layer) {
    std::vector<std::pair<const floe::Node*, float>> found;
    for (floe::Node* n : layer->getChildren())
      if (n->getName() == "Row") found.emplace_back(n, n->getPositionY());
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [row, y] : found) {
      EXPECT_EQ(int(y) % 120, 0);
      out.emplace_back(row->getChildByName<floe::Label*>("Position")->getString(),
                       row->getChildByName<floe::Label*>("Name")->getString());
    }
    return out;
  }
};

using Rows = std::vector<std::pair<std::string, std::string>>;

TEST_F(GKShareRankTest, FivePlacesAroundThePlayer) {
  start("en");
  struct Case {
    int count, myRank;
    Rows expected;
    int emptyPlaces;  // at the bottom
  };
  const Case cases[] = {
      {30, 3, {{"1", "Player1"}, {"2", "Player2"}, {"3", "Me"}, {"4", "Player4"}, {"5", "Player5"}}, 0},
      {30, 8, {{"6", "Player6"}, {"7", "Player7"}, {"8", "Me"}, {"9", "Player9"}, {"10", "Player10"}}, 0},
      {9, 8, {{"6", "Player6"}, {"7", "Player7"}, {"8", "Me"}, {"9", "Player9"}}, 1},
      {30, 6, {{"4", "Player4"}, {"5", "Player5"}, {"6", "Me"}, {"7", "Player7"}, {"8", "Player8"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ranking of " + std::to_string(c.count) + " at rank " + std::to_string(c.myRank));
    setRanking(c.count, c.myRank);
    std::vector<floe::Texture2D*> textures(size_t(c.count), nullptr);
    GKShareRank* layer = GKShareRank::create(c.myRank, textures);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), floe::Size(562, 772));
    EXPECT_EQ(rows(layer), c.expected);
    const floe::Image* image =
        render(layer, "share_rank_" + std::to_string(c.count) + "_" + std::to_string(c.myRank) + ".png");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 562);
    ASSERT_EQ(image->getHeight(), 772);
    for (int place = 0; place < 5; ++place) {
      SCOPED_TRACE("place " + std::to_string(place));
      const int y = rowBottom(place);
      const bool filled = place < 5 - c.emptyPlaces;
      // Position number, avatar, name and score: ink across the row; an empty place is blank.
      const int position = inked(image, 35, y + 40, 75, y + 80);
      const int avatar = inked(image, 95, y + 30, 157, y + 92);
      const int score = inked(image, 430, y + 40, 514, y + 80);
      if (filled) {
        EXPECT_GT(position, 20);
        EXPECT_GT(avatar, 500);
        EXPECT_GT(score, 40);
      } else {
        EXPECT_EQ(position + avatar + score, 0);
      }
    }
    // The player's name in the highlight colour, on the middle place from rank 6 on.
    const int myPlace = c.myRank < 6 ? c.myRank - 1 : 2;
    int pink = 0;
    for (int y = rowBottom(myPlace) + 40; y < rowBottom(myPlace) + 80; ++y)
      for (int x = 190; x < 260; ++x) {
        const floe::Color4B p = at(image, x, y);
        if (p.r > 200 && p.g < 150 && p.b > 100) ++pink;
      }
    EXPECT_GT(pink, 30) << "\"Me\" in pink";
    layer->removeFromParent();
  }
}

TEST_F(GKShareRankTest, HandedInAvatarsShowAndNullGivesTheDefaultOne) {
  start("zh");
  setRanking(5, 2);
  floe::Texture2D* green = floe_test::solidTexture(40, 30, kAvatarColour);
  GKShareRank* layer = GKShareRank::create(2, {green, nullptr, green, nullptr, green});
  ASSERT_NE(layer, nullptr);
  // The player's row in Chinese.
  EXPECT_EQ(rows(layer)[1], (std::pair<std::string, std::string>{"2", "我"}));
  const floe::Image* image = render(layer, "share_rank_avatars_zh.png");
  ASSERT_NE(image, nullptr);
  for (int place = 0; place < 5; ++place) {
    SCOPED_TRACE(place);
    const int y = rowBottom(place);
    // The avatar's middle, and its extent: 82 x 82 whatever the texture's size.
    const floe::Color4B middle = at(image, 126, y + 61);
    if (place % 2 == 0) {
      EXPECT_TRUE(floe_test::near(middle, kAvatarColour, 3)) << middle;
      int wide = 0;
      for (int x = 80; x < 172; ++x) wide += floe_test::near(at(image, x, y + 61), kAvatarColour, 3);
      EXPECT_NEAR(wide, 82 - 2 * 9, 12) << "inside the frame's hole";
    } else {
      EXPECT_FALSE(floe_test::near(middle, kAvatarColour, 40)) << "the default avatar";
      EXPECT_GT(inked(image, 95, y + 30, 157, y + 92), 500);
    }
  }
  // Header and code picture on top.
  EXPECT_GT(inked(image, 420, 630, 530, 740), 1000) << "the code picture";
}

TEST_F(GKShareRankTest, ALongNameStopsBeforeTheScore) {
  start("en");
  setRanking(5, 1);
  std::vector<RankUserInfo> ranking = GKGlobal::GetInstance()->getRankData();
  ranking[1].name = "AVeryLongNicknameThatWouldRunIntoTheScoreColumn";
  ranking[1].score = 123456;
  GKGlobal::GetInstance()->setRankData(ranking);
  GKShareRank* layer = GKShareRank::create(1, std::vector<floe::Texture2D*>(5, nullptr));
  floe::Layer* row = layer->getItem(1);
  ASSERT_NE(row, nullptr);
  auto* name = row->getChildByName<floe::Label*>("Name");
  auto* score = row->getChildByName<floe::Label*>("Score");
  ASSERT_TRUE(name && score);
  EXPECT_NE(name->getString(), ranking[1].name);
  EXPECT_EQ(name->getString().substr(name->getString().size() - 3), "...");
  EXPECT_LT(name->getBoundingBox().getMaxX(), score->getBoundingBox().getMinX());
  EXPECT_EQ(layer->getItem(5), nullptr) << "past the ranking";
  EXPECT_EQ(layer->getItem(-1), nullptr);
}

}  // namespace
