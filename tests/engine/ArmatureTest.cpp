// Skeletal animations: loading armature files (sync, async, with and without their sprite
// sheets, malformed ones refused), playback on the virtual clock with movement and frame
// events, display lists, and drawing. Fixtures from tools/make_armature_fixtures.py: "robot"
// runs at 30 fps, so one movement frame is two engine frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "floe/armature/Armature.h"
#include "floe/armature/ArmatureAnimation.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/armature/Bone.h"
#include "floe/armature/Skin.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"
#include "support/TestLabels.h"

using floe::Director;
using floe::Sprite;
using floe::SpriteFrameCache;
using floe::armature::Armature;
using floe::armature::ArmatureDataManager;
using floe::armature::Bone;
using floe::armature::MovementEventType;
using floe::armature::Skin;

namespace {

// The returned words become part of the recorded event strings, and ACallbackMayRemoveTheArmature
// compares them with its trigger, so changing a spelling breaks the expected lists. The "?" is
// reached only by a value outside the three cases.
const char* typeName(MovementEventType t) {
  switch (t) {
    case MovementEventType::START: return "START";
    case MovementEventType::COMPLETE: return "COMPLETE";
    case MovementEventType::LOOP_COMPLETE: return "LOOP_COMPLETE";
  }
  return "?";
}

TEST_LABELS(ArmatureTest, threading);

class ArmatureTest : public ::testing::Test {
 protected:
  // The Director and the caches are shared by the whole process, so they are reset here as well as
  // in TearDown, and a test starts from the same state whatever ran before it. The asset root is
  // set first because the tests name their fixtures relative to it.
  void SetUp() override {
    floe::FileUtils::getInstance()->setAssetRoot(FLOE_ARMATURE_FIXTURES);
    Director::getInstance()->reset();
    clearCaches();
    scene_ = floe::Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }
  void TearDown() override {
    Director::getInstance()->reset();
    clearCaches();
    floe::FileUtils::getInstance()->setAssetRoot("");
  }
  // This destroys the data manager instance itself, not just its contents. A pointer obtained from
  // manager() before the call must not be used after it, which is why the tests call manager()
  // afresh each time.
  static void clearCaches() {
    ArmatureDataManager::destroyInstance();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    floe::TextureCache::getInstance()->removeAllTextures();
  }
  static ArmatureDataManager* manager() { return ArmatureDataManager::getInstance(); }
  // Time is virtual: n frames are n/60 of a second handed to the Director, so nothing here depends
  // on how fast the machine runs. For example, frames(6) advances 0.1 s, which is 3 movement
  // frames at 30 fps.
  static void frames(int n) { Director::getInstance()->advance(n / 60.0); }
  static uint64_t frameNumber() { return Director::getInstance()->getTotalFrames(); }

  // A robot in the running scene, recording every event as "<engine frame> <what>".
  Armature* robot() {
    // Loading the file again while it is already loaded must also succeed, since
    // ACallbackMayRemoveTheArmature calls robot() once for each of its cases without clearing the
    // caches between them.
    EXPECT_TRUE(manager()->addArmatureFileInfo("robot.ExportJson"));
    Armature* arm = Armature::create("robot");
    EXPECT_NE(arm, nullptr);
    if (!arm) return nullptr;
    scene_->addChild(arm);
    // Event numbers count from here, so a movement should be played right after robot() returns. A
    // test that plays a second movement and wants fresh numbers sets start_ again itself.
    start_ = frameNumber();
    arm->getAnimation()->setMovementEventCallFunc(
        [this](Armature*, MovementEventType type, const std::string& id) {
          // The frame counter does not yet include the frame being run when a callback fires,
          // hence the + 1. During the first frame after start_ was taken the counter still equals
          // start_, and the event is recorded as frame 1.
          events_.push_back(std::to_string(frameNumber() + 1 - start_) + " " + typeName(type) + " " + id);
        });
    arm->getAnimation()->setFrameEventCallFunc(
        [this](Bone* bone, const std::string& name, int origin, int current) {
          events_.push_back(std::to_string(frameNumber() + 1 - start_) + " " + name + "@" +
                            bone->getBoneName() + " " + std::to_string(origin) + "/" +
                            std::to_string(current));
        });
    return arm;
  }

