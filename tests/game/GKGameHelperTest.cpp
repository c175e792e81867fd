// The helper's language, strings, names, geometry and events.
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "bridge/GKRefValue.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "shell/GKGameHelper.h"

namespace {

// Checks the game helper by preparing the host first and reading the helper afterwards. SetUp
// writes the string table below, start() sets the host's language and runs initData(), and the
// tests then read texts, resource names and screen edges from the result. The helper and the
// director are shared objects, so the loops call start() again after changing the language or the
// frame size. In this raw string \n is two characters, a backslash and an n, not a line break.
const char kStrings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>Hello_CN</key><string>你好</string>
  <key>Hello_EN</key><string>Hello</string>
  <key>OnlyEnglish_EN</key><string>English only</string>
  <key>TwoLines_EN</key><string>one\ntwo\nthree</string>
  <key>TwoLines_CN</key><string>一\n二</string>
  <key>Number_EN</key><integer>12</integer>
</dict></plist>)";

class GKGameHelperTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The table must be on disk before start() runs initData(). A test can still replace it up to
    // that point.
    writeAsset("GameData/LanguageString.plist", kStrings);
  }
  // The language is set before initData() so that the helper starts from it. The returned pointer
  // is the shared instance, so a second start() also changes what an earlier pointer reports.
  GKGameHelper* start(const char* language) {
    shell_test::setLanguage(language);
    GKGameHelper::GetInstance()->initData();
    return GKGameHelper::GetInstance();
  }
};

TEST_F(GKGameHelperTest, LanguageFollowsTheHostAnswer) {
  struct Case {
    const char* host;
    bool chinese;
  };
  // Both separators, "-" and "_", have to be recognised after "zh". A language that is neither
  // Chinese nor English, such as "de-DE", gets the English font and images.
  for (const Case& c : {Case{"zh-CN", true}, Case{"zh_TW", true}, Case{"en", false},
                        Case{"de-DE", false}}) {
    GKGameHelper* helper = start(c.host);
    EXPECT_EQ(helper->isChineseLanguage(), c.chinese) << c.host;
    EXPECT_EQ(helper->getLanguageFont(), c.chinese ? "FontFiles/Chinese.TTF" : "FontFiles/AGENCYB.TTF");
    EXPECT_EQ(helper->getLanguageImage("GameS_FirstRank"),
              c.chinese ? "GameS_FirstRank_CN.png" : "GameS_FirstRank_EN.png");
  }
}

TEST_F(GKGameHelperTest, LocalisedStringsWithAbsentKeysAndTheFirstLineBreak) {
  GKGameHelper* helper = start("en");
  EXPECT_EQ(helper->getPlistString("Hello"), "Hello");
  // Just the first backslash-n pair turns into a real line break; the second stays as two
  // characters, hence the escaped backslash here.
  EXPECT_EQ(helper->getPlistString("TwoLines"), "one\ntwo\\nthree");
  EXPECT_EQ(helper->getPlistString("Number"), "12");
  EXPECT_EQ(helper->getPlistString("Missing"), "");
  // Asked twice, so that the first lookup of an absent key cannot change the answer of the next
  // one.
  EXPECT_EQ(helper->getPlistString("Missing"), "");

  helper = start("zh-CN");
  EXPECT_EQ(helper->getPlistString("Hello"), "你好");
  // A key without a _CN entry gives an empty text; there is no fallback to the _EN one.
  EXPECT_EQ(helper->getPlistString("OnlyEnglish"), "");
  EXPECT_EQ(helper->getPlistString("TwoLines"), "一\n二");
}

TEST_F(GKGameHelperTest, MissingStringTableLeavesEveryTextEmpty) {
  // The file exists but breaks off inside a key, so it replaces the good table with one that
  // cannot be parsed.
  writeAsset("GameData/LanguageString.plist", "<plist><dict><key>broken");
  GKGameHelper* helper = start("en");
  EXPECT_EQ(helper->getPlistString("Hello"), "");
}

