// The main menu: it waits for its atlases, slides in, starts a game or leaves the choice to the
// start panel, shows the news from the platform's brief, and acts on the push message that
// brought the player here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ShellFixture.h"
#include "audio/GKSoundHelper.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/audio/AudioEngine.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/render/Image.h"
#include "floe/render/TextureCache.h"
#include "game/GKDashStart.h"
#include "game/GKGameScene.h"
#include "screens/GKPopWindows.h"
#include "screens/GKSettingLayer.h"
#include "screens/GKWaitLayer.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "shell/GKMainScene.h"
#include "support/RenderHelpers.h"
#include "support/TestLabels.h"

namespace {

// A brief without news. Its credit also replaces the coin count on show, so tests about coins send
// a brief of their own.
constexpr char kNoNews[] = R"({"credit":3,"hasRankReward":false,"hasChallengeMSG":false})";

// These tests cross threads: the atlases are decoded on a worker, and one test delivers its push
// from a second thread.
TEST_LABELS(GKMainSceneTest, threading);

// Most of what decides the menu's behaviour lives in singletons that outlast a scene. The fixture
// therefore sets every flag before a test and takes scenes, listeners and audio down after it.
class GKMainSceneTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    // Plays nothing, while the engine still lists the effects asked for, which takeSounds() reads.
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
    GKSoundHelper::GetInstance()->setMusicOn(true);
    GKGlobal* global = GKGlobal::GetInstance();
    global->setIsGuideTime(false);
    global->setIsRecovery(false);
    global->setDashOpen(false);
    // Starts as true so that a test can see a started game switch it to false.
    global->setIsInDash(true);
    global->setIsReplayGame(false);
    global->setPushToMain(false);
    global->setChallengeID(0);
    global->setCurrentScore(0);
    global->setIsGameOver(false);
    global->setIsGameLoaded(false);
  }
  void TearDown() override {
    // The scenes go first, while the engine around them still stands. Listeners are then removed
    // by name, so that none left over can act on the next test's events.
    floe::Director::getInstance()->reset();
    for (const std::string& name : GKGameScene::gameEventNames()) dispatcher()->removeCustomEventListeners(name);
    for (const std::string& name : GKGameScene::platformEventNames()) dispatcher()->removeCustomEventListeners(name);
    floe::AudioEngine::end();
    ShellFixture::TearDown();
  }
  // A clean world for the next row of a table.
  void fresh() {
    // The order matters: the framework has run SetUp() before the test body and runs TearDown()
    // after it, so tearing down first keeps the pairs balanced.
    TearDown();
    SetUp();
  }

  static floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }
  static void frame() { floe::Director::getInstance()->advance(1.0 / 60); }
  static void advance(double seconds) { floe::Director::getInstance()->advance(seconds); }

  // Finds the first direct child of the running scene that has this type, or null when there is
  // none or no scene runs. Tests use it to tell which screen is up: menu() turns null once the
  // game has taken over.
  template <typename T>
  static T* running() {
    floe::Scene* scene = floe::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (floe::Node* child : scene->getChildren())
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
  }
  static GKMainScene* menu() { return running<GKMainScene>(); }

  // Runs the menu in a language and waits (bounded) for its atlases, stopping the moment the menu
  // is built, before its slide has moved.
  static void launch(const std::string& language = "en") {
    // The language is set before the helper loads its data and before the scene is made, so that
    // the captions come out in it.
    shell_test::setLanguage(language);
    GKGameHelper::GetInstance()->initData();
    floe::Director::getInstance()->runWithScene(GKMainScene::createScene());
    launchWait();
  }
  // Waits for the running (or just requested) menu to be built.
  static void launchWait() {
    // The atlases are decoded on the loader's worker: wait for them in real time, bounded.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Two things have to come true: a menu scene is running, and its getMenu() is set, which
    // happens only once the atlases are in. The limit is real time, because advancing game time
    // does not hurry the worker.
    while (!(menu() && menu()->getMenu()) && std::chrono::steady_clock::now() < deadline) {
      frame();
      std::this_thread::yield();
    }
    ASSERT_NE(menu(), nullptr);
    ASSERT_NE(menu()->getMenu(), nullptr) << "the atlases never all arrived";
  }
  // Launched, slid in, the brief answered.
  static void open(const std::string& language = "en", const std::string& brief = kNoNews) {
    // A failed ASSERT inside a helper returns from that helper only. The wrapper makes the caller
    // stop too, instead of going on with a null menu.
    ASSERT_NO_FATAL_FAILURE(launch(language));
    // Long enough for the slide-in to finish and the menu to ask for the brief; before that,
    // answerBrief() would find no request.
    advance(0.35);
    answerBrief(true, brief);
    takeSounds();
  }
  static void answerBrief(bool ok, const std::string& text) {
    const int id = shell_test::host().lastRequestId("QBAsyncRefreshUserBrief");
    // A negative id means that the menu has not asked yet.
    ASSERT_GE(id, 0);
    GKAndroidCpp::toIns()->QBAsyncRefreshUserBriefCallback(id, ok, text);
    frame();
  }
  static floe::MenuItem* item(const std::string& name) {
    // Null when the menu has no such item, which tests use to tell Start from Continue.
    return menu()->getMenu()->getChildByName<floe::MenuItem*>(name);
  }
  static void tap(const floe::Node* node) {
    ASSERT_NE(node, nullptr);
    const floe::Size s = node->getContentSize();
    const floe::Vec2 p = node->convertToWorldSpace(floe::Vec2(s.width * 0.5f, s.height * 0.5f));
    dispatcher()->handleTouchBegan(1, p);
    dispatcher()->handleTouchEnded(1, p);
  }
  // Reading also empties the list, so each call returns just the effects played since the one
  // before.
  static std::vector<std::string> takeSounds() {
    std::vector<std::string> paths;
    for (const auto& e : floe::AudioEngine::getInstance()->getPlayedEffects()) paths.push_back(e.path);
    floe::AudioEngine::getInstance()->clearPlayedEffects();
    return paths;
  }
  // The best score is saved by way of the current score, which is then put back to 0 so that it
  // does not pass for a game in progress.
  static void setBest(int score) {
    GKGlobal::GetInstance()->setCurrentScore(score);
    GKGlobal::GetInstance()->saveUserScore();
    GKGlobal::GetInstance()->setCurrentScore(0);
  }
  static bool waiting(floe::Node* layer) {
    auto* wait = layer->getChildByName<GKWaitLayer*>("GKWaitingLayer");
    // Either sign counts: a wait still registered for the layer, or its overlay still visible.
    return GKGameHelper::GetInstance()->getWaitCount(layer) > 0 || (wait && wait->isVisible());
  }
  // A multiset, because children may share a name; comparing two of them also notices one more or
  // one fewer of the same name.
  static std::multiset<std::string> shownChildren(floe::Node* layer) {
    std::multiset<std::string> names;
    for (floe::Node* child : layer->getChildren())
      if (child->isVisible()) names.insert(child->getName());
    return names;
  }
};