  // Waits for the loaders' workers, then runs the frame that delivers their results.
  static void deliver() {
    // The order matters: the armature workers finish first, then the texture workers, and only
    // then does a frame run, because results reach their callbacks on the main thread during a
    // frame. One round may not complete a load, so the caller repeats this until its callbacks
    // have arrived.
    manager()->waitForAsyncLoads();
    floe::TextureCache::getInstance()->waitForQuit();
    frames(1);
  }

  // The cast gives null both when the bone shows nothing and when the shown node is not a sprite,
  // and both read as "(none)". The bone itself must not be null.
  static std::string shownFrame(Bone* bone) {
    auto* sprite = dynamic_cast<Sprite*>(bone->getDisplayRenderNode());
    return sprite ? sprite->getSpriteFrameName() : "(none)";
  }

  floe::Scene* scene_ = nullptr;
  uint64_t start_ = 0;
  std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

// The steps add up to the exact engine frame of each event: 5 + 1 reaches frame 6, 6 more reach
// 12, 11 more reach 23, and the last one reaches 24. Stopping one frame short before "hit" and
// before the end shows that neither is reported early.
TEST_F(ArmatureTest, MovementLastsItsDurationAndFiresEachEventAtItsFrame) {
  Armature* arm = robot();
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->getAnimation()->getMovementCount(), 2u);
  arm->getAnimation()->play("wave");
  EXPECT_TRUE(arm->getAnimation()->isPlaying());

  frames(5);
  EXPECT_EQ(events_, (Events{"1 START wave"}));
  frames(1);  // movement frame 3
  EXPECT_EQ(events_, (Events{"1 START wave", "6 hit@arm 3/3"}));
  frames(6);  // movement frame 6: keyframe values, and the body halfway between its two keys
  EXPECT_FLOAT_EQ(arm->getBone("arm")->getRotation(), 90.f);
  EXPECT_FLOAT_EQ(arm->getBone("arm")->getScaleY(), 2.f);
  // Halfway between its keys the body is at x (0 + 24) / 2 = 12 with opacity (255 + 55) / 2 = 155.
  // The end values 24 and 55 are checked once the movement has finished.
  EXPECT_NEAR(arm->getBone("body")->getPositionX(), 12.f, 1e-3f);
  EXPECT_EQ(arm->getBone("body")->getOpacity(), 155);
  EXPECT_EQ(events_.size(), 2u);

  frames(11);
  EXPECT_TRUE(arm->getAnimation()->isPlaying());
  EXPECT_EQ(events_.size(), 2u);
  frames(1);  // 24 engine frames = 12 movement frames at 30 fps = 0.4 s
  // In the final frame the frame event comes before COMPLETE. A listener that tears the armature
  // down on COMPLETE has therefore already received the last frame's events.
  EXPECT_EQ(events_, (Events{"1 START wave", "6 hit@arm 3/3", "24 done@body 12/12", "24 COMPLETE wave"}));
  EXPECT_FALSE(arm->getAnimation()->isPlaying());
  EXPECT_TRUE(arm->getAnimation()->isComplete());

  frames(60);  // the last frame stays; nothing more is reported
  EXPECT_EQ(events_.size(), 4u);
  EXPECT_NEAR(arm->getBone("body")->getPositionX(), 24.f, 1e-3f);
  EXPECT_EQ(arm->getBone("body")->getOpacity(), 55);
  EXPECT_EQ(arm->getAnimation()->getCurrentMovementID(), "wave");