TEST_F(GKGameHelperTest, WritablePathAndResourceNames) {
  shell_test::setWritablePath("/data/tumblo/files/");
  GKGameHelper* helper = start("en");
  EXPECT_EQ(helper->getWriteFilePath(), "/data/tumblo/files/");
  EXPECT_EQ(helper->rResouceImageName("UniverImage/Main"), "GameImage/UniverImage/Main.pvr.ccz");
  EXPECT_EQ(helper->rResoucePlistName("UniverImage/Main"), "GameImage/UniverImage/Main.plist");
  EXPECT_EQ(helper->rResouceArmName("ArmatureFile/loading"),
            "GameImage/ArmatureFile/loading.ExportJson");
  EXPECT_EQ(helper->rResouceTmxName("Map"), "GameImage/Map.tmx");
  EXPECT_EQ(helper->getImageScale(), 1.f);
}

// The whole 640 x 1136 design is always on screen: fixed height on frames as wide as the design
// or wider, fit by width on taller ones (20:9), with the design centred and the screen's edges
// above and below it.
TEST_F(GKGameHelperTest, GeometryKeepsTheWholeDesignOnScreen) {
  struct Case {
    float frameWidth, frameHeight, visibleWidth, visibleHeight;
  };
  // On 768 x 1024 the height is fixed, so the width is 1136 * 768 / 1024 = 852. On 1080 x 2400 the
  // width is fixed, so the height is 640 * 2400 / 1080 = 1422.2. 720 x 1280 is just taller than
  // the design and gives 1137.8.
  for (const Case& c : {Case{640, 1136, 640, 1136}, Case{768, 1024, 852, 1136},
                        Case{720, 1280, 640, 1137.8f}, Case{1080, 1920, 640, 1137.8f},
                        Case{1080, 2400, 640, 1422.2f}, Case{1440, 3200, 640, 1422.2f}}) {
    SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight);
    floe::Director::getInstance()->setFrameSize(c.frameWidth, c.frameHeight);
    GKGameHelper* helper = start("en");
    const floe::Size size = helper->getVisibleSize();
    EXPECT_NEAR(size.height, c.visibleHeight, 0.1f);
    EXPECT_NEAR(size.width, c.visibleWidth, 1.f);
    const float ox = helper->getScreenLeft();
    const float oy = helper->getScreenBottom();
    // The left edge is 0 on wide frames too: at 852 units the screen's centre is at x = 426, not
    // at the design's 320.
    EXPECT_FLOAT_EQ(ox, 0.f);
    // The design sits centred: as much screen below its origin as above its top.
    EXPECT_NEAR(-oy, helper->getScreenTop() - 1136.f, 1e-3f);
    EXPECT_FLOAT_EQ(helper->getDesignTop(), 1136.f);
    EXPECT_NEAR(helper->getScreenCenter().y, 568.f, 1e-3f);
    EXPECT_FLOAT_EQ(helper->getScreenRight(), ox + size.width);
    EXPECT_FLOAT_EQ(helper->getScreenTop(), oy + size.height);
    EXPECT_FLOAT_EQ(helper->getScreenCenter().x, ox + size.width / 2);
    EXPECT_FLOAT_EQ(helper->getScreenRightTop().y, oy + size.height);
    EXPECT_FLOAT_EQ(helper->getScreenLeftTop().x, ox);
    EXPECT_FLOAT_EQ(helper->getScreenRightBottom().x, ox + size.width);
  }
  // The director outlives this test, so the design size is put back for whatever runs next.
  floe::Director::getInstance()->setFrameSize(640, 1136);
}

TEST_F(GKGameHelperTest, PushEventRunsEveryListenerBeforeReturningWithThePayload) {
  auto* dispatcher = floe::Director::getInstance()->getEventDispatcher();
  int heard = 0;
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    dispatcher->addCustomEventListener("Event_Test", [&](floe::EventCustom* event) {
      ++heard;
      // User data carries no type, so the cast must name the same GKRefValue<int> that pushEvent()
      // is given below.
      auto* payload = static_cast<GKRefValue<int>*>(event->getUserData());
      value = payload ? payload->getRefValue() : -1;
    });
  }
  GKGameHelper::GetInstance()->pushEvent("Event_Test", GKRefValue<int>::create(42));
  // No frame runs between the push and this check, so both listeners must have been called inside
  // pushEvent().
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(value, 42);
  GKGameHelper::GetInstance()->pushEvent("Event_Test", nullptr);
  EXPECT_EQ(value, -1);
  // The listeners hold references to this function's locals and must be gone before it returns.
  dispatcher->removeCustomEventListeners("Event_Test");
}

}  // namespace
