// The application object: the start-up order, background and foreground work, and whole
// headless launches through the engine's application loop in both languages.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "audio/GKSoundHelper.h"
#include "floe/app/AppLoop.h"
#include "floe/armature/ArmatureData.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/audio/AudioEngine.h"
#include "floe/base/Log.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/render/Image.h"
#include "logger.h"
#include "shell/AppDelegate.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "shell/GKLaunchScene.h"
#include "support/ScopedTempDir.h"

namespace {

// Reads the file as raw bytes. A file that cannot be opened yields an empty string, just as an
// empty file does, so callers see no error of its own.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Goes two levels up from the running binary, by cutting at the last slash twice, so the assets
// are found whatever the current directory is: /build/tests/shell becomes /build/tests, then
// /build, and the answer is /build/assets/ with its closing slash.
std::string generatedAssetRoot() {
  char exe[4096] = {};
  // readlink adds no terminator and returns the length, or -1 on failure. The string is therefore
  // built from exactly n bytes, and a failure leaves it empty.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
  dir = dir.substr(0, dir.find_last_of('/'));
  return dir.substr(0, dir.find_last_of('/')) + "/assets/";
}

// Used for failure messages only; the separator goes in front of an item once something has been
// written.
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// --- Start-up order ---------------------------------------------------------------------------

// Host calls and the analytics enabling in the order they happened: the analytics library
// logs each enabling, and every log line first takes in the host calls made before it.
class StartUpTimeline {
 public:
  // The sink holds a pointer to this object, so the timeline must stay where it is until the
  // destructor takes the sink away again.
  StartUpTimeline() {
    floe::setLogSink([this](const std::string& line) {
      // Host calls made since the last log line are older than this line, so they have to be
      // entered before it; otherwise the merged order would be wrong.
      catchUp();
      std::string entry;
      if (line.rfind("analytics: crash reports", 0) == 0) entry = "logger_enableCrashReport";
      if (line.rfind("analytics: ", 0) == 0 && line.find("online parameter") != std::string::npos)
        entry = "logger_enableOnlineConfig";
      if (line.rfind("GKOnlineADHelper::updateOnlineAD", 0) == 0)
        entry = "GKOnlineADHelper::updateADData";
      // Lines that match no prefix add nothing, and a repeat directly after the same entry is
      // folded into one. The same entry coming back after a different one is recorded again and
      // would show up in the order comparison.
      if (entry.empty() || (!entries_.empty() && entries_.back() == entry)) return;
      entries_.push_back(entry);
      // Looked at only when a log line has just made an entry, so the flag tells whether a scene
      // was already running at one of the recorded log steps. Host calls alone do not set it.
      if (floe::Director::getInstance()->getRunningScene()) sceneBeforeAnalytics_ = true;
    });
  }
  ~StartUpTimeline() { floe::setLogSink(nullptr); }
  // Catches up once more, because host calls made after the last log line have not been merged by
  // the sink.
  const std::vector<std::string>& entries() {
    catchUp();
    return entries_;
  }
  bool sceneBeforeAnalytics() const { return sceneBeforeAnalytics_; }

 private:
  // seen_ is the number of host calls already copied: with 3 seen and 5 in the list, the calls at
  // index 3 and 4 are appended. This relies on the host's list only growing while a timeline is
  // alive.
  void catchUp() {
    const std::vector<std::string> calls = shell_test::calls();
    for (size_t i = seen_; i < calls.size(); ++i) entries_.push_back(calls[i]);
    seen_ = calls.size();
  }
  std::vector<std::string> entries_;
  size_t seen_ = 0;
  bool sceneBeforeAnalytics_ = false;
};

// What the start-up did in this process, "" when all is as it should be. Must run in a process
// whose store, helper and facade singletons do not exist yet.
std::string launchAndCheck() {
  floe_test::ScopedTempDir dir;
  std::string problems;
  // Failures are gathered as text instead of gtest assertions, since this runs in a child process
  // from which the parent gets only the exit code and stderr.
  auto expect = [&problems](bool ok, const std::string& what) {
    if (!ok) problems += "  " + what + "\n";
  };
  // All host answers, paths and the silent audio backend are set before the delegate exists.
  // Singletons created during the launch would otherwise take in other values than the checks
  // below look for.
  shell_test::resetHost();
  shell_test::setLanguage("zh-CN");
  shell_test::setDeviceId("device-7");
  shell_test::setWritablePath(dir.path());
  shell_test::setUser(4711, "http://pictures.example/4711.png");
  floe::FileUtils::getInstance()->setAssetRoot(generatedAssetRoot());
  floe::FileUtils::getInstance()->setWritablePath(dir.path());
  floe::UserDefault::setFilePathForTests(dir / "UserDefault.sqlite");
  floe::FileUtils::getInstance()->writeStringToFile(R"({"OutAD_Probability": "0.25"})",
                                                    dir / "params.json");
  logger_setOnlineConfigPath((dir / "params.json").c_str());
  floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);