  // Every play completes once more.
  events_.clear();
  start_ = frameNumber();
  arm->getAnimation()->play("wave");
  // Twice the movement's 24 engine frames, so a second completion or a repeated event would show
  // up in the list.
  frames(48);
  EXPECT_EQ(events_, (Events{"1 START wave", "6 hit@arm 3/3", "24 done@body 12/12", "24 COMPLETE wave"}));
}

// "spin" wraps every 12 engine frames, which is 6 movement frames. The 6 + 30 frames run here end
// exactly on the third wrap, at 36, where the arm is back to its first display.
TEST_F(ArmatureTest, LoopingMovementReportsEveryWrapAndRepeatsItsEvents) {
  Armature* arm = robot();
  ASSERT_NE(arm, nullptr);
  Bone* limb = arm->getBone("arm");
  arm->getAnimation()->playWithIndex(1);
  EXPECT_EQ(arm->getAnimation()->getCurrentMovementID(), "spin");
  EXPECT_EQ(shownFrame(limb), "robot/arm.png");
  frames(6);  // movement frame 3 switches the arm's display
  EXPECT_EQ(shownFrame(limb), "robot/arm_alt.png");
  EXPECT_EQ(limb->getDisplayIndex(), 1);
  frames(30);
  // The event on movement frame 0 is reported at the start and again after each LOOP_COMPLETE,
  // within the same engine frame. Both the pairing and its order are fixed by this list.
  EXPECT_EQ(events_, (Events{"1 START spin", "1 tick@body 0/0", "12 LOOP_COMPLETE spin",
                             "12 tick@body 0/0", "24 LOOP_COMPLETE spin", "24 tick@body 0/0",
                             "36 LOOP_COMPLETE spin", "36 tick@body 0/0"}));
  EXPECT_EQ(shownFrame(limb), "robot/arm.png");
  EXPECT_TRUE(arm->getAnimation()->isPlaying());

  // loop 0 plays a looping movement once; loop 1 loops a movement that does not.
  events_.clear();
  start_ = frameNumber();
  arm->getAnimation()->play("spin", -1, 0);
  frames(30);
  // Without a wrap there is no second visit to frame 0, so frame 12 brings COMPLETE but no further
  // tick. The 18 frames run after it must add nothing.
  EXPECT_EQ(events_, (Events{"1 START spin", "1 tick@body 0/0", "12 COMPLETE spin"}));
  events_.clear();
  start_ = frameNumber();
  arm->getAnimation()->play("wave", -1, 1);
  frames(48);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "24 LOOP_COMPLETE wave"), 1);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "48 LOOP_COMPLETE wave"), 1);
  // The second pass reports its frame event again at 24 + 6 = 30.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "30 hit@arm 3/3"), 1);
}

TEST_F(ArmatureTest, PauseSpeedAndStopActOnTheClock) {
  Armature* arm = robot();
  ASSERT_NE(arm, nullptr);
  auto* anim = arm->getAnimation();
  anim->play("wave");
  // Two engine frames put the movement on frame 1, and the 30 frames run while paused must leave
  // it there.
  frames(2);
  anim->pause();
  EXPECT_FALSE(anim->isPlaying());
  frames(30);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 1);
  anim->resume();
  anim->setSpeedScale(2.f);
  // The total stays at 11, one short of the movement's 12 frames, so stop() acts on a movement
  // that has not completed by itself.
  frames(10);  // 20 more half-frames: movement frame 1 + 10 = 11
  EXPECT_EQ(anim->getCurrentFrameIndex(), 11);
  anim->stop();
  frames(30);
  EXPECT_EQ(anim->getCurrentFrameIndex(), 11);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "1 START wave"), 1);
  // Searching for the substring rules out LOOP_COMPLETE as well as COMPLETE: stopping a movement
  // must not be reported as finishing it.
  EXPECT_EQ(events_.back().find("COMPLETE"), std::string::npos);
}

TEST_F(ArmatureTest, ChangeDisplayWithIndexShowsTheAddedDisplay) {
  Armature* arm = robot();
  ASSERT_NE(arm, nullptr);
  Bone* limb = arm->getBone("arm");
  ASSERT_NE(limb, nullptr);
  EXPECT_EQ(arm->getBone("nobody"), nullptr);
  EXPECT_EQ(limb->getDisplayCount(), 2u);

  // As the launch logo swaps its caption: play, add a display, switch to it by force.
  arm->getAnimation()->play("spin");
  limb->addDisplay(Skin::createWithSpriteFrameName("robot/badge.png"), 2);
  limb->changeDisplayWithIndex(2, true);
  EXPECT_EQ(shownFrame(limb), "robot/badge.png");
  // Thirty engine frames are two and a half passes of "spin". They include its switches to the
  // alternate display at frames 6, 18 and 30 and its wraps at 12 and 24, so a forced display is
  // tested against each kind of switch.
  frames(30);  // the movement's own display switches do not undo it
  EXPECT_EQ(shownFrame(limb), "robot/badge.png");
  // Only the shown display is in the tree.
  size_t skins = 0;
  // The bone's children are counted by type because it may have children that are not skins.
  // Displays that are not shown stay available by index without being children.
  for (floe::Node* child : limb->getChildren()) skins += dynamic_cast<Skin*>(child) != nullptr;
  EXPECT_EQ(skins, 1u);

  // Unforced, the next display switch of the movement takes over again.
  arm->getAnimation()->play("spin");
  limb->changeDisplayWithIndex(2, false);
  // Engine frame 2 is movement frame 1, still before the switch at movement frame 3, so the
  // unforced display survives. Four more frames reach the switch and it is replaced.
  frames(2);
  EXPECT_EQ(shownFrame(limb), "robot/badge.png");
  frames(4);
  EXPECT_EQ(shownFrame(limb), "robot/arm_alt.png");

  floe_test::LogCapture log;
  // An index with no display is logged and leaves the shown one in place, even when forced.
  limb->changeDisplayWithIndex(7, true);
  EXPECT_TRUE(log.contains("no display 7"));
  EXPECT_EQ(shownFrame(limb), "robot/arm_alt.png");
  // Replacing the shown display shows the replacement.
  limb->addDisplay(Skin::createWithSpriteFrameName("robot/body.png"), 1);
  EXPECT_EQ(shownFrame(limb), "robot/body.png");
}

