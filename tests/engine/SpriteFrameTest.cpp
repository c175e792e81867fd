// Sprite frames from atlas property lists (packer formats 2 and 3, rotated and trimmed frames),
// drawn and compared with the pictures the atlases were packed from.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "floe/core/Director.h"
#include "floe/nodes/Sprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"
#include "floe/render/TextureCache.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

using floe::Image;
using floe::Sprite;
using floe::SpriteFrame;
using floe::SpriteFrameCache;
using floe::Vec2;
using floe_test::pixel;

namespace {

// Loads atlas property lists into the sprite frame cache, draws the frames as sprites, and
// compares the result pixel by pixel with the separate source pictures. The fixture points the
// file system at the test assets and empties the frame and texture caches around each test,
// because all of these are singletons. Drawing tests go from the cache to a sprite, through
// drawn() to an image, and into expectPicture(). The other tests look at what the cache holds,
// returns and logs after loading, removal or failure.
const char* const kFrames[] = {"arrow.png", "tall.png", "trimmed.png", "trimrot.png"};

class AtlasFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Relative names such as "sheet2.plist" and "src/tall.png" are looked up under this root, so
    // it must be set before anything is loaded.
    floe::FileUtils::getInstance()->setAssetRoot(FLOE_ATLAS_FIXTURES);
    cache()->removeSpriteFrames();
    floe::TextureCache::getInstance()->removeAllTextures();
  }
  void TearDown() override {
    cache()->removeSpriteFrames();
    floe::TextureCache::getInstance()->removeAllTextures();
    floe::Director::getInstance()->reset();
    floe::FileUtils::getInstance()->setAssetRoot("");
  }
  static SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

  // The caller owns the returned image and must release it. The check is non-fatal because a fatal
  // one can only be used in a function returning void.
  static Image* load(const std::string& path) {
    auto* image = new Image();
    EXPECT_TRUE(image->initWithImageFile(path)) << path;
    return image;
  }

  // The sprite drawn at its content size, one pixel per unit.
  static Image* drawn(Sprite* sprite) {
    // For a trimmed frame this is the untrimmed size, so the transparent margins are part of the
    // result and can be compared too.
    const floe::Size size = sprite->getContentSize();
    floe::RenderTexture* rt = floe::RenderTexture::create(int(size.width), int(size.height));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(Vec2::ZERO);
    rt->render(sprite);
    // The caller receives a reference of its own and must release it.
    return rt->newImage();
  }

  // Same picture (mirrored as asked); colour compared where the source is opaque.
  static void expectPicture(const Image* got, const Image* source, bool flipX, bool flipY) {
    // A fatal check here leaves only this helper, not the calling test. It also keeps the loop
    // below from reading one picture with the other's dimensions.
    ASSERT_EQ(got->getWidth(), source->getWidth());
    ASSERT_EQ(got->getHeight(), source->getHeight());
    const int w = source->getWidth(), h = source->getHeight();
    int bad = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // A flipped sprite is compared with the source read backwards: in a picture 10 wide,
        // column 0 is matched against column 9.
        const floe::Color4B want = pixel(source, flipX ? w - 1 - x : x, flipY ? h - 1 - y : y);
        const floe::Color4B have = pixel(got, x, y);
        // A fully transparent source pixel has no visible colour, so only its alpha counts.
        // Anything else, partly transparent pixels included, must be exactly equal, without a
        // tolerance.
        const bool same = want.a == 0 ? have.a == 0 : have == want;
        // The counter goes up for each differing pixel, but only the first one is described; the
        // total is reported once after the loop.
        if (!same && bad++ == 0)
          ADD_FAILURE() << "first difference at " << x << ", " << y << ": " << have
                        << " instead of " << want;
      }
    }
    EXPECT_EQ(bad, 0);
  }
};

// One parameter set: a list's path below the asset root and the names of the frames to draw from
// it.
struct Atlas {
  const char* plist;
  std::vector<const char*> frames;
};

// Adds only the parameter interface, because AtlasFixture already derives from Test and a second
// Test base would make the class ambiguous.
class AtlasFormatTest : public AtlasFixture, public ::testing::WithParamInterface<Atlas> {};