TEST_F(GKMainSceneTest, StartGoesIntoAGameOnlyWhileTheDashIsLockedAndTheBestIsAtMost1000) {
  struct Case {
    int best;
    bool dashOpen;
    bool plays;
  };
  // 1000 still plays and 1001 does not, which pins the limit from both sides. The last case shows
  // that an open dash is enough to bring up the panel, even with a best of 0.
  for (const Case& c : {Case{0, false, true}, Case{1000, false, true}, Case{1001, false, false},
                        Case{0, true, false}}) {
    SCOPED_TRACE(testing::Message() << "best " << c.best << " dash " << c.dashOpen);
    fresh();
    setBest(c.best);
    GKGlobal::GetInstance()->setDashOpen(c.dashOpen);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(item("Continue"), nullptr);
    tap(item("Start"));
    if (!c.plays) {
      EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Uiopen.mp3"});
      // Time enough for a change of scene, had one been started; the menu must still be there
      // afterwards.
      advance(1.0);
      EXPECT_NE(menu(), nullptr) << "the choice is left to the start panel";
      EXPECT_EQ(running<GKGameScene>(), nullptr);
      bool panel = false;
      for (floe::Node* child : menu()->getChildren()) panel = panel || dynamic_cast<GKDashStart*>(child);
      EXPECT_TRUE(panel);
      continue;
    }
    EXPECT_EQ(takeSounds(),
              (std::vector<std::string>{"SoundFiles/Eff_Btn.mp3", "SoundFiles/Eff_UIslide.mp3"}));
    EXPECT_FALSE(GKGlobal::GetInstance()->getIsInDash());
    // The menu slides off and leaves its board frame where the game's board stands.
    advance(0.3);
    ASSERT_NE(menu(), nullptr);
    GKGameHelper* helper = GKGameHelper::GetInstance();
    const floe::Vec2 base = menu()->getChildByName("Base")->getPosition();
    EXPECT_NEAR(base.x, helper->getScreenRight() * 0.3828f, 0.5f);
    EXPECT_NEAR(base.y, helper->getScreenTop() * 0.5f, 0.5f);
    // A second press during the slide starts nothing more.
    tap(item("Start"));
    // Together with the 0.3 seconds above this makes a little over 0.43 seconds since the first
    // press, by which time the game must have replaced the menu.
    advance(0.1 + 2.0 / 60);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_NE(running<GKGameScene>(), nullptr);
  }
}