  std::vector<std::string> order;
  bool sceneBeforeAnalytics = false;
  bool launched = false;
  {
    // The timeline is declared before the delegate, so it listens from the delegate's construction
    // to its destruction. The results are copied out inside the block, as the timeline does not
    // outlive it.
    StartUpTimeline timeline;
    AppDelegate app;
    launched = app.applicationDidFinishLaunching();
    order = timeline.entries();
    sceneBeforeAnalytics = timeline.sceneBeforeAnalytics();
  }
  const std::vector<std::string> expected = {
      "QBGetLanguage",              // the helper: language,
      "QBGetWriteFilePath",         // writable folder,
      "QBGetDeviceID",              // the store's key, when the sound switch is first read,
      "QBIsAccountLoggin",          // the global user state,
      "QBGetMyUserDetailInfo",
      "QBCleanAllPush",             // clearing the scheduled notifications,
      "logger_enableCrashReport",   // then the analytics library.
      "logger_enableOnlineConfig",
      "GKOnlineADHelper::updateADData",  // the online ad configuration's refresh.
  };
  expect(launched, "applicationDidFinishLaunching answered false");
  // Whole lists are compared, so a missing, extra or swapped step fails, and the message prints
  // both lists.
  expect(order == expected, "order: " + joined(order) + "\n  wanted: " + joined(expected));
  expect(!sceneBeforeAnalytics, "a scene ran before the analytics were enabled");

  floe::Director* director = floe::Director::getInstance();
  floe::Scene* scene = director->getRunningScene();
  // The launch scene object is looked for as the first child of the running scene, not as the
  // scene itself. The emptiness test must come first, because front() on an empty container is
  // undefined.
  const bool launchScene = scene && !scene->getChildren().empty() &&
                           dynamic_cast<GKLaunchScene*>(scene->getChildren().front()) != nullptr;
  expect(launchScene, "the first scene is not the launch scene");
  // Exact equality is intended: it holds as long as the interval is kept as the same double that
  // 1.0 / 60.0 gives here.
  expect(director->getAnimationInterval() == 1.0 / 60.0, "frame interval is not 1/60 s");
  expect(!director->isDisplayStats(), "frame statistics are shown");
  expect(floe::Image::getPVRImagesHavePremultipliedAlpha(), "PVR alpha is not premultiplied");
  expect(GKGlobal::GetInstance()->getMyUserID() == 4711, "user id not taken from the host");
  expect(GKGameHelper::GetInstance()->isChineseLanguage(), "language not taken from the host");
  expect(GKGameHelper::GetInstance()->getWriteFilePath() == dir.path(), "writable folder");
  // No buffer is passed, only the return value counts; the expected 4 matches the four characters
  // of "0.25" written to params.json above.
  expect(logger_getParamValue("OutAD_Probability", nullptr, 0, nullptr) == 4,
         "online parameters not loaded");
  // With a null new action, sigaction only reports the current handler and leaves it installed.
  struct sigaction action = {};
  sigaction(SIGSEGV, nullptr, &action);
  expect(action.sa_handler != SIG_DFL, "no crash report handler");