TEST_P(AtlasFormatTest, DrawnFramesMatchTheirSourcePictures) {
  ASSERT_TRUE(cache()->addSpriteFramesWithFile(GetParam().plist));
  EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(GetParam().plist));
  for (const char* name : GetParam().frames) {
    Image* source = load(std::string("src/") + name);
    // The two low bits select the mirroring: 0 is none, 1 is X, 2 is Y and 3 is both. A new sprite
    // for each pass means no flip carries over from the one before.
    for (int flips = 0; flips < 4; ++flips) {
      SCOPED_TRACE(std::string(name) + " flips " + std::to_string(flips));
      Sprite* sprite = Sprite::createWithSpriteFrameName(name);
      ASSERT_NE(sprite, nullptr);
      // Compared with the source picture rather than the packed area, so trimming and rotation
      // must not show in the sprite's size.
      EXPECT_EQ(sprite->getContentSize(),
                floe::Size(float(source->getWidth()), float(source->getHeight())));
      EXPECT_EQ(sprite->getResourceName(), name);
      sprite->setFlippedX(flips & 1);
      sprite->setFlippedY(flips & 2);
      Image* got = drawn(sprite);
      expectPicture(got, source, flips & 1, flips & 2);
      got->release();
    }
    source->release();
  }
}

// Each Atlas holds its names by value, so the three full sheets below get copies of this list.
const std::vector<const char*> kAllFrames(std::begin(kFrames), std::end(kFrames));

INSTANTIATE_TEST_SUITE_P(Atlases, AtlasFormatTest,
                         ::testing::Values(Atlas{"sheet2.plist", kAllFrames},
                                           Atlas{"sub/sheet3.plist", kAllFrames},
                                           Atlas{"sheet3ccz.plist", kAllFrames},
                                           Atlas{"sheet0.plist", {"arrow.png", "trimmed.png"}}),
                         [](const auto& info) {
                           std::string n = info.param.plist;
                           // Test names allow no slash or dot, so "sub/sheet3.plist" becomes
                           // "sheet3". For a path without a slash, find() gives npos, and adding 1
                           // wraps to 0, which keeps the whole string.
                           n = n.substr(n.find('/') + 1);
                           return n.substr(0, n.find('.'));
                         });

TEST_F(AtlasFixture, MetadataTextureIsFoundBesideTheList) {
  ASSERT_TRUE(cache()->addSpriteFramesWithFile("sub/sheet3.plist"));
  SpriteFrame* frame = cache()->getSpriteFrameByName("tall.png");
  ASSERT_NE(frame, nullptr);
  // Comparing pointers shows that the frame uses the very texture cached under this key, and that
  // its name was resolved relative to the list's own folder.
  EXPECT_EQ(frame->getTexture(), floe::TextureCache::getInstance()->getTextureForKey("sub/sheet3.png"));
  EXPECT_TRUE(frame->isRotated());
  // Format 3 aliases name the same picture.
  SpriteFrame* alias = cache()->getSpriteFrameByName("arrow_alias.png");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->getRect(), cache()->getSpriteFrameByName("arrow.png")->getRect());
}

// Covers both ways of overriding the texture: passing a loaded one, and passing the name of one.
TEST_F(AtlasFixture, GivenTextureReplacesTheNamedOne) {
  floe::Texture2D* other = floe::TextureCache::getInstance()->addImage("sub/sheet3.png");
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet2.plist", other));
  EXPECT_EQ(cache()->getSpriteFrameByName("arrow.png")->getTexture(), other);
  // The texture named in the list must not even be loaded, so its key stays absent from the cache.
  EXPECT_EQ(floe::TextureCache::getInstance()->getTextureForKey("sheet2.png"), nullptr);

  // Drops the frames but not the textures, so the second load starts with no frames and finds the
  // same texture object again by name.
  cache()->removeSpriteFrames();
  ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet2.plist", std::string("sub/sheet3.png")));
  EXPECT_EQ(cache()->getSpriteFrameByName("arrow.png")->getTexture(), other);
}

// A broken list and a piece of the log line it must cause. A fragment is enough, so the rest of
// the wording can change.
struct BadList {
  const char* file;
  const char* logFragment;
};

class MalformedAtlasTest : public AtlasFixture, public ::testing::WithParamInterface<BadList> {};

