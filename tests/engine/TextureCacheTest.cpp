// Textures by path: one texture per path, removal, and asynchronous loading that decodes on a
// worker thread and delivers on the main thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "floe/core/Director.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/Texture2D.h"
#include "floe/render/TextureCache.h"
#include "floe/render/WorkerQueue.h"
#include "support/LogCapture.h"
#include "support/TestLabels.h"

using floe::Texture2D;
using floe::TextureCache;

namespace {

TEST_LABELS(TextureCacheTest, threading);

// The cache and the director are singletons shared by the whole process, so a test must start from
// an empty cache and leave neither textures nor the fixture asset root behind for the next one.
class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floe::FileUtils::getInstance()->setAssetRoot(FLOE_ATLAS_FIXTURES);
    cache()->removeAllTextures();
  }
  void TearDown() override {
    // The worker is waited for first, so that no decode is still running when the director is
    // reset and the cache emptied under it.
    cache()->waitForQuit();
    floe::Director::getInstance()->reset();
    cache()->removeAllTextures();
    floe::FileUtils::getInstance()->setAssetRoot("");
  }
  static TextureCache* cache() { return TextureCache::getInstance(); }

  // Lets the worker finish, then runs the frame that delivers its results.
  static void deliver() {
    // Waiting alone calls nobody back: results are handed over inside advance(), on the thread
    // that calls it. Tests that expect a callback therefore need both steps, in this order.
    cache()->waitForQuit();
    floe::Director::getInstance()->advance(1.0 / 60.0);
  }
};