  director->reset();
  floe::AudioEngine::end();
  floe::UserDefault::setFilePathForTests("");
  logger_setOnlineConfigPath(nullptr);
  return problems;
}

// Turns the list of problems into what EXPECT_EXIT can check: exit code 0 with the fixed message,
// or 1 with the problems on stderr.
void launchInThisProcessAndExit() {
  const std::string problems = launchAndCheck();
  if (problems.empty()) {
    std::fputs("start-up as expected\n", stderr);
  } else {
    std::fprintf(stderr, "start-up:\n%s", problems.c_str());
  }
  // _Exit runs no static destructors or atexit handlers, so the singletons are not torn down, and
  // it need not flush streams either; hence the explicit flush.
  std::fflush(stderr);
  std::_Exit(problems.empty() ? 0 : 1);
}

// The DeathTest ending makes gtest run this suite ahead of the ordinary ones. That matters with a
// plain fork, where the child inherits whatever singletons the parent has already made.
TEST(AppDelegateStartUpDeathTest, HostCallsAnalyticsThenTheLaunchSceneInThatOrder) {
  // A process of its own: the store reads the device id only when it is first made. Under
  // user-mode emulation the binary cannot execute itself again, so a cross build's test
  // environment asks for a plain fork instead.
  const char* style = std::getenv("TUMBLO_DEATH_TEST_STYLE");
  // "threadsafe" starts the binary anew and runs just this test in the child. An empty variable
  // counts the same as an unset one.
  GTEST_FLAG_SET(death_test_style, style && *style ? style : "threadsafe");
  EXPECT_EXIT(launchInThisProcessAndExit(), ::testing::ExitedWithCode(0), "start-up as expected");
}

// --- Background and foreground ----------------------------------------------------------------

class AppDelegateTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
  }
  void TearDown() override {
    // The factory is static and would otherwise carry over into the next test's launch.
    GKLaunchScene::setNextSceneFactory(nullptr);
    floe::AudioEngine::end();
    // The launch installed the crash report handlers; later tests die the ordinary way.
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) signal(sig, SIG_DFL);
    ShellFixture::TearDown();
  }
};

// Follows one trip to the background and back. The language picks the push text, and the push
// switch has to be on for a push to be scheduled at all.
TEST_F(AppDelegateTest, BackgroundSchedulesTheComeBackPushSavesAndPausesTheMusic) {
  shell_test::setLanguage("zh-CN");
  shell_test::setPushOpened(true);
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  GKSoundHelper* sound = GKSoundHelper::GetInstance();
  sound->setMusicOn(true);
  sound->playBackGroundSound("SoundFiles/Eff_Mus.mp3");
  // Music must really be playing here, or the paused and resumed checks below would say nothing.
  ASSERT_TRUE(sound->isBackGroundSoundPlaying());
  int saves = 0;
  auto* dispatcher = floe::Director::getInstance()->getEventDispatcher();
  dispatcher->addCustomEventListener("Event_SaveGameData", [&](floe::EventCustom*) { ++saves; });
  // The launch itself calls QBCleanAllPush, so its calls are dropped; the counts of 0 and then 1
  // below cover only the two transitions.
  shell_test::clearCalls();

  app.applicationDidEnterBackground();
  // No frame is advanced in between, so the save event has to reach its listeners within the call
  // itself.
  EXPECT_EQ(saves, 1);
  const std::vector<std::string> push = shell_test::lastRepeatedPush();
  ASSERT_GE(push.size(), 2u);
  EXPECT_EQ(push[0], "ComeBack");
  EXPECT_EQ(push[1], "回来创造更高记录？");
  EXPECT_TRUE(floe::AudioEngine::getInstance()->isBackgroundMusicPaused());
  EXPECT_EQ(shell_test::host().callCount("QBCleanAllPush"), 0u);

  app.applicationWillEnterForeground();
  EXPECT_EQ(shell_test::host().callCount("QBCleanAllPush"), 1u);
  EXPECT_FALSE(floe::AudioEngine::getInstance()->isBackgroundMusicPaused());
  // Not being paused would also be true of stopped music, so playing is checked as well.
  EXPECT_TRUE(sound->isBackGroundSoundPlaying());
  // The listener refers to the local counter and must be gone before that goes out of scope.
  dispatcher->removeCustomEventListeners("Event_SaveGameData");
}

