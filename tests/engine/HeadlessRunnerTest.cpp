// The application loop: options and script parsing, headless runs of the demo (pictures,
// dumps, repeatability), input reaching listeners at design coordinates, background and
// foreground, and the window loop's mouse and window events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoApp.h"
#include "floe/app/AppLoop.h"
#include "floe/app/Application.h"
#include "floe/app/HeadlessScript.h"
#include "floe/events/EventListenerKeyboard.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/core/Scheduler.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/SdlRenderer.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/ui/TextInput.h"
#include "support/LogCapture.h"
#include "support/ScopedTempDir.h"

using namespace floe;
using Kind = ScriptCommand::Kind;

namespace {

// A missing file gives an empty string, which is why callers check for emptiness before they
// compare two files.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
  // Folders are not created here, so the parent must exist. The temporary stream closes at the end
  // of the statement, before a run opens the script.
  std::ofstream(path, std::ios::binary) << text;
}

// --- Parsing --------------------------------------------------------------------------------

struct GoodLine {
  const char* line;
  Kind kind;
  double seconds;
  // A tap fills from alone and leaves to at zero; a drag fills both.
  Vec2 from, to;
  const char* text;
};

TEST(HeadlessScriptTest, ParsesEachCommand) {
  // A trailing comment is dropped after "wait", but "type" keeps its hash, since the rest of the
  // line is text. One space separates the word from that text: of the two spaces in "type  two",
  // the second belongs to the result. A carriage return at the end of a line is ignored.
  const GoodLine cases[] = {
      {"wait 1.5", Kind::Wait, 1.5, {}, {}, ""},
      {"  wait 0   # settle", Kind::Wait, 0.0, {}, {}, ""},
      {"tap 320 -4.5", Kind::Tap, 0.0, {320.f, -4.5f}, {}, ""},
      {"drag 10 20 30 40 0.25\r", Kind::Drag, 0.25, {10.f, 20.f}, {30.f, 40.f}, ""},
      {"type  two spaces # and a hash", Kind::Type, 0.0, {}, {}, " two spaces # and a hash"},
      {"type 冰块QB币", Kind::Type, 0.0, {}, {}, "冰块QB币"},
      {"screenshot out/frame.png", Kind::Screenshot, 0.0, {}, {}, "out/frame.png"},
      {"dump scene.json", Kind::Dump, 0.0, {}, {}, "scene.json"},
      {"background", Kind::Background, 0.0, {}, {}, ""},
      {"foreground", Kind::Foreground, 0.0, {}, {}, ""},
      {"quit", Kind::Quit, 0.0, {}, {}, ""},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptCommand cmd;
    bool isCommand = false;
    std::string error;
    ASSERT_TRUE(HeadlessScript::parseLine(c.line, 7, cmd, isCommand, error)) << error;
    ASSERT_TRUE(isCommand);
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.line, 7);
    EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds);
    EXPECT_EQ(cmd.from, c.from);
    EXPECT_EQ(cmd.to, c.to);
    EXPECT_EQ(cmd.text, c.text);
  }
  ScriptCommand key;
  bool isCommand = false;
  std::string error;
  ASSERT_TRUE(HeadlessScript::parseLine("key backspace", 1, key, isCommand, error));
  EXPECT_EQ(key.key, ScriptCommand::KeyName::Backspace);
  ASSERT_TRUE(HeadlessScript::parseLine("key return", 1, key, isCommand, error));
  EXPECT_EQ(key.key, ScriptCommand::KeyName::Return);
  ASSERT_TRUE(HeadlessScript::parseLine("key back", 1, key, isCommand, error));
  EXPECT_EQ(key.key, ScriptCommand::KeyName::Back);
  // Blank and comment lines succeed without yielding a command. isCommand is still true from the
  // key line above, so parseLine has to clear it.
  for (const char* skipped : {"", "   \t", "# a comment", "   # indented comment"}) {
    ASSERT_TRUE(HeadlessScript::parseLine(skipped, 1, key, isCommand, error)) << skipped;
    EXPECT_FALSE(isCommand) << skipped;
  }
}