TEST_F(ArmatureTest, GkLoaderLoadsTheSpriteSheetOnlyWhenAsked) {
  for (bool autoLoad : {false, true}) {
    SCOPED_TRACE(autoLoad ? "auto-load" : "no auto-load");
    // Clearing on each pass keeps the sheet loaded by one setting from being mistaken for the work
    // of the other.
    clearCaches();
    EXPECT_TRUE(manager()->addArmatureFileInfo_GK("lamp.csb", autoLoad));
    EXPECT_EQ(manager()->isAutoLoadSpriteFile(), autoLoad);
    EXPECT_TRUE(manager()->isArmatureFileInfoLoaded("lamp.csb"));
    EXPECT_NE(manager()->getAnimationData("lamp"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->hasSpriteFrame("lamp/bulb.png"), autoLoad);
    manager()->removeArmatureFileInfo("lamp.csb");
    EXPECT_EQ(manager()->getArmatureData("lamp"), nullptr);
    // The sheet goes with the file that loaded it.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("lamp/bulb.png"));
  }

  // Frames put in the cache beforehand serve the armature, and stay when the data goes.
  clearCaches();
  // Ownership of the frames follows whoever loaded them. The sheet is loaded here directly, not by
  // the armature file, so removing the file's data must leave it in the cache, unlike the
  // auto-load case above.
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fx/lamp.plist"));
  ASSERT_TRUE(manager()->addArmatureFileInfo_GK("lamp.csb", false));
  Armature* lamp = Armature::create("lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(shownFrame(lamp->getBone("bulb")), "lamp/bulb.png");
  EXPECT_EQ(lamp->getResourceName(), "lamp");
  manager()->removeArmatureFileInfo("lamp.csb");
  EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("lamp/bulb.png"));

  // The stock loader always loads the sheet.
  EXPECT_TRUE(manager()->addArmatureFileInfo("robot.ExportJson"));
  EXPECT_TRUE(manager()->isAutoLoadSpriteFile());
  EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("robot/body.png"));

  // The form naming its sheet loads that sheet, and takes it away with the data.
  clearCaches();
  EXPECT_TRUE(manager()->addArmatureFileInfo("fx/lamp.png", "fx/lamp.plist", "lamp.csb"));
  EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("lamp/bulb.png"));
  manager()->removeArmatureFileInfo("lamp.csb");
  EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("lamp/bulb.png"));
}