TEST_F(TextureCacheTest, SamePathGivesSameTexture) {
  Texture2D* t = cache()->addImage("src/arrow.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(cache()->addImage("src/arrow.png"), t);
  EXPECT_EQ(cache()->getTextureForKey("src/arrow.png"), t);
  EXPECT_EQ(cache()->getTextureFilePath(t), "src/arrow.png");
  EXPECT_EQ(t->getContentSize(), floe::Size(16.f, 10.f));
}

TEST_F(TextureCacheTest, UnreadableFilesGiveNoTextureAndALogLine) {
  floe_test::LogCapture logs;
  EXPECT_EQ(cache()->addImage("src/none.png"), nullptr);
  EXPECT_TRUE(logs.contains("src/none.png"));
  EXPECT_EQ(cache()->addImage("sheet2.plist"), nullptr);  // exists, but is no picture
  EXPECT_TRUE(logs.contains("sheet2.plist"));
  // Neither a missing file nor an undecodable one may leave an entry behind, so the count is still
  // zero after both attempts.
  EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovedTexturesLoadAnewAndLiveOnWhileHeld) {
  Texture2D* first = cache()->addImage("src/arrow.png");
  // This reference keeps the texture alive after the cache lets go of it. It also keeps its
  // address in use, so the second load cannot get the same pointer by chance and the comparison
  // below means something.
  first->retain();
  cache()->removeTextureForKey("src/arrow.png");
  EXPECT_EQ(cache()->getTextureForKey("src/arrow.png"), nullptr);
  EXPECT_EQ(first->getPixelsWide(), 16);  // still usable by its holder
  Texture2D* second = cache()->addImage("src/arrow.png");
  EXPECT_NE(second, first);
  cache()->removeTexture(second);
  EXPECT_EQ(cache()->getTextureCount(), 0u);
  first->release();

  Texture2D* held = cache()->addImage("src/tall.png");
  // Only the cache refers to trimmed.png while tall.png has this extra reference, so removing
  // unused textures must take the count from two to one.
  held->retain();
  cache()->addImage("src/trimmed.png");
  cache()->removeUnusedTextures();
  EXPECT_EQ(cache()->getTextureCount(), 1u);
  EXPECT_EQ(cache()->getTextureForKey("src/tall.png"), held);
  held->release();

  // The test owns the image through new and gives it up right after the call. The key is a plain
  // name and not a path, so the texture can only be found again under that name.
  floe::Image* image = new floe::Image();
  ASSERT_TRUE(image->initWithImageFile("src/arrow.png"));
  Texture2D* byImage = cache()->addImage(image, "made-by-hand");
  image->release();
  ASSERT_NE(byImage, nullptr);
  EXPECT_EQ(cache()->getTextureForKey("made-by-hand"), byImage);
}

TEST_F(TextureCacheTest, AsyncLoadsDeliverOnTheMainThreadInALaterFrame) {
  const auto mainThread = std::this_thread::get_id();
  struct Result {
    Texture2D* texture;
    std::thread::id thread;
  };
  std::vector<Result> tall, missing, cached;
  // The returned callback holds a reference to the list it fills, so the lists must outlive the
  // deliveries. Storing the thread id with the texture lets the checks run later, outside the
  // callback.
  auto record = [&](std::vector<Result>& into) {
    return [&into](Texture2D* t) { into.push_back({t, std::this_thread::get_id()}); };
  };
  Texture2D* already = cache()->addImage("src/arrow.png");
  cache()->addImageAsync("src/tall.png", record(tall));
  cache()->addImageAsync("src/tall.png", record(tall));  // shares the first decode
  cache()->addImageAsync("src/none.png", record(missing));
  cache()->addImageAsync("src/arrow.png", record(cached));
  // Nothing may arrive inside the requesting call, not even for arrow.png, which is already
  // cached. Callers can rely on their callback running later in every case.
  EXPECT_TRUE(tall.empty() && missing.empty() && cached.empty());

  // One round may not bring all results, so rounds repeat until both tall.png callbacks and the
  // failed load have arrived. The cap of 100 ends the loop if one never comes, and the size checks
  // below then fail.
  for (int i = 0; i < 100 && (tall.size() < 2 || missing.empty()); ++i) deliver();
  ASSERT_EQ(tall.size(), 2u);
  ASSERT_EQ(missing.size(), 1u);
  ASSERT_EQ(cached.size(), 1u);
  Texture2D* loaded = cache()->getTextureForKey("src/tall.png");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(cache()->getTextureFilePath(loaded), "src/tall.png");
  for (const Result& r : tall) {
    EXPECT_EQ(r.texture, loaded);
    EXPECT_EQ(r.thread, mainThread);
  }
  EXPECT_EQ(missing[0].texture, nullptr);
  EXPECT_EQ(cached[0].texture, already);
  EXPECT_EQ(loaded->getContentSize(), floe::Size(8.f, 14.f));
  // A later synchronous load finds the asynchronously loaded texture.
  EXPECT_EQ(cache()->addImage("src/tall.png"), loaded);
}

TEST_F(TextureCacheTest, UnboundAsyncLoadsNeverCallBack) {
  int calls = 0;
  cache()->addImageAsync("src/trimrot.png", [&](Texture2D*) { ++calls; });
  // The callback is dropped before any frame has run. Two deliveries follow, so a result that came
  // one frame late would be counted too.
  cache()->unbindAllImageAsync();
  deliver();
  deliver();
  EXPECT_EQ(calls, 0);
}

}  // namespace

namespace {

TEST_F(TextureCacheTest, InlineWorkersDeliverInTheNextFrameEveryTime) {
  floe::WorkerQueue::setRunInline(true);
  std::vector<uint64_t> frames;
  auto* d = floe::Director::getInstance();
  cache()->addImageAsync("src/arrow.png", [&](Texture2D* t) {
    EXPECT_NE(t, nullptr);
    frames.push_back(d->getTotalFrames());
  });
  // The frame count is read before advancing. The callback must see the same number, as delivery
  // happens before advance() raises the counter.
  uint64_t posted = d->getTotalFrames();
  d->advance(1.0 / 60.0);
  // The inline setting is static and would carry over into other tests, so it is switched off
  // before an assertion can leave the test early.
  floe::WorkerQueue::setRunInline(false);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], posted);  // delivered in the first frame after the request
}

}  // namespace