TEST_F(GKMainSceneTest, ASavedGameReadsContinueAndSkipsThePanelEvenWithTheDashOpen) {
  // A best of 5000 and an open dash would each lead to the panel, as the test above shows. The
  // saved game has to win over both.
  setBest(5000);
  GKGlobal::GetInstance()->setDashOpen(true);
  GKGlobal::GetInstance()->setIsRecovery(true);
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(item("Start"), nullptr);
  floe::MenuItem* go = item("Continue");
  ASSERT_NE(go, nullptr);
  auto* caption = go->getChildByName<floe::Label*>("Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->getString(), GKGameHelper::GetInstance()->getPlistString("GameContinue"));
  // Two missing texts would also be equal, so the comparison alone would not prove that there is a
  // caption.
  EXPECT_FALSE(caption->getString().empty());
  tap(go);
  advance(0.5);
  EXPECT_NE(running<GKGameScene>(), nullptr);
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsInDash());
}

TEST_F(GKMainSceneTest, TheTutorialAtlasIsLoadedOnlyWhileTheTutorialIsDue) {
  const std::string guide = GKGameHelper::GetInstance()->rResouceImageName("GameScene/GuideImage");
  for (bool due : {false, true}) {
    SCOPED_TRACE(due);
    fresh();
    // Removed by hand, so that a texture cached by an earlier menu cannot stand in for one loaded
    // by this menu.
    floe::TextureCache::getInstance()->removeTextureForKey(guide);
    GKGlobal::GetInstance()->setIsGuideTime(due);
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_EQ(menu()->getExpectedLoads(), due ? 5 : 4);
    EXPECT_EQ(menu()->getFinishedLoads(), menu()->getExpectedLoads());
    EXPECT_EQ(floe::TextureCache::getInstance()->getTextureForKey(guide) != nullptr, due);
  }
}

TEST_F(GKMainSceneTest, AChallengePushWhoseRecordCannotBeFetchedLeavesTheMenuAsItWas) {
  GKGlobal::GetInstance()->setPushToMain(true);
  GKGlobal::GetInstance()->setChallengeID(42);
  ASSERT_NO_FATAL_FAILURE(launch());
  GKMainScene* layer = menu();
  // Taken before the slide ends and the requests start, so it holds no waiting overlay and can
  // serve as the state to return to.
  const std::multiset<std::string> before = shownChildren(layer);
  advance(0.35);
  EXPECT_EQ(shell_test::host().callCount("QBHideUserCenter"), 1u);
  const std::vector<fakehost::HostCall> asked = shell_test::host().calls("QBAsyncGetChallengeRecord");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].args.at(1), "42");
  EXPECT_FALSE(GKGlobal::GetInstance()->getPushToMain());
  EXPECT_TRUE(waiting(layer));
  // With the brief out of the way, the record is the last thing awaited, and its failure has to
  // end the wait.
  answerBrief(true, kNoNews);
  // The first argument of the recorded call is the request id and the second the challenge id, so
  // the failure goes back to exactly this request.
  GKAndroidCpp::toIns()->QBAsyncGetChallengeRecordCallback(std::stoi(asked[0].args.at(0)), false, "");
  advance(0.5);
  EXPECT_EQ(menu(), layer);
  EXPECT_FALSE(waiting(layer));
  EXPECT_EQ(shownChildren(layer), before);
  EXPECT_EQ(shell_test::host().callCount("QBAsyncRefreshUserBrief"), 1u) << "no second brief on failure";
}