TEST(HeadlessScriptTest, RefusesBadLinesWithTheReason) {
  // The second string needs to be just a part of the error. "nan" and "inf" are refused although
  // common number parsers accept them, and numbers must use up their whole word, so "1s" fails
  // too. Command words are case-sensitive.
  const std::pair<const char*, const char*> cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"Wait 1", "unknown command 'Wait'"},
      {"wait", "wants SECONDS"},
      {"wait soon", "'soon' is not a number"},
      {"wait 1s", "'1s' is not a number"},
      {"wait nan", "is not a number"},
      {"wait -1", "outside 0"},
      {"wait 1e9", "outside 0"},
      {"tap 1", "wants X Y"},
      {"tap 1 2 3", "wants X Y"},
      {"tap 1 inf", "is not a number"},
      {"drag 1 2 3 4", "wants X1 Y1 X2 Y2 SECONDS"},
      {"drag 1 2 3 4 -0.5", "outside 0"},
      {"type", "wants the text"},
      {"type ", "wants the text"},
      {"type \xC3\x28", "not valid UTF-8"},
      {"type \xED\xA0\x80", "not valid UTF-8"},  // a UTF-16 surrogate
      {"key escape", "unknown key 'escape'"},
      {"key", "return, backspace or back"},
      {"screenshot", "wants FILE"},
      {"dump a b", "wants FILE"},
      {"quit now", "nothing after it"},
  };
  for (const auto& [line, reason] : cases) {
    SCOPED_TRACE(line);
    ScriptCommand cmd;
    bool isCommand = true;
    std::string error;
    EXPECT_FALSE(HeadlessScript::parseLine(line, 1, cmd, isCommand, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

TEST(HeadlessScriptTest, WholeScriptErrorNamesTheLine) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(HeadlessScript::parse("# demo\nwait 1\n\ntap 1 2\r\nquit\n", commands, error));
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[1].kind, Kind::Tap);
  EXPECT_EQ(commands[1].line, 4);

  EXPECT_FALSE(HeadlessScript::parse("wait 1\n# fine\ntap 1 2\nwait x\n", commands, error));
  EXPECT_EQ(error, "line 4: 'x' is not a number");
  // The failing script has two good commands before its bad line, so a size of 3 means that the
  // earlier result was neither cleared nor partly replaced.
  EXPECT_EQ(commands.size(), 3u) << "a failed parse leaves the output alone";
}

TEST(RunOptionsTest, ParsesOptionsAndRefusesBadValues) {
  RunOptions o;
  std::string error;
  ASSERT_TRUE(parseRunOptions({"--script", "s.txt", "--seed", "4294967295", "--language",
                               "zh-Hans", "--data", "d", "--assets", "a", "--size", "320x568",
                               "--real-time"},
                              o, error))
      << error;
  EXPECT_TRUE(o.headless) << "a script means a headless run";
  EXPECT_TRUE(o.realTime);
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_TRUE(o.hasSeed);
  // 4294967295 is the largest unsigned 32-bit value; one more is refused in the list below instead
  // of wrapping round to 0.
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.language, "zh-Hans");
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.assetsDir, "a");
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 568);

  // "0x10" reads as a width of 0 and a height of 10, not as a hexadecimal number, and "12abc"
  // shows that the value must be a number to its end.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--seed"}, "needs a value"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--seed", "12abc"}, "--seed"},
      {{"--size", "640"}, "--size"},
      {{"--size", "0x10"}, "--size"},
      {{"--size", "20000x10"}, "--size"},
      {{"--language", "en us"}, "--language"},
      {{"--script", ""}, "--script"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"extra"}, "unknown option 'extra'"},
  };
  for (const auto& [args, reason] : bad) {
    SCOPED_TRACE(args[0]);
    RunOptions untouched;
    // Set beforehand so that a parser which resets or overwrites its output before it fails is
    // noticed.
    untouched.language = "kept";
    EXPECT_FALSE(parseRunOptions(args, untouched, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_EQ(untouched.language, "kept");
  }
}

// --- Headless runs --------------------------------------------------------------------------

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    // The Director is a process-wide singleton, so scenes and listeners from an earlier test must
    // be gone before a run starts, and this test's must go in TearDown.
    Director::getInstance()->reset();
  }
  void TearDown() override {
    Director::getInstance()->reset();
    // The runs are given a data folder inside dir, which belongs to this test; the empty path
    // takes FileUtils back to its default for the next one.
    FileUtils::getInstance()->setWritablePath("");
  }
  // Runs the registered application headless with `script`; extra options after it.
  int run(const std::string& script, std::vector<std::string> extra = {}) {
    const std::string scriptPath = dir / "script.txt";
    // Overwritten on each call, so several runs in one test share a script path and a data folder
    // but not a script.
    writeFile(scriptPath, script);
    std::vector<std::string> args = {"--script", scriptPath, "--data", dir / "data"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The application launched is the one registered at this moment, so a test keeps a DemoApp or
    // ProbeApp alive around the call. Without one the run ends in kExitFailure.
    return runApplication(args);
  }
  floe_test::ScopedTempDir dir;
};