TEST_F(ArmatureTest, AsyncLoadCallsBackOnTheMainThreadWhenDone) {
  const auto mainThread = std::this_thread::get_id();
  struct Call {
    float progress;
    std::thread::id thread;
  };
  std::vector<Call> robotCalls, lampCalls, missingCalls, droppedCalls;
  // Each returned callback holds a reference to its vector, so the vectors must outlive the loads.
  // The thread id is taken inside the callback, since the thread it runs on is what is being
  // tested.
  auto record = [](std::vector<Call>& into) {
    return [&into](float p) { into.push_back({p, std::this_thread::get_id()}); };
  };
  manager()->addArmatureFileInfoAsync("robot.ExportJson", record(robotCalls));
  manager()->addArmatureFileInfoAsync_GK("lamp.csb", record(lampCalls), false);
  manager()->addArmatureFileInfoAsync("missing.ExportJson", record(missingCalls));
  manager()->addArmatureFileInfoAsync("bad/wrong_version.json", record(droppedCalls));
  // Removing a file while its load is pending cancels the request: its callback must not run and
  // its data must not appear later.
  manager()->removeArmatureFileInfo("bad/wrong_version.json");
  // Even a load that could finish at once must not call back from inside the request. Results
  // arrive only once frames run.
  EXPECT_TRUE(robotCalls.empty() && lampCalls.empty() && missingCalls.empty());
  EXPECT_FALSE(manager()->isArmatureFileInfoLoaded("robot.ExportJson"));

  // The limit of 100 rounds turns a callback that never comes into a failed assertion instead of
  // an endless loop.
  for (int i = 0; i < 100 && (robotCalls.empty() || lampCalls.empty() || missingCalls.empty()); ++i)
    deliver();
  ASSERT_EQ(robotCalls.size(), 1u);
  ASSERT_EQ(lampCalls.size(), 1u);
  // A missing file still gets its one callback with progress 1.0, so the callback means that the
  // load is over, not that it succeeded. A caller has to ask isArmatureFileInfoLoaded to tell the
  // two apart.
  ASSERT_EQ(missingCalls.size(), 1u);
  for (const auto* calls : {&robotCalls, &lampCalls, &missingCalls}) {
    EXPECT_EQ((*calls)[0].progress, 1.0f);
    EXPECT_EQ((*calls)[0].thread, mainThread);
  }
  EXPECT_TRUE(droppedCalls.empty());
  EXPECT_TRUE(manager()->isArmatureFileInfoLoaded("robot.ExportJson"));
  EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("robot/arm.png"));
  EXPECT_TRUE(manager()->isArmatureFileInfoLoaded("lamp.csb"));
  EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame("lamp/bulb.png"));
  EXPECT_FALSE(manager()->isArmatureFileInfoLoaded("missing.ExportJson"));
  EXPECT_FALSE(manager()->isArmatureFileInfoLoaded("bad/wrong_version.json"));
  Armature* arm = Armature::create("robot");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(shownFrame(arm->getBone("arm")), "robot/arm.png");
}