TEST_F(GKMainSceneTest, APushArrivingInTheMenuRebuildsItOnlyWhenItCanBeActedOn) {
  struct Case {
    const char* type;
    const char* data;
    bool rankingOpen;
    bool rebuilds;
    int challengeId;
  };
  // A challenge brings its id, 77. A ranking push that can be shown resets the id to 0. A ranking
  // that is closed and a type the menu does not act on leave the 5 set below untouched.
  for (const Case& c : {Case{"challenge", "77", false, true, 77}, Case{"top", "", true, true, 0},
                        Case{"top", "", false, false, 5}, Case{"tag", "daily", true, false, 5}}) {
    SCOPED_TRACE(testing::Message() << c.type << " ranking " << c.rankingOpen);
    fresh();
    shell_test::setRankingOpened(c.rankingOpen);
    ASSERT_NO_FATAL_FAILURE(open());
    GKMainScene* first = menu();
    GKGlobal::GetInstance()->setChallengeID(5);
    GKAndroidCpp::toIns()->QBEventReceivePush(c.type, c.data);
    frame();
    frame();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu() != first, c.rebuilds);
    // After a rebuild the flag is still set, because the new menu reads it only once it has slid
    // in.
    EXPECT_EQ(GKGlobal::GetInstance()->getPushToMain(), c.rebuilds) << "the new menu handles it";
    EXPECT_EQ(GKGlobal::GetInstance()->getChallengeID(), c.challengeId);
  }
}

// A push that comes while the menu is still sliding in (the app opened from a notification) makes a new
// menu, which shows the pushed result. The old menu is on its way out: even when the push lands in the
// frame of its own first look at the news, it leaves the message to the new one.
TEST_F(GKMainSceneTest, APushDuringTheSlideInIsShownByTheNewMenu) {
  // Up to 8 frames, about 0.13 seconds, so that the push falls before, in and after the frame in
  // which the old menu first looks at the news.
  for (int frames = 0; frames <= 8; ++frames) {
    SCOPED_TRACE(testing::Message() << "push after " << frames << " frames of the slide");
    fresh();
    shell_test::setRankingOpened(true);
    ASSERT_NO_FATAL_FAILURE(launch());
    GKMainScene* first = menu();
    for (int i = 0; i < frames; ++i) frame();
    // From the host's thread: handled at the start of the next frame.
    std::thread([] { GKAndroidCpp::toIns()->QBEventReceivePush("challenge", "314"); }).join();
    frame();
    // The wait is satisfied by any built menu, the old one included, so the check after it makes
    // sure that the scene has really changed.
    ASSERT_NO_FATAL_FAILURE(launchWait());
    ASSERT_NE(menu(), first);
    advance(0.35);
    const std::vector<fakehost::HostCall> asked = shell_test::host().calls("QBAsyncGetChallengeRecord");
    // Two requests would mean that the old menu had acted on the message as well, none that it had
    // used it up.
    ASSERT_EQ(asked.size(), 1u) << "only the new menu asks for the record";
    EXPECT_EQ(asked[0].args.at(1), "314");
    GKAndroidCpp::toIns()->QBAsyncGetChallengeRecordCallback(
        std::stoi(asked[0].args.at(0)), true,
        R"({"challengeId":314,"challenger":true,"target":77,"nickname":"Rival","icon":"","stake":20,)"
        R"("manifesto":"Catch me","remainingTime":0,"oneselfScore":30,"targetScore":20,"status":1,"gameid":1024})");
    frame();
    bool shown = false;
    for (floe::Node* child : menu()->getChildren())
      shown = shown || std::string(child->getTypeName()) == "GKChallengeResult";
    EXPECT_TRUE(shown) << "the pushed result opens on the new menu";
    EXPECT_FALSE(GKGlobal::GetInstance()->getPushToMain());
  }
}

TEST_F(GKMainSceneTest, TheBriefLightsTheNewsDotsAndTheCoinsFollowThePlatform) {
  shell_test::host().setCoins(12);
  ASSERT_NO_FATAL_FAILURE(launch());
  // The count comes from the platform at first, then from the brief (7), then from the change
  // event (20); the latest one wins.
  EXPECT_EQ(menu()->getCoinLabel()->getString(), "12");
  advance(0.35);
  EXPECT_TRUE(waiting(menu()));
  answerBrief(true, R"({"credit":7,"hasRankReward":true,"hasChallengeMSG":false})");
  EXPECT_FALSE(waiting(menu()));
  EXPECT_TRUE(item("Rank")->getChildByName("Dot")->isVisible());
  EXPECT_FALSE(item("Mail")->getChildByName("Dot")->isVisible());
  EXPECT_EQ(menu()->getCoinLabel()->getString(), "7");
  GKAndroidCpp::toIns()->QBEventCreditChanged(20);
  frame();
  EXPECT_EQ(menu()->getCoinLabel()->getString(), "20");
  // Opening the ranking clears its news; a closed ranking says so in a window.
  advance(0.5);
  tap(item("Rank"));
  // The dot goes on the tap itself, even though the ranking is closed and only a window appears.
  EXPECT_FALSE(item("Rank")->getChildByName("Dot")->isVisible());
  bool window = false;
  for (floe::Node* child : menu()->getChildren()) window = window || dynamic_cast<GKPopWindows*>(child);
  EXPECT_TRUE(window);
}