TEST_F(HeadlessRunTest, DemoRunWritesTheSamePictureAndDumpEveryTime) {
  floe_demo::DemoApp app;
  const std::string script =
      "wait 0.5\n"
      "tap 320 700\n"
      "drag 100 300 540 900 0.3\n"
      "tap 320 110\n"  // the pause button
      "wait 0.2\n"
      "screenshot " + (dir / "a/frame.png") + "\n"
      "dump " + (dir / "a/scene.json") + "\n";
  auto scriptInto = [&](const std::string& folder) {
    std::string s = script;
    // Rewrites the output folders one by one until no "/a/" is left. The new folder must therefore
    // not be "a" itself, or the loop would find its own replacement for ever.
    for (size_t at; (at = s.find("/a/")) != std::string::npos;)
      s.replace(at, 3, "/" + folder + "/");
    return s;
  };
  ASSERT_EQ(run(script, {"--seed", "11"}), AppLoop::kExitOk);
  // The same app object and process run again without a reset in between, so equal output also
  // means that the first run left nothing behind that changes the second.
  ASSERT_EQ(run(scriptInto("b"), {"--seed", "11"}), AppLoop::kExitOk);

  const std::string png = readFile(dir / "a/frame.png");
  const std::string json = readFile(dir / "a/scene.json");
  // readFile gives an empty string for a missing file, and two missing files would compare equal
  // below.
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(json.empty());
  EXPECT_EQ(png, readFile(dir / "b/frame.png"));
  EXPECT_EQ(json, readFile(dir / "b/scene.json"));
  EXPECT_NE(json.find("\"taps: 2\""), std::string::npos)
      << "a tap and a drag make two taps; the button's tap is the menu's";
  EXPECT_NE(json.find("\"spark\""), std::string::npos);
  EXPECT_NE(json.find("\"resume\""), std::string::npos) << "the button was pressed";

  // The picture is the frame: 640 × 1136 with the demo's background in the corner.
  Image* image = Image::create();
  ASSERT_TRUE(image->initWithImageFile(dir / "a/frame.png"));
  EXPECT_EQ(image->getWidth(), 640);
  EXPECT_EQ(image->getHeight(), 1136);
  const uint8_t* px = image->getData();
  EXPECT_EQ(px[0], 24);
  EXPECT_EQ(px[1], 38);
  EXPECT_EQ(px[2], 64);

  // Drawing every frame, not only the screenshot's, changes nothing in the picture.
  ASSERT_EQ(run(scriptInto("d"), {"--seed", "11", "--draw-frames"}), AppLoop::kExitOk);
  EXPECT_EQ(png, readFile(dir / "d/frame.png"));
  // Another seed gives other sparks.
  ASSERT_EQ(run(scriptInto("c"), {"--seed", "12"}), AppLoop::kExitOk);
  EXPECT_NE(json, readFile(dir / "c/scene.json"));
}