// Here the test registers no save listener, and the remaining background work must still be done.
// The text is checked in English this time.
TEST_F(AppDelegateTest, BackgroundWithNobodyToSaveStillSchedulesAndPauses) {
  shell_test::setLanguage("en");
  shell_test::setPushOpened(true);
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  GKSoundHelper::GetInstance()->playBackGroundSound("SoundFiles/Eff_Mus.mp3");
  app.applicationDidEnterBackground();
  const std::vector<std::string> push = shell_test::lastRepeatedPush();
  ASSERT_GE(push.size(), 2u);
  EXPECT_EQ(push[1], "Come back and beat your best score!");
  EXPECT_TRUE(floe::AudioEngine::getInstance()->isBackgroundMusicPaused());

  // The second entry to the background follows without a return to the foreground. Recorded calls
  // are cleared first, so the earlier push cannot be taken for a new one.
  shell_test::setPushOpened(false);
  shell_test::clearCalls();
  app.applicationDidEnterBackground();
  EXPECT_TRUE(shell_test::lastRepeatedPush().empty()) << "push switched off on the device";
}

// --- Whole launches through the application loop ----------------------------------------------

class AppDelegateHeadlessTest : public AppDelegateTest {
 protected:
  // Seconds of the logo movement, as the animation data says.
  double logoSeconds() {
    auto* manager = floe::armature::ArmatureDataManager::getInstance();
    manager->addArmatureFileInfo_GK("LaunchResource/QB_LaoHuJi.csb", false);
    auto animation = manager->getAnimationData("QB_LaoHuJi");
    manager->removeArmatureFileInfo("LaunchResource/QB_LaoHuJi.csb");
    // A missing animation or movement gives -1, which makes logoEnd in the tests 0.3 - 1 = -0.7
    // and trips their ASSERT_GT.
    if (!animation) return -1;
    const int index = animation->movementIndex("laohuji");
    if (index < 0) return -1;
    // The duration counts frames: 120 frames at a rate of 60 last 2 seconds.
    return animation->movements[static_cast<size_t>(index)].duration / animation->frameRate;
  }
  // Runs the game headless with `script`; the launch ends in a scene named "NextScene".
  int run(const std::string& language, const std::string& script) {
    shell_test::setLanguage(language);
    // Replaces the scene that normally follows with an empty one whose name the tests can find in
    // the last dump.
    GKLaunchScene::setNextSceneFactory([] {
      floe::Scene* next = floe::Scene::create();
      next->setName("NextScene");
      return next;
    });
    const std::string scriptPath = dir_ / "script.txt";
    EXPECT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(script, scriptPath));
    AppDelegate app;
    // The result is the loop's exit code. The delegate above is not passed in, but has to stay
    // alive while the loop runs.
    return floe::runApplication({"--script", scriptPath, "--assets", generatedAssetRoot(),
                                 "--data", dir_.path(), "--seed", "7"});
  }
  // Output goes to the folder in SHELL_SCREENSHOTS when that is set, otherwise to the test's
  // temporary folder. The variable is joined by plain concatenation, so its value needs a closing
  // slash.
  std::string out(const std::string& name) const {
    const char* keep = std::getenv("SHELL_SCREENSHOTS");
    return keep ? std::string(keep) + name : dir_ / name;
  }
  // Every node name and resource of a scene dump, as "name:X" and "resource:Y".
  static std::set<std::string> contents(const std::string& dumpPath) {
    std::set<std::string> found;
    rapidjson::Document doc;
    doc.Parse(readFile(dumpPath).c_str());
    // A dump that is missing or not valid JSON gives an empty set, in which no name is found.
    if (doc.HasParseError()) return found;
    // A std::function is used because the walk calls itself by name. It goes depth first, and
    // nodes without a children array end the descent.
    std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& node) {
      if (!node.IsObject()) return;
      for (const char* key : {"name", "resource"}) {
        auto it = node.FindMember(key);
        if (it != node.MemberEnd() && it->value.IsString())
          found.insert(std::string(key) + ":" + it->value.GetString());
      }
      auto children = node.FindMember("children");
      if (children != node.MemberEnd() && children->value.IsArray()) {
        for (const auto& child : children->value.GetArray()) walk(child);
      }
    };
    walk(doc);
    return found;
  }
};