TEST_F(GKMainSceneTest, TheSettingsButtonOpensTheSettings) {
  ASSERT_NO_FATAL_FAILURE(open());
  advance(0.5);
  tap(item("Set"));
  bool settings = false;
  for (floe::Node* child : menu()->getChildren()) settings = settings || dynamic_cast<GKSettingLayer*>(child);
  EXPECT_TRUE(settings);
}

TEST_F(GKMainSceneTest, TheGameIsReportedLoadedAndTheAdsStartOncePerProcess) {
  // The flag asks for the report, and the first menu clears it when it reports. The second menu
  // finds it cleared and stays silent, so the count remains 1 after half a second of frames.
  GKGlobal::GetInstance()->setIsGameLoaded(true);
  ASSERT_NO_FATAL_FAILURE(launch());
  EXPECT_EQ(shell_test::host().callCount("QBOnGameLoaded"), 1u);
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsGameLoaded());
  floe::Director::getInstance()->replaceScene(GKMainScene::createScene());
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(shell_test::host().callCount("QBOnGameLoaded"), 1u);
}

TEST_F(GKMainSceneTest, TheMenuAndTheGameHandOverTheirListeners) {
  auto count = [](const std::string& name) { return dispatcher()->getListenerCount(name); };
  ASSERT_NO_FATAL_FAILURE(open());
  // Exactly one listener per name: none would lose the platform's events, two would handle each of
  // them twice.
  for (const std::string& name : GKGameScene::platformEventNames()) EXPECT_EQ(count(name), 1u) << name;
  tap(item("Start"));
  advance(0.5);
  ASSERT_NE(running<GKGameScene>(), nullptr);
  for (const std::string& name : GKGameScene::platformEventNames()) EXPECT_EQ(count(name), 1u) << "game " << name;
  // Back to the menu, as the pause layer's home button does.
  GKGlobal::GetInstance()->setIsReplayGame(false);
  GKGameHelper::GetInstance()->goToNextScene(GKMainScene::createScene());
  // The game is still the running scene here, so menu() stays null until the change is done and
  // the wait cannot end early.
  ASSERT_NO_FATAL_FAILURE(launchWait());
  for (const std::string& name : GKGameScene::gameEventNames()) EXPECT_EQ(count(name), 0u) << name;
  for (const std::string& name : GKGameScene::platformEventNames()) EXPECT_EQ(count(name), 1u) << "menu " << name;
  // A coin change reaches the new menu only.
  GKAndroidCpp::toIns()->QBEventCreditChanged(31);
  frame();
  EXPECT_EQ(menu()->getCoinLabel()->getString(), "31");
}

// Keeps one picture per language (MAINMENU_SCREENSHOTS names a folder to keep them in).
TEST_F(GKMainSceneTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    SCOPED_TRACE(language);
    fresh();
    setBest(1234);
    shell_test::host().setCoins(88);
    // Half the design size of 640 by 1136, so design coordinates are halved to find a pixel.
    floe_test::HeadlessDirector director(320, 568);
    ASSERT_NO_FATAL_FAILURE(open(language, R"({"credit":88,"hasRankReward":true,"hasChallengeMSG":true})"));
    advance(1.0);
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    const char* folder = std::getenv("MAINMENU_SCREENSHOTS");
    const std::string path = (folder ? std::string(folder) : dir_.path()) + "/mainmenu_" + language + ".png";
    EXPECT_TRUE(image->saveToFile(path)) << path;
    // The start caption: light text on the pink button around design (right/2, 491).
    int light = 0;
    // Image rows count from the top and design heights from the bottom. Heights 460 to 520 become
    // rows 308 to 337, which hold the caption at 491. The columns 110 to 209 lie around the
    // middle, 160.
    for (int y = 568 - 520 / 2; y < 568 - 460 / 2; ++y)
      for (int x = 110; x < 210; ++x) {
        const floe::Color4B p = floe_test::pixel(image, x, y);
        // Nearly white in all three channels, which the pink of the button is not. More than 30
        // such pixels among the 3000 looked at are taken as drawn text.
        if (p.r > 235 && p.g > 235 && p.b > 220) ++light;
      }
    EXPECT_GT(light, 30) << "the caption";
  }
}

}  // namespace