// A text field that records what it is sent.
class RecordingField : public TextInputClient {
 public:
  void insertText(const std::string& t) override { log.push_back("insert:" + t); }
  void deleteBackward() override { log.push_back("delete"); }
  void returnKey() override { log.push_back("return"); }
  void setComposition(const std::string& t) override { log.push_back("compose:" + t); }
  void inputFocusLost() override { log.push_back("lost"); }
  Rect getInputRect() const override { return Rect(100, 500, 200, 60); }
  // All calls go into one list, so tests can check the order between text, keys and loss of focus
  // as well as the calls themselves.
  std::vector<std::string> log;
};

// Records what the platform and the input deliver.
class ProbeApp : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    launched = true;
    Director* d = Director::getInstance();
    // Touch positions are recorded in this 640 × 1136 space, whatever the size of the window or
    // target.
    d->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
    Scene* scene = Scene::create();
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event*) {
      record("began", t->getLocation());
      // Claims the touch, as the tests expect its moves and its end to follow.
      return true;
    };
    listener->onTouchMoved = [this](Touch* t, Event*) { record("moved", t->getLocation()); };
    listener->onTouchEnded = [this](Touch* t, Event*) { record("ended", t->getLocation()); };
    listener->onTouchCancelled = [this](Touch* t, Event*) {
      record("cancelled", t->getLocation());
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    d->runWithScene(scene);
    // Taken after the scene is running and before onLaunch, so hooks and events count frames from
    // launch even if the Director has already counted some.
    startFrame = d->getTotalFrames();
    if (onLaunch) onLaunch();
    // A test sets this to false to play an application that fails to launch.
    return launchResult;
  }
  void applicationDidEnterBackground() override {
    events.push_back("background@" + std::to_string(frames()));
  }
  void applicationWillEnterForeground() override {
    events.push_back("foreground@" + std::to_string(frames()));
  }
  void record(const std::string& what, const Vec2& p) {
    std::ostringstream s;
    // Gives strings such as "began 100 200 @0". Whole coordinates print without decimals, so tests
    // can compare exact text.
    s << what << " " << p.x << " " << p.y << " @" << frames();
    events.push_back(s.str());
  }
  uint64_t frames() const { return Director::getInstance()->getTotalFrames() - startFrame; }

  bool launched = false;
  bool launchResult = true;
  uint64_t startFrame = 0;
  std::function<void()> onLaunch;
  std::vector<std::string> events;
};