// The log capture starts before the load so that it sees the message. A frame count of 0 for every
// list means loading is all or nothing: an error in one entry must not leave the entries read
// before it in the cache.
TEST_P(MalformedAtlasTest, AddsNothingAndSaysWhy) {
  floe_test::LogCapture logs;
  const std::string file = std::string("bad/") + GetParam().file;
  EXPECT_FALSE(cache()->addSpriteFramesWithFile(file));
  EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
  EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(file));
  EXPECT_TRUE(logs.contains(GetParam().logFragment)) << "no log line with \""
                                                    << GetParam().logFragment << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MalformedAtlasTest,
    ::testing::Values(BadList{"bad_rect.plist", "\"frame\" is not of the form"},
                      BadList{"short_rect.plist", "\"frame\" is not of the form"},
                      BadList{"rect_not_text.plist", "\"frame\" is not a string"},
                      BadList{"no_frames.plist", "no \"frames\" dictionary"},
                      BadList{"frames_array.plist", "no \"frames\" dictionary"},
                      BadList{"frame_not_dict.plist", "is not a dictionary"},
                      BadList{"outside.plist", "outside the 64 x 64 texture"},
                      BadList{"negative.plist", "negative"},
                      BadList{"bad_format.plist", "unsupported format 7"},
                      BadList{"missing_texture.plist", "nowhere.png"},
                      BadList{"partly_bad.plist", "\"offset\" is not of the form"},
                      BadList{"not_plist.plist", "bad/not_plist.plist"},
                      BadList{"truncated.plist", "bad/truncated.plist"},
                      BadList{"absent.plist", "not found"}),
    [](const auto& info) {
      // Only the extension needs removing, as these names have no folder; "bad/" is added in the
      // test body.
      std::string n = info.param.file;
      return n.substr(0, n.find('.'));
    });

TEST_F(AtlasFixture, RemovedFramesStayWithTheSpritesShowingThem) {
  ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet2.plist"));
  Sprite* sprite = Sprite::createWithSpriteFrameName("tall.png");
  // Keeps the sprite, and through it the frame in use, for the whole test. The release at the end
  // balances it.
  sprite->retain();

  // Only "tall.png" is shown by a sprite, so one of the four frames survives.
  cache()->removeUnusedSpriteFrames();
  EXPECT_EQ(cache()->getSpriteFrameCount(), 1u);
  EXPECT_NE(cache()->getSpriteFrameByName("tall.png"), nullptr);
  // No longer complete: loading again brings the others back.
  EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("sheet2.plist"));
  ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet2.plist"));
  // "tall.png" was still cached during the second load, yet the count is 4 and not 5: a name
  // already present is not added twice.
  EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);

  // Unlike the removal of unused frames, this one also takes the frame in use out of the cache.
  // The sprite must go on drawing the right picture from what it holds itself.
  cache()->removeSpriteFramesFromFile("sheet2.plist");
  EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
  EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded("sheet2.plist"));
  Image* source = load("src/tall.png");
  Image* got = drawn(sprite);
  expectPicture(got, source, false, false);
  got->release();
  source->release();
  sprite->release();
}

TEST_F(AtlasFixture, UnknownNamesAreLoggedOnceAndGiveNothing) {
  floe_test::LogCapture logs;
  EXPECT_EQ(cache()->getSpriteFrameByName("ghost.png"), nullptr);
  EXPECT_EQ(cache()->getSpriteFrameByName("ghost.png"), nullptr);
  // Creating a sprite by name asks for the same missing frame, so this third request must not add
  // a log line either.
  EXPECT_EQ(Sprite::createWithSpriteFrameName("ghost.png"), nullptr);
  int lines = 0;
  for (const std::string& line : logs.lines())
    if (line.find("ghost.png") != std::string::npos) ++lines;
  // Exactly one line: none would hide the mistake, and one per request would flood the log if a
  // name were asked for in each frame.
  EXPECT_EQ(lines, 1);
}

TEST_F(AtlasFixture, SpriteFromMissingFileIsNullWithALogLine) {
  floe_test::LogCapture logs;
  // A missing file gives null instead of an empty sprite, and the log has to contain the path that
  // was asked for.
  EXPECT_EQ(Sprite::create("src/nothing-here.png"), nullptr);
  EXPECT_TRUE(logs.contains("src/nothing-here.png"));
}

}  // namespace
