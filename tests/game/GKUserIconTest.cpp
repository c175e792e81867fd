// User pictures as avatars: every kind the platform leaves, sized like the default avatar.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellFixture.h"
#include "floe/nodes/GifSprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SpriteFrameCache.h"
#include "shell/GKGameHelper.h"

namespace {

// Hands picture files to getUserIcon and checks which sprite comes back, by its type, its frame
// name and its size once scaled. The yardstick is the default avatar, a frame of the game scene's
// sheet, so SetUp loads that sheet and measures the frame before a test asks for an icon. A file
// that can't be shown leads to that same frame.
constexpr char kSheet[] = "GameImage/GameScene/GameSceneImage.plist";
constexpr char kDefault[] = "GameScene_AvatarDefault.png";

std::string fixture(const std::string& name) {
  return std::string(TUMBLO_AVATAR_FIXTURES) + "/" + name;
}

class GKUserIconTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    // The order matters: the assets must exist before the sheet is loaded, and the sheet must be
    // loaded before its frame can be measured.
    ASSERT_TRUE(floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet));
    avatarSize_ = floe::Sprite::createWithSpriteFrameName(kDefault)->getContentSize();
  }
  void TearDown() override {
    floe::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    ShellFixture::TearDown();
  }
  floe::Sprite* icon(const std::string& path) {
    return GKGameHelper::GetInstance()->getUserIcon(path);
  }
  void expectAvatarSized(floe::Sprite* sprite) {
    // A picture keeps its own content size and is fitted by scale, so the product of the two is
    // compared.
    EXPECT_NEAR(sprite->getContentSize().width * sprite->getScaleX(), avatarSize_.width, 1e-3);
    EXPECT_NEAR(sprite->getContentSize().height * sprite->getScaleY(), avatarSize_.height, 1e-3);
  }

  floe::Size avatarSize_;
};

TEST_F(GKUserIconTest, GifPngAndJpegShowAsThePictureInTheAvatarsSize) {
  struct Case {
    const char* file;
    const char* type;
  };
  // The three names share one extension, so the sprite type can't be chosen from the name.
  for (const Case& c : {Case{"anim.gpj", "GifSprite"}, Case{"still.gpj", "Sprite"},
                        Case{"photo.gpj", "Sprite"}}) {
    SCOPED_TRACE(c.file);
    floe::Sprite* sprite = icon(fixture(c.file));
    ASSERT_NE(sprite, nullptr);
    EXPECT_STREQ(sprite->getTypeName(), c.type);
    // The default avatar is a sprite too; the frame name tells a shown picture from the fallback.
    EXPECT_NE(sprite->getSpriteFrameName(), kDefault);
    expectAvatarSized(sprite);
  }
  auto* gif = dynamic_cast<floe::GifSprite*>(icon(fixture("anim.gpj")));
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->getFrameCount(), 2u) << "an animated avatar stays animated";
}

TEST_F(GKUserIconTest, AnythingElseShowsTheDefaultAvatar) {
  // A missing file and an empty path count as unusable pictures as well and must not give null.
  for (const std::string& path : {fixture("cut.gpj"), fixture("page.gpj"), fixture("bitmap.gpj"),
                                  fixture("absent.gpj"), std::string()}) {
    SCOPED_TRACE(path);
    floe::Sprite* sprite = icon(path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFrameName(), kDefault);
    // The default avatar is the measure itself, so it needs no scaling.
    EXPECT_EQ(sprite->getScaleX(), 1.f);
    EXPECT_EQ(sprite->getScaleY(), 1.f);
  }
  // Without the game scene's sheet there is still a sprite to place.
  floe::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
  // With the sheet gone, the default frame is no longer there to show or to measure, for an
  // unusable file and a good one alike.
  EXPECT_NE(icon(fixture("page.gpj")), nullptr);
  EXPECT_NE(icon(fixture("still.gpj")), nullptr);
}

TEST_F(GKUserIconTest, APictureDownloadedAgainUnderItsNameShowsTheNewOne) {
  namespace fs = std::filesystem;
  const std::string path = dir_ / "1234.gpj";
  fs::copy_file(fixture("still.gpj"), path);
  EXPECT_EQ(icon(path)->getContentSize(), floe::Size(50, 64));
  // The path stays the same while the contents change, so a texture cached by path would still
  // give 50 x 64.
  fs::copy_file(fixture("photo.gpj"), path, fs::copy_options::overwrite_existing);
  floe::Sprite* again = icon(path);
  EXPECT_EQ(again->getContentSize(), floe::Size(120, 90));
  // The scale must follow the new picture's size, not the one worked out for the first.
  expectAvatarSized(again);
}

}  // namespace