TEST_F(HeadlessRunTest, TapsAndDragsArriveAtDesignCoordinatesFrameByFrame) {
  ProbeApp app;
  // A target of another size: the script still speaks design units.
  ASSERT_EQ(run("tap 100 200\n"
                "drag 0 0 60 120 0.05\n"
                "quit\n"
                "tap 5 5\n",
                {"--size", "320x568"}),
            AppLoop::kExitOk);
  // At 60 frames a second the drag's 0.05 s is three frames, so 60 by 120 is split into steps of
  // 20 by 40. The drag begins in frame 1, where the tap ended, and its last move and its end share
  // frame 4.
  const std::vector<std::string> expected = {
      "began 100 200 @0", "ended 100 200 @1",                  // up one frame after down
      "began 0 0 @1",     "moved 20 40 @2",  "moved 40 80 @3",  // a move every frame
      "moved 60 120 @4",  "ended 60 120 @4",
  };
  EXPECT_EQ(app.events, expected) << "nothing runs after quit";
  EXPECT_TRUE(app.getRunOptions().headless);
  // A touch still open here would mean that a command's press was not matched by a release.
  EXPECT_EQ(Director::getInstance()->getEventDispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(HeadlessRunTest, TheTargetTakesTheApplicationsDesignSizeUnlessTheRunNamesOne) {
  struct Case {
    int designW, designH;  // 0: the application states none
    std::vector<std::string> extra;
    int targetW, targetH;
  } cases[] = {
      {320, 480, {}, 320, 480},
      {0, 0, {}, Application::kDefaultDesignWidth, Application::kDefaultDesignHeight},
      {320, 480, {"--size", "200x300"}, 200, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.designW);
    ProbeApp app;
    // Must come before the run, because the target is sized from it. With 0 the call is left out
    // and the application's defaults apply.
    if (c.designW > 0) app.setDesignSize(c.designW, c.designH);
    int w = 0, h = 0;
    // The frame is the off-screen target's size.
    app.onLaunch = [&] {
      // Read inside the launch callback, which means that the target already has its final size
      // when the application starts to lay out its scene.
      w = int(Director::getInstance()->getFrameSize().width);
      h = int(Director::getInstance()->getFrameSize().height);
    };
    ASSERT_EQ(run("quit\n", c.extra), AppLoop::kExitOk);
    EXPECT_EQ(w, c.targetW);
    EXPECT_EQ(h, c.targetH);
  }
}

TEST_F(HeadlessRunTest, TypedTextAndKeysReachTheFocusedField) {
  ProbeApp app;
  RecordingField field;
  app.onLaunch = [&] { TextInput::getInstance()->attach(&field); };
  ASSERT_EQ(run("type héllo wörld\nkey backspace\nkey return\n"), AppLoop::kExitOk);
  // The whole text arrives in one insertText call, not letter by letter.
  const std::vector<std::string> expected = {"insert:héllo wörld", "delete", "return", "lost"};
  EXPECT_EQ(field.log, expected) << "the run's end takes the focus away";
  // The TextInput singleton holds the address of a local field, so it must have let go of it
  // before this function returns.
  EXPECT_FALSE(TextInput::getInstance()->isActive());
}

TEST_F(HeadlessRunTest, BackKeyEndsAnEditFirstThenReachesTheScene) {
  ProbeApp app;
  RecordingField field;
  int backs = 0;
  app.onLaunch = [&] {
    TextInput::getInstance()->attach(&field);
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&backs](EventKeyboard::KeyCode key, Event*) {
      if (key == EventKeyboard::KeyCode::BACK) ++backs;
    };
    // A fixed-priority listener belongs to no scene, and this one refers to the local backs, so it
    // is taken out by hand at the end of the test.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
  };
  ASSERT_EQ(run("type ab\nkey back\nkey back\n"), AppLoop::kExitOk);
  // As a phone's back closes the keyboard before it goes back: the text stays.
  const std::vector<std::string> expected = {"insert:ab", "lost"};
  EXPECT_EQ(field.log, expected);
  // Two presses give one count: the first is used up by ending the edit and the second reaches the
  // listener.
  EXPECT_EQ(backs, 1);
  Director::getInstance()->getEventDispatcher()->removeEventListenersForType(
      EventListener::Type::KEYBOARD);
}

TEST_F(HeadlessRunTest, BackgroundStopsFramesUntilForeground) {
  ProbeApp app;
  ASSERT_EQ(run("wait 0.5\nbackground\nbackground\nwait 1\nforeground\nforeground\nwait 0.5\n",
                {"--language", "fr"}),
            AppLoop::kExitOk);
  // One callback each, however often the platform repeats itself; no frame while away.
  const std::vector<std::string> expected = {"background@30", "foreground@30"};
  EXPECT_EQ(app.events, expected);
  EXPECT_EQ(app.getRunOptions().language, "fr");
}

TEST_F(HeadlessRunTest, RealTimePacesTheScriptToTheWallClockFrameForFrame) {
  using Clock = std::chrono::steady_clock;
  const std::string script = "wait 0.2\ntap 10 10\ndrag 0 0 60 120 0.05\nwait 0.1\n";
  std::vector<std::string> fast, paced;
  {
    // The block destroys the first ProbeApp before the second is created, so one application is
    // registered at a time.
    ProbeApp app;
    ASSERT_EQ(run(script), AppLoop::kExitOk);
    fast = app.events;
  }
  ProbeApp app;
  const Clock::time_point start = Clock::now();
  ASSERT_EQ(run(script, {"--real-time"}), AppLoop::kExitOk);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // 0.2 + one frame + 0.05 + 0.1 of script time, less a frame of rounding.
  EXPECT_GE(seconds, 0.35);
  EXPECT_EQ(app.events, fast) << "the same frames, only later";
}

// A host times its answers on the virtual clock: it hears each frame's moment before the frame
// (also while the app is away), so work it queues for the main thread runs in that frame.
TEST_F(HeadlessRunTest, TheVirtualClockListenerHearsEachFrameMomentBeforeItsFrame) {
  Director::getInstance()->advance(1.0);  // an earlier run's time does not count
  struct Heard {
    long millis;
    uint64_t frames;
  };
  std::vector<Heard> heard;
  {
    uint64_t answeredInFrame = 0;
    ProbeApp app;
    // The listener is static state that refers to locals of this block. It is replaced right after
    // the block, before another run can call it.
    AppLoop::setVirtualClockListener([&](double seconds) {
      heard.push_back({std::lround(seconds * 1000), app.frames()});
      // On the third moment two frames are done. The function queued here should run inside the
      // third frame, while the counter still says 2.
      if (heard.size() == 3) {
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [&] { answeredInFrame = app.frames(); });
      }
    });
    ASSERT_EQ(run("wait 0.1\nbackground\nwait 0.05\nforeground\nwait 0.05\n"), AppLoop::kExitOk);
    // 0.1 s gives 6 moments and each 0.05 s gives 3, so 6 + 3 + 3 = 12. This has to be an ASSERT
    // because the checks below index up to element 11.
    ASSERT_EQ(heard.size(), 12u) << "one moment per frame of script time, away or not";
    for (size_t i = 0; i < heard.size(); ++i)
      EXPECT_EQ(heard[i].millis, std::lround(double(i + 1) * 1000.0 / 60)) << i;
    EXPECT_EQ(heard[2].frames, 2u) << "heard before its frame";
    EXPECT_EQ(answeredInFrame, 2u) << "the work queued then runs in that frame";
    // Moments 6 to 8 fall in the background wait: the clock goes on while the frame count stands
    // still.
    EXPECT_EQ(heard[8].frames, heard[6].frames) << "no frame while away";
  }
  int calls = 0;
  AppLoop::setVirtualClockListener([&](double) { ++calls; });
  {
    ProbeApp app;
    ASSERT_EQ(run("wait 0.05\n", {"--real-time"}), AppLoop::kExitOk);
  }
  // Cleared because the listener refers to the local calls.
  AppLoop::setVirtualClockListener(nullptr);
  EXPECT_EQ(calls, 0) << "a real-time run keeps the wall clock";
}

