// A frame is drawn only when something in it changed: a scene at rest draws nothing, and each
// kind of change draws the next frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "floe/actions/MoveActions.h"
#include "floe/actions/Repeat.h"
#include "floe/actions/RotateActions.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "floe/events/EventDispatcher.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/Texture2D.h"
#include "support/RenderHelpers.h"
#include "support/ScopedTempDir.h"

namespace {

using floe::Director;
using floe::Vec2;
using floe_test::HeadlessDirector;

const floe::Color4B kRed(255, 0, 0, 255);
const floe::Color4B kBlue(0, 0, 255, 255);
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A scene with a sprite and a label, run until it has settled.
class IdleFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(root_ / "FontFiles");
    // The label asks for its font by a path relative to the asset root, so a system font is linked
    // under that name in the temporary root. The font has to be installed on the machine.
    fs::create_symlink(kFont, root_ / "FontFiles/Latin.ttf");
    floe::FileUtils::getInstance()->setAssetRoot(root_.path());
    scene_ = hd_.scene();
    sprite_ = floe::Sprite::createWithTexture(floe_test::solidTexture(32, 32, kRed));
    sprite_->setPosition(Vec2(100.f, 100.f));
    scene_->addChild(sprite_);
    label_ = floe::Label::createWithTTF("rest", "FontFiles/Latin.ttf", 32);
    label_->setPosition(Vec2(300.f, 500.f));
    scene_->addChild(label_);
    // Building the scene is itself a change, so its frames are drawn here and don't enter the
    // counts of the tests.
    settle();
  }
  // The asset root belongs to a shared object and would outlast the temporary directory, which is
  // removed when the fixture is destroyed, after this call.
  void TearDown() override { floe::FileUtils::getInstance()->setAssetRoot(""); }

  // Frames drawn over `frames` frames.
  static uint64_t drawnOver(int frames) {
    // Takes the difference of a running counter, so earlier drawing doesn't matter. The result is
    // 0 when every step was skipped and equals `frames` when each one drew.
    Director* d = Director::getInstance();
    const uint64_t before = d->getDrawnFrames();
    for (int i = 0; i < frames; ++i) d->stepFrame();
    return d->getDrawnFrames() - before;
  }
  static void settle() { drawnOver(3); }

  HeadlessDirector hd_{320, 568};
  floe_test::ScopedTempDir root_;
  // These raw pointers own nothing; the fixture never releases them.
  floe::Scene* scene_ = nullptr;
  floe::Sprite* sprite_ = nullptr;
  floe::Label* label_ = nullptr;
};

TEST_F(IdleFrameTest, ASettledSceneDrawsNoFrame) {
  EXPECT_EQ(drawnOver(120), 0u);
  // Setting what is already there changes nothing.
  sprite_->setPosition(Vec2(100.f, 100.f));
  // Nothing may be drawn for these calls, so a setter has to tell an equal value from a new one
  // before it asks for a frame.
  sprite_->setOpacity(255);
  sprite_->setVisible(true);
  label_->setString("rest");
  EXPECT_EQ(drawnOver(10), 0u);
}

// Carries the fixture's nodes to the change functions, which are plain lambdas outside the class
// and can't reach its protected members.
struct Scenery {
  floe::Scene* scene;
  floe::Sprite* sprite;
  floe::Label* label;
};

struct ChangeCase {
  // Becomes part of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  std::function<void(const Scenery&)> change;
};

class IdleFrameChangeTest : public IdleFrameTest,
                            public ::testing::WithParamInterface<ChangeCase> {};

