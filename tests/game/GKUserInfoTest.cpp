// One user in a list row: the name as shown, the score, and the avatar with its fallbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "shell/GKGameHelper.h"
#include "social/GKUserInfo.h"

namespace {

// Each test starts the screen in English, builds a GKUserInfo, feeds it a name, score or avatar
// file, and reads the outcome back through getters and child nodes. writePicture supplies a real
// PNG in the fixture's folder, so the avatar test can set a loadable file against a junk one. The
// flag given to create decides whether a score label exists and whether updateScore has any
// effect.
class GKUserInfoTest : public screen_test::ScreenFixture {
 protected:
  std::string writePicture() {
    // Four bytes for each of 30 x 30 pixels, 3600 in all; initWithRawData gets no length, so
    // buffer and size must agree.
    std::vector<uint8_t> px(30 * 30 * 4, 200);
    floe::Image image;
    EXPECT_TRUE(image.initWithRawData(px.data(), 30, 30));
    const std::string path = dir_ / "avatar.png";
    EXPECT_TRUE(image.saveToFile(path));
    return path;
  }
};

TEST_F(GKUserInfoTest, ShowsTheNameShortenedOrAsMeAndTheScoreOnlyWhenAsked) {
  start("en");
  GKUserInfo* info = GKUserInfo::create(true);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getNickname(), "QuillBox");
  info->updateNickName("AnExtremelyLongNicknameForARankingRow", false);
  EXPECT_EQ(info->getNickname(), "AnExtremelyLongNicknameForARankingRow");
  const std::string shown = info->getNameLabel()->getString();
  // The getter keeps all 37 characters, while the label is cut to fit 190 units and ends in dots.
  EXPECT_LT(shown.size(), info->getNickname().size());
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(info->getNameLabel()->getContentSize().width, 190.f);
  info->updateNickName("Ann", true);
  EXPECT_EQ(info->getNameLabel()->getString(), GKGameHelper::GetInstance()->getPlistString("Global_Me"));
  EXPECT_EQ(info->getNameLabel()->getTextColor(), floe::Color4B(252, 172, 0, 255));
  info->updateScore(4321);
  EXPECT_EQ(info->getScoreLabel()->getString(), "4321");
  EXPECT_EQ(info->getScore(), 4321);

  GKUserInfo* plain = GKUserInfo::create(false);
  EXPECT_EQ(plain->getScoreLabel(), nullptr);
  plain->updateScore(5);
  EXPECT_EQ(plain->getScore(), 0);
}

TEST_F(GKUserInfoTest, ADownloadedAvatarReplacesTheDefaultUntilItIsCleared) {
  start("en");
  GKUserInfo* info = GKUserInfo::create(true);
  EXPECT_EQ(info->getAvatarTexture(), nullptr);
  info->updateAvatar(writePicture());
  ASSERT_NE(info->getAvatarTexture(), nullptr);
  EXPECT_FALSE(info->getAvatar()->isVisible());
  // Tag 102 finds the downloaded picture, laid exactly over the default, which is hidden and not
  // removed.
  EXPECT_EQ(info->getChildByTag(102)->getPosition(), info->getAvatar()->getPosition());
  // A file that is no picture: the default avatar, and no sheet texture passed off as a download.
  const std::string junk = dir_ / "junk.png";
  ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile("not a picture", junk));
  info->updateAvatar(junk);
  EXPECT_EQ(info->getAvatarTexture(), nullptr);
  EXPECT_TRUE(info->getAvatar()->isVisible());
  // Loaded again first, because after the junk file the default already shows and clearing would
  // prove nothing.
  info->updateAvatar(writePicture());
  info->updateAvatar("");
  EXPECT_EQ(info->getAvatarTexture(), nullptr);
  EXPECT_EQ(info->getChildByTag(102), nullptr);
  EXPECT_TRUE(info->getAvatar()->isVisible());
}

}  // namespace