TEST_F(HeadlessRunTest, BadScriptStopsBeforeLaunchAndNamesTheLine) {
  ProbeApp app;
  floe_test::LogCapture logs;
  EXPECT_EQ(run("wait 1\ntap 1 2\nwiggle\n"), AppLoop::kExitUsage);
  // The first two lines are good, yet nothing was launched: the script is parsed to its end before
  // the application starts.
  EXPECT_FALSE(app.launched);
  EXPECT_TRUE(logs.contains("line 3: unknown command 'wiggle'"));

  // Calls runApplication directly, since run() would write the script file first.
  EXPECT_EQ(runApplication(std::vector<std::string>{"--script", dir / "missing.txt"}),
            AppLoop::kExitUsage);
  EXPECT_TRUE(logs.contains("cannot read the script"));
  EXPECT_FALSE(app.launched);
}

TEST_F(HeadlessRunTest, FailuresEndTheRunWithAFailureStatus) {
  floe_test::LogCapture logs;
  // A file where a folder should be: the screenshot cannot be written.
  writeFile(dir / "blocker", "x");
  {
    ProbeApp app;
    EXPECT_EQ(run("wait 0.1\nscreenshot " + (dir / "blocker/frame.png") + "\ntap 1 1\n"),
              AppLoop::kExitFailure);
    EXPECT_TRUE(logs.contains("line 2: cannot write"));
    EXPECT_TRUE(app.events.empty()) << "the run stops at the failed command";
  }
  {
    ProbeApp app;
    app.launchResult = false;
    EXPECT_EQ(run("wait 1\n"), AppLoop::kExitFailure);
  }
  // Both ProbeApps went out of scope with their blocks, so registration lasts no longer than the
  // object.
  EXPECT_EQ(run("wait 1\n"), AppLoop::kExitFailure) << "no application registered";
  EXPECT_TRUE(logs.contains("no Application is registered"));
}