TEST_F(ArmatureTest, MalformedFilesAreRefusedWithALogLine) {
  std::ifstream list(std::string(FLOE_ARMATURE_FIXTURES) + "/bad/list.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) names.push_back(line);
  // If the list could not be opened, names would be empty and the loop below would pass without
  // testing anything. The minimum size prevents that.
  ASSERT_GE(names.size(), 20u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A new capture for each file means that a line logged for one cannot satisfy the check for
    // the next.
    floe_test::LogCapture log;
    const std::string path = "bad/" + name;
    EXPECT_FALSE(manager()->addArmatureFileInfo(path));
    EXPECT_TRUE(log.contains(path)) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_FALSE(manager()->isArmatureFileInfoLoaded(path));
    // A refused file must leave nothing behind, not even the parts read before the error.
    EXPECT_EQ(manager()->getArmatureData("bad"), nullptr);
    EXPECT_EQ(manager()->getAnimationData("bad"), nullptr);
  }

  floe_test::LogCapture log;
  EXPECT_EQ(Armature::create("nobody"), nullptr);
  EXPECT_TRUE(log.contains("nobody"));
}

TEST_F(ArmatureTest, UnknownMovementsAreLoggedAndChangeNothing) {
  Armature* arm = robot();
  ASSERT_NE(arm, nullptr);
  arm->getAnimation()->play("spin");
  floe_test::LogCapture log;
  arm->getAnimation()->play("nobody");
  // The robot has two movements, numbered 0 and 1, so 2 is the first number out of range.
  arm->getAnimation()->playWithIndex(2);
  EXPECT_TRUE(log.contains("nobody"));
  EXPECT_TRUE(log.contains("number 2"));
  EXPECT_EQ(arm->getAnimation()->getCurrentMovementID(), "spin");
  EXPECT_TRUE(arm->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, ACallbackMayRemoveTheArmature) {
  struct Case {
    const char* removeAt;  // the event whose callback removes the armature
    Events expected;
  };
  const Case cases[] = {
      {"COMPLETE", {"1 START wave", "6 hit@arm 3/3", "24 done@body 12/12", "24 COMPLETE wave"}},
      // Removed at the frame event: nothing after it is reported.
      {"hit", {"1 START wave", "6 hit@arm 3/3"}},
      {"START", {"1 START wave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removeAt);
    events_.clear();
    Armature* arm = robot();
    ASSERT_NE(arm, nullptr);
    bool destroyed = false;
    // The observer only compares addresses and never looks into arm, which may already be gone. It
    // captures locals by reference, so it has to be removed before this pass of the loop ends.
    const int observer = floe::Node::addDestructionObserver([&](floe::Node* n) {
      if (n == arm) destroyed = true;
    });
    const std::string trigger = c.removeAt;
    auto* anim = arm->getAnimation();
    auto movement = [this, trigger](Armature* a, MovementEventType t, const std::string& id) {
      events_.push_back(std::to_string(frameNumber() + 1 - start_) + " " + typeName(t) + " " + id);
      if (trigger == typeName(t)) a->removeFromParent();
    };
    // These replace the recording callbacks installed by robot(). They record in the same format,
    // then remove the armature while its own animation is still in the middle of reporting.
    anim->setMovementEventCallFunc(movement);
    anim->setFrameEventCallFunc([this, trigger](Bone* b, const std::string& name, int o, int cur) {
      events_.push_back(std::to_string(frameNumber() + 1 - start_) + " " + name + "@" +
                        b->getBoneName() + " " + std::to_string(o) + "/" + std::to_string(cur));
      if (trigger == name) b->getArmature()->removeFromParent();
    });
    anim->play("wave");
    frames(2);  // past the autorelease pool: the scene holds the only reference
    frames(60);
    floe::Node::removeDestructionObserver(observer);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(events_, c.expected);
    EXPECT_TRUE(scene_->getChildren().empty());
  }
}

// The robot is drawn into a 128 by 96 texture and single pixels are read back, first at rest and
// then in the pose of movement frame 6. Each image returned by draw() is released by the test once
// it has been read.
TEST_F(ArmatureTest, DrawsEachBoneWhereItsPoseSaysSo) {
  Armature* arm = robot();
  ASSERT_NE(arm, nullptr);
  arm->setPosition(40.f, 48.f);
  floe::RenderTexture* rt = floe::RenderTexture::create(128, 96);
  ASSERT_NE(rt, nullptr);
  rt->retain();  // lives across frames
  auto draw = [&] {
    rt->render(arm, floe::Color4B(0, 0, 0, 255));
    return rt->newImage();
  };
  using floe::Color4B;
  using floe_test::pixel;
  // Image rows run top-down: y_image = 95 - y.
  floe::Image* rest = draw();
  EXPECT_EQ(pixel(rest, 40, 95 - 48), Color4B(220, 40, 40, 255));   // body, centred on the origin
  EXPECT_EQ(pixel(rest, 56, 95 - 60), Color4B(40, 200, 60, 255));   // arm, upright at (16, 4)
  EXPECT_EQ(pixel(rest, 85, 95 - 52), Color4B(0, 0, 0, 255));
  rest->release();

  arm->getAnimation()->play("wave");
  frames(12);  // movement frame 6: body moved 12 right at opacity 155; arm turned 90°, twice as long
  floe::Image* posed = draw();
  // This is the colour left by blending over opaque black: each channel times opacity over 255.
  // The body's 220, 40, 40 at 155 becomes 133, 24, 24. The comparisons allow a difference of 2 for
  // rounding.
  auto overBlack = [](int r, int g, int b, int a) {
    return Color4B(uint8_t(r * a / 255), uint8_t(g * a / 255), uint8_t(b * a / 255), 255);
  };
  // The body's centre is now at (40 + 12, 48), but the arm lies across it around y 52, so the
  // sample is taken lower down, at y 40, where only the body shows.
  const Color4B body = pixel(posed, 52, 95 - 40);
  EXPECT_TRUE(floe_test::near(body, overBlack(220, 40, 40, 155), 2)) << body;
  // The arm now lies across, from x 44 to 92 around y 52, and follows its parent's opacity.
  const Color4B limb = pixel(posed, 85, 95 - 52);
  EXPECT_TRUE(floe_test::near(limb, overBlack(40, 200, 60, 155), 2)) << limb;
  // An arm doubled in length but not turned would reach from y 28 to 76 at x 68 and cover this
  // point. Black here shows that the rotation was applied too.
  EXPECT_EQ(pixel(posed, 68, 95 - 66), Color4B(0, 0, 0, 255));
  posed->release();
  rt->release();
}

}  // namespace