// Each change draws the next frame, once; then the scene is at rest again.
TEST_P(IdleFrameChangeTest, DrawsTheNextFrameThenRestsAgain) {
  const floe::Image* before = hd_.draw();
  // Copied, so the later comparison doesn't depend on what the next draw() does with the image
  // behind the pointer.
  const std::vector<uint8_t> pixelsBefore = before->getPixels();
  GetParam().change(Scenery{scene_, sprite_, label_});
  // Counted before hd_.draw() is called again, so that the extra drawing can't be taken for the
  // frame the change caused.
  EXPECT_EQ(drawnOver(1), 1u);
  EXPECT_NE(hd_.draw()->getPixels(), pixelsBefore) << "the change shows";
  EXPECT_EQ(drawnOver(5), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, IdleFrameChangeTest,
    ::testing::Values(
        ChangeCase{"Position", [](const Scenery& t) { t.sprite->setPosition(Vec2(120.f, 100.f)); }},
        ChangeCase{"Opacity", [](const Scenery& t) { t.sprite->setOpacity(100); }},
        ChangeCase{"Visibility", [](const Scenery& t) { t.sprite->setVisible(false); }},
        ChangeCase{"Child", [](const Scenery& t) {
                     auto* s = floe::Sprite::createWithTexture(floe_test::solidTexture(16, 16, kBlue));
                     s->setPosition(Vec2(200.f, 200.f));
                     t.scene->addChild(s);
                   }},
        ChangeCase{"RemovedChild", [](const Scenery& t) { t.sprite->removeFromParent(); }},
        ChangeCase{"LabelText", [](const Scenery& t) { t.label->setString("moved"); }},
        ChangeCase{"TexturePixels", [](const Scenery& t) {
                     std::vector<uint8_t> blue(32 * 32 * 4, 255);
                     // The buffer starts as all 255; clearing the first two bytes of each pixel
                     // leaves (0, 0, 255, 255), opaque blue. Only the texture is touched, so the
                     // sprite's frame must follow from its texture's new pixels.
                     for (size_t i = 0; i < blue.size(); i += 4) blue[i] = blue[i + 1] = 0;
                     t.sprite->getTexture()->initWithData(blue.data(), 32, 32);
                   }},
        // A platform answer arrives as a function queued for the main thread.
        ChangeCase{"HostAnswer", [](const Scenery& t) {
                     // The label pointer is copied out because the Scenery is a temporary that is
                     // gone by the time the queued function runs in the next frame.
                     floe::Label* label = t.label;
                     Director::getInstance()->getScheduler()->performFunctionInMainThread(
                         [label] { label->setString("answered"); });
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(IdleFrameTest, AnActionDrawsEveryStepUntilItEnds) {
  // The move lasts half a second, and all of the first 30 frames must draw. The two frames after
  // them go unchecked, to take in the closing step before rest is measured.
  sprite_->runAction(floe::MoveBy::create(0.5f, Vec2(60.f, 0.f)));
  EXPECT_EQ(drawnOver(30), 30u);
  // The step that ends it draws; then nothing moves.
  drawnOver(2);
  EXPECT_EQ(drawnOver(30), 0u);
}

TEST_F(IdleFrameTest, ASpinnerDrawsEveryFrame) {
  sprite_->runAction(floe::RepeatForever::create(floe::RotateBy::create(1.f, 360.f)));
  EXPECT_EQ(drawnOver(240), 240u);
  sprite_->stopAllActions();
  // One uncounted frame absorbs whatever stopping the action still has to draw.
  drawnOver(1);
  EXPECT_EQ(drawnOver(30), 0u);
}

TEST_F(IdleFrameTest, ATouchDrawsTheNextFrame) {
  floe::EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  // The test registers no listener for this touch, so the event alone must be enough to draw a
  // frame, and its end draws one more.
  events->handleTouchBegan(0, Vec2(10.f, 10.f));
  EXPECT_EQ(drawnOver(1), 1u);
  events->handleTouchEnded(0, Vec2(10.f, 10.f));
  EXPECT_EQ(drawnOver(1), 1u);
  EXPECT_EQ(drawnOver(10), 0u);
}

TEST_F(IdleFrameTest, DrawingEveryFrameWhenAsked) {
  Director* d = Director::getInstance();
  d->setDrawUnchangedFrames(true);
  EXPECT_EQ(drawnOver(10), 10u);
  // The director is shared, so the switch goes back off, and the frames after it must rest at
  // once.
  d->setDrawUnchangedFrames(false);
  EXPECT_EQ(drawnOver(10), 0u);
}

}  // namespace