// --- The window loop (SDL's offscreen video driver) ---------------------------------------------

void pushMouse(Uint32 type, int x, int y) {
  // Zeroed so that fields not set here have a known value. SDL_PushEvent copies the event into the
  // queue, so a local is enough.
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    // Set on each motion, so this mask does not tell a hover from a drag; whether a button-down is
    // still open decides that.
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
  SDL_Event e{};
  // Just the press is sent, with no matching key-up.
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

void pushText(Uint32 type, const char* utf8) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_TEXTINPUT) {
    // The two event types keep their text in different members of the union. SDL_strlcpy cuts the
    // text to the array's size and always ends it with a zero.
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  } else {
    SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
  }
  SDL_PushEvent(&e);
}

void pushWindow(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

TEST(WindowLoopTest, MouseTextAndWindowEventsReachTheApplication) {
  // This test has no fixture, so it clears what earlier tests left in the Director itself.
  Director::getInstance()->reset();
  ProbeApp app;
  int exitCalls = 0;
  // Counts the request and then calls quit, on which the test relies to get back from
  // runApplication.
  AppLoop::setExitHandler([&] {
    ++exitCalls;
    AppLoop::quit();
  });
  int frame = 0;
  RecordingField field;
  bool inputOnWhileFocused = false;
  Size resized, visible;
  app.onLaunch = [&] {
    TextInput::getInstance()->attach(&field);
    // Events go in after frames, as a user's would; the loop reads them before the next one.
    Director::getInstance()->setAfterFrameHook([&] {
      // Case N runs after frame N, so each step's events have been handled by the time the next
      // step looks at the result.
      switch (++frame) {
        case 1:
          pushMouse(SDL_MOUSEBUTTONDOWN, 80, 142);
          break;
        case 2:
          pushMouse(SDL_MOUSEMOTION, 160, 284);
          break;
        case 3:
          // The release is queued ahead of the motion, so the touch is already over when the move
          // arrives.
          pushMouse(SDL_MOUSEBUTTONUP, 240, 426);
          pushMouse(SDL_MOUSEMOTION, 10, 10);  // no button: not a touch
          break;
        case 4:
          inputOnWhileFocused = SDL_IsTextInputActive();
          // The first backspace falls between the composition and its committed text and must not
          // reach the field. The second comes after the commit and gives the one "delete" in the
          // log.
          pushText(SDL_TEXTEDITING, "ni");
          pushKey(SDLK_BACKSPACE);  // the input method's while it composes
          pushText(SDL_TEXTINPUT, "你");
          pushKey(SDLK_BACKSPACE);
          pushKey(SDLK_RETURN);
          break;
        case 5:
          // Both go in together because this hook runs only after a frame: a loop that draws none
          // in the background would not get to a later case that restores the window.
          pushWindow(SDL_WINDOWEVENT_MINIMIZED);
          pushWindow(SDL_WINDOWEVENT_RESTORED);
          break;
        case 6: {
          Renderer* r = Director::getInstance()->getRenderer();
          SDL_Window* window = nullptr;
          // Which renderer is in use decides who owns the window; the cast that does not match
          // gives null and is skipped.
          if (auto* gpu = dynamic_cast<SdlRenderer*>(r)) window = gpu->getWindow();
          if (auto* own = dynamic_cast<SoftwareRenderer*>(r)) window = own->getWindow();
          if (window) SDL_SetWindowSize(window, 400, 568);
          break;
        }
        case 7:
          // Read one frame after the resize was asked for, so the loop has had the chance to react
          // to it.
          resized = Director::getInstance()->getFrameSize();
          visible = Director::getInstance()->getVisibleSize();
          // The picture stands at x 40 to 360 of the 400-wide window: a press on the bar
          // touches nothing, one on the picture maps through it.
          pushMouse(SDL_MOUSEBUTTONDOWN, 20, 284);
          pushMouse(SDL_MOUSEBUTTONUP, 20, 284);
          break;
        case 8:
          pushMouse(SDL_MOUSEBUTTONDOWN, 200, 284);
          break;
        case 9:
          pushMouse(SDL_MOUSEBUTTONUP, 200, 284);
          break;
        case 10: {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
          break;
        }
        default:
          break;
      }
    });
  };
  // A 320 × 568 window shows the 640 × 1136 design at half scale.
  const int status =
      runApplication(std::vector<std::string>{"--size", "320x568", "--software", "--no-vsync"});
  // Cleared before the skip below can return, since the handler refers to the local exitCalls.
  AppLoop::setExitHandler(nullptr);
  if (!app.launched) GTEST_SKIP() << "no window with this video driver";
  EXPECT_EQ(status, AppLoop::kExitOk);
  EXPECT_EQ(exitCalls, 1);
  EXPECT_FALSE(app.getRunOptions().headless);
  // Seven events also means that the stray motion and the press on the bar recorded nothing.
  ASSERT_EQ(app.events.size(), 7u);
  // The window's y runs down and the design's runs up: 80 × 2 = 160 and (568 − 142) × 2 = 852. The
  // text is cut at '@' so that frame numbers are not compared.
  EXPECT_EQ(app.events[0].substr(0, app.events[0].find('@')), "began 160 852 ");
  EXPECT_EQ(app.events[1].substr(0, app.events[1].find('@')), "moved 320 568 ");
  EXPECT_EQ(app.events[2].substr(0, app.events[2].find('@')), "ended 480 284 ");
  EXPECT_EQ(app.events[3].substr(0, app.events[3].find('@')), "background");
  EXPECT_EQ(app.events[4].substr(0, app.events[4].find('@')), "foreground");
  EXPECT_TRUE(Director::getInstance()->isAnimating());
  EXPECT_TRUE(inputOnWhileFocused);
  // A wider window shows the same picture, whole and centred, with bars beside it.
  EXPECT_EQ(resized, Size(320, 568));
  // The height is still 568, so the scale stays at one half and the extra 80 units of width become
  // two bars of 40.
  EXPECT_EQ(visible, Size(640, 1136));
  // The left bar is taken off before scaling: (200 − 40) × 2 = 320, and (568 − 284) × 2 = 568.
  EXPECT_EQ(app.events[5].substr(0, app.events[5].find('@')), "began 320 568 ");
  EXPECT_EQ(app.events[6].substr(0, app.events[6].find('@')), "ended 320 568 ");
  const std::vector<std::string> typed = {"compose:ni", "insert:你", "delete", "return", "lost"};
  EXPECT_EQ(field.log, typed);
}

}  // namespace