TEST_F(AppDelegateHeadlessTest, ChineseLaunchShowsLogoThenAdviceThenMovesOn) {
  // The logo fades in for 0.3 s, then plays; the advice is fully in 0.5 s after it ends.
  const double logoEnd = 0.3 + logoSeconds();
  // Also guards the script, whose first wait is logoEnd - 0.2 and must be positive.
  ASSERT_GT(logoEnd, 0.5);
  char script[1024];
  // For a logo of 2 s, logoEnd is 2.3 and the dumps come at 2.1, 3.05 and 4.55 s. The first is 0.2
  // s before the logo ends, the second 0.75 s after it, past the 0.5 s the advice needs. The trip
  // to the background falls while the advice is showing and must not keep the launch from moving
  // on.
  std::snprintf(script, sizeof script,
                "wait %.3f\nscreenshot %s\ndump %s\n"
                "wait 0.95\nscreenshot %s\ndump %s\n"
                "background\nforeground\n"
                "wait 1.5\ndump %s\nquit\n",
                logoEnd - 0.2, out("run-logo-cn.png").c_str(), (dir_ / "logo.json").c_str(),
                out("run-advice-cn.png").c_str(), (dir_ / "advice.json").c_str(),
                (dir_ / "after.json").c_str());
  ASSERT_EQ(run("zh-CN", script), floe::AppLoop::kExitOk);

  const auto logo = contents(dir_ / "logo.json");
  EXPECT_TRUE(logo.count("name:ArmLogo"));
  EXPECT_FALSE(logo.count("resource:QB_LaoHuJi/lineTxt_en.png"));
  EXPECT_FALSE(logo.count("name:Advice"));
  const auto advice = contents(dir_ / "advice.json");
  EXPECT_TRUE(advice.count("name:Advice"));
  EXPECT_TRUE(advice.count("resource:LaunchResource/Advice.png"));
  EXPECT_TRUE(advice.count("resource:LaunchResource/Version.png"));
  EXPECT_FALSE(advice.count("name:Logo")) << "the logo has faded out and gone";
  EXPECT_TRUE(contents(dir_ / "after.json").count("name:NextScene"));
}

TEST_F(AppDelegateHeadlessTest, EnglishLaunchGoesFromTheLogoStraightOn) {
  const double logoEnd = 0.3 + logoSeconds();
  ASSERT_GT(logoEnd, 0.5);
  char script[1024];
  // For a logo of 2 s the dumps come at 2.1, 2.55 and 3.55 s. The middle one is 0.25 s after the
  // logo's end, inside the half second in which a Chinese launch brings in the advice, so its
  // absence there shows that the step is skipped.
  std::snprintf(script, sizeof script,
                "wait %.3f\nscreenshot %s\ndump %s\n"
                "wait 0.45\ndump %s\n"
                "wait 1\ndump %s\nquit\n",
                logoEnd - 0.2, out("run-logo-en.png").c_str(), out("logo-en.json").c_str(),
                (dir_ / "end.json").c_str(), (dir_ / "after.json").c_str());
  ASSERT_EQ(run("en", script), floe::AppLoop::kExitOk);

  const auto logo = contents(out("logo-en.json"));
  EXPECT_TRUE(logo.count("name:ArmLogo"));
  EXPECT_TRUE(logo.count("resource:QB_LaoHuJi/lineTxt_en.png"))
      << "the English caption replaces the Chinese one";
  EXPECT_FALSE(contents(dir_ / "end.json").count("name:Advice"));
  EXPECT_TRUE(contents(dir_ / "after.json").count("name:NextScene"));
}

}  // namespace
