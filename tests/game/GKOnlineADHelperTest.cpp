// The online ad configuration: choosing by weight, the on/off switch, the batch list, which
// pictures are fetched, downloads from a server on 127.0.0.1, and configuration texts that are
// broken in every way we could think of.
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/GKOnlineADHelper.h"
#include "bridge/GKImageHelper.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/platform/FileUtils.h"
#include "floe/platform/UserDefault.h"
#include "logger.h"
#include "shell/GKGameHelper.h"
#include "store/GKUserData.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedTempDir.h"
#include "support/TestLabels.h"
#include "support/WorkerFrames.h"
#include "support/fakehost/FakeHost.h"

namespace {

using floe_test::httpAnswer;
using floe_test::framesFor;
using floe_test::framesUntil;
using floe_test::LocalHttpServer;

using Params = std::map<std::string, std::string>;

// The explicit length 8 takes the PNG signature byte for byte. After it comes only filler, 4008
// bytes in all, so the data passes a check of the file type but does not decode as a picture.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(4000, '\x05');

// Binary mode keeps the line ends inside the PNG signature unchanged on every platform. A file
// that is missing reads as an empty string, which never equals kPng.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

OnlineADInfo adWithId(int id) {
  OnlineADInfo info;
  info.id = id;
  return info;
}

// --- The weighted choice ----------------------------------------------------------------------

TEST(GKOnlineADChoiceTest, TheDrawFallsOnTheEntryWhoseShareHoldsIt) {
  // The draw c is a fraction of the sum of the weights, u = c * sum, and an entry holds it only
  // while u lies strictly below the running total. For {2, 0, 2} and c = 0.5, u is 2: it passes
  // the first entry (2 is not below 2) and the zero entry, and lands on index 2. For {1, 3, 0} and
  // c = 1, u is 4 and no entry holds it, so the fallback is index 1 and not the weightless last
  // one.
  struct Case {
    std::vector<float> weights;
    float c;
    int chosen;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0.5f, -1},   // nothing to choose
      {{}, 0.f, -1},
      {{1, 3}, 0.25f, 1},      // u = 1.0 equals the first weight: it moves on
      {{1, 3}, 0.2f, 0},
      {{0, 5}, 0.f, 1},        // a zero weight is never chosen
      {{2, 0, 2}, 0.5f, 2},
      {{1, 3, 0}, 1.f, 1},     // a walk that runs past the end: the last weighted entry
  };
  for (const Case& c : cases) {
    std::vector<OnlineADInfo> ads;
    for (float w : c.weights) {
      // The size is read before the push, so ids run 0, 1, 2 and each id equals the entry's
      // position in the list.
      ads.push_back(adWithId(static_cast<int>(ads.size())));
      ads.back().weight = w;
    }
    EXPECT_EQ(GKOnlineADHelper::chooseByWeight(ads, c.c), c.chosen)
        << testing::PrintToString(c.weights) << " c=" << c.c;
  }
}

// --- Refreshing against the online parameters -------------------------------------------------

TEST_LABELS(GKOnlineADHelperTest, threading);

// Runs the real helper against a temporary directory, a fake host and a parameter file. A test
// writes its configuration with useParams, calls an update on the helper, then runs frames so that
// download answers can arrive. The outcome is read from the next ads, the stored addresses, the
// picture files, the server's hit counts and the captured log. The helper is a singleton and keeps
// its state between tests: SetUp clears the next in and out ads but not the batch ids, so a test
// must fill that list before it relies on it.
class GKOnlineADHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floe::Director::getInstance()->reset();
    fakehost::FakeHost::instance().reset();
    fakehost::FakeHost::instance().setWritablePath(dir_.path());
    GKGameHelper::GetInstance()->setWriteFilePath();
    // English is the starting language, so tests read the parameters ending in _EN unless they
    // switch.
    useLanguage("en");
    floe::FileUtils::getInstance()->setWritablePath(dir_.path());
    floe::UserDefault::setFilePathForTests(dir_ / "UserDefault.sqlite");
    // The sink holds this fixture's address and can be called while a test reads the log, so it
    // appends under the lock, and TearDown must remove it before the fixture is destroyed.
    floe::setLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back(line);
    });
    helper()->setNextInADInfo(OnlineADInfo());
    helper()->setNextOutADInfo(OnlineADInfo());
  }
  void TearDown() override {
    // This has to come first: a late answer may still log, write a picture or store its address,
    // and needs the sink, the paths and the preferences in place.
    framesFor(50);  // answers still under way land here, not in the next test
    floe::setLogSink(nullptr);
    logger_setOnlineConfigPath(nullptr);
    logger_enableOnlineConfig();
    floe::Director::getInstance()->reset();
    floe::UserDefault::setFilePathForTests("");
    floe::FileUtils::getInstance()->setWritablePath("");
  }

  static GKOnlineADHelper* helper() { return GKOnlineADHelper::getInstance(); }
  static GKUserData* store() { return GKUserData::GetInstance(); }
  // The order matters: the host's language is set first, then the game helper initialises its own
  // from it.
  static void useLanguage(const std::string& language) {
    fakehost::FakeHost::instance().setLanguage(language);
    GKGameHelper::GetInstance()->initLocalLanguage();
  }

  // Every value is served as the text given, as the analytics service serves strings.
  void useParams(const Params& params) {
    // The configuration texts are themselves JSON, often broken on purpose. Writing them as string
    // values escapes their quotes, so the parameter file stays valid and only the helper's own
    // parse meets the broken text.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& param : params) {
      writer.Key(param.first.c_str(), static_cast<rapidjson::SizeType>(param.first.size()));
      writer.String(param.second.c_str(), static_cast<rapidjson::SizeType>(param.second.size()));
    }
    writer.EndObject();
    const std::string path = dir_ / "params.json";
    // ASSERT_TRUE only compiles in a function returning void, so useParams must stay void.
    ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(buffer.GetString(), path));
    logger_setOnlineConfigPath(path.c_str());
    logger_enableOnlineConfig();
    // Cleared last, so that a test's log checks see only what is logged once the new parameters
    // are in place.
    clearLog();
  }
  // The addresses go in without escaping, so they must not contain quotes or backslashes.
  static std::string adInfo(const std::string& image, const std::string& jump = "http://jump/") {
    return R"({"ImageURL": ")" + image + R"(", "JumpURL": ")" + jump + R"("})";
  }

  // Hands out a copy, so callers can walk the lines while the sink goes on appending. The mutex is
  // not recursive: logged() and helperLines() take the lock only through this method and must not
  // hold it themselves.
  std::vector<std::string> log() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
  }
  void clearLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
  }
  bool logged(const std::string& text) {
    for (const std::string& line : log()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  int helperLines() {
    int n = 0;
    for (const std::string& line : log()) n += line.find("GKOnlineADHelper") != std::string::npos;
    return n;
  }
  // This key remembers the address of the picture fetched for an ad. The helper compares it with
  // the configured address to decide on a download, so tests both preset it and wait for it to
  // change.
  static std::string storedFor(int id) {
    return store()->getStringForKey("OnlineAD_" + std::to_string(id), "");
  }
  // The .gpj ending is part of the name on disk, while the ad's imageName is the same name without
  // directory and ending.
  std::string pictureOf(int id) { return dir_ / ("OnlineAD_Image_" + std::to_string(id) + ".gpj"); }

  floe_test::ScopedTempDir dir_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

TEST_F(GKOnlineADHelperTest, ZeroWeightsChooseNothingAndDownloadNothing) {
  LocalHttpServer server({{"/1", httpAnswer("200 OK", kPng)}});
  ASSERT_NE(server.port(), 0);
  // The third entry has no weight at all and must count like a zero weight.
  const std::string ads = R"({"ADs": [{"ID": 1, "Wt": 0}, {"ID": 2, "Wt": 0}, {"ID": 3}]})";
  useParams({{"InAD_EN", ads},
             {"OutAD_EN", ads},
             {"ADInfo_1", adInfo(server.url("/1"))},
             {"ADInfo_2", adInfo(server.url("/1"))},
             {"ADInfo_3", adInfo(server.url("/1"))}});
  helper()->updateADData();
  // That nothing is requested can only be shown by giving a request time to arrive. All three ads
  // share one address, so the total of hits covers them all.
  framesFor(300);
  EXPECT_EQ(helper()->getNextInADInfo().id, -1);
  EXPECT_EQ(helper()->getNextOutADInfo().id, -1);
  EXPECT_EQ(server.totalHits(), 0);
}

TEST_F(GKOnlineADHelperTest, TheSwitchStopsOnlyOnNoAndTheLanguagePicksTheConfiguration) {
  struct Case {
    const char* language;
    const char* enable;  // nullptr: the parameter is absent
    int inAD;            // the id chosen, -1 for none
  };
  const Case cases[] = {{"en", "", 2}, {"en", nullptr, 2}, {"en", "Yes", 2},
                        {"en", "No", -1}, {"zh-CN", "", 7}, {"zh-CN", "No", -1}};
  for (const Case& c : cases) {
    // The image addresses are empty, so these cases need no server. In the English list ad 1
    // weighs 0 and ad 2 weighs 4, so the random draw can only end on 2.
    useLanguage(c.language);
    Params params = {{"InAD_EN", R"({"ADs": [{"ID": 1, "Wt": 0}, {"ID": 2, "Wt": 4}]})"},
                     {"InAD_CN", R"({"ADs": [{"ID": 7, "Wt": 0.5}]})"},
                     {"ADInfo_2", adInfo("", "http://jump/2")},
                     {"ADInfo_7", adInfo("", "http://jump/7")}};
    // A null pointer leaves the parameter out of the file altogether, which differs from serving
    // it as an empty text.
    if (c.enable) params["InAD_Enable"] = c.enable;
    useParams(params);
    // Without this reset the ad chosen by the case before would still be there, and a "No" case
    // could not show -1.
    helper()->setNextInADInfo(OnlineADInfo());
    helper()->updateOnlineAD(GKOnlineADHelper::kInAD);
    const std::string label = std::string(c.language) + " / " + (c.enable ? c.enable : "absent");
    EXPECT_EQ(helper()->getNextInADInfo().id, c.inAD) << label;
    if (c.inAD >= 0) {
      EXPECT_EQ(helper()->getNextInADInfo().jumpURL, "http://jump/" + std::to_string(c.inAD));
      EXPECT_EQ(helper()->getNextInADInfo().imageName, "OnlineAD_Image_" + std::to_string(c.inAD));
    } else {
      EXPECT_EQ(helperLines(), 0) << label << ": switching off is silent";
    }
  }
}

TEST_F(GKOnlineADHelperTest, ABatchEntryWithoutReadableInfoStopsTheBatchWithItsIdKept) {
  LocalHttpServer server({{"/1", httpAnswer("200 OK", kPng)}, {"/3", httpAnswer("200 OK", kPng)}});
  ASSERT_NE(server.port(), 0);
  // Entry 1 is read and its download started. Entry 2 puts its id in the list before its info is
  // parsed, and the failed parse ends the loop, so the ids are {1, 2} and entry 3 is never
  // reached.
  useParams({{"BatchAD_EN", R"({"ADs": [{"ID": 1}, {"ID": 2}, {"ID": 3}]})"},
             {"ADInfo_1", adInfo(server.url("/1"))},
             {"ADInfo_2", R"({"ImageURL": )"},
             {"ADInfo_3", adInfo(server.url("/3"))}});
  helper()->updateOnlineAD(GKOnlineADHelper::kBatchAD);
  EXPECT_EQ(helper()->getBatchADIds(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(logged("GKOnlineADHelper::updateOnlineAD 广告信息Json解析错误"));
  // Entry 1 shows that downloads do work here; the extra frames then give a request for entry 3
  // its chance to turn up before the hits are counted.
  ASSERT_TRUE(framesUntil([&] { return storedFor(1) == server.url("/1"); }));
  framesFor(200);
  EXPECT_EQ(server.hits("/3"), 0) << "the entries after the broken one are left alone";
}

TEST_F(GKOnlineADHelperTest, AMissingAdListEmptiesTheBatchButABrokenTextKeepsIt) {
  useParams({{"BatchAD_EN", R"({"ADs": [{"ID": 5}, {"ID": 6}]})"},
             {"ADInfo_5", adInfo("")},
             {"ADInfo_6", adInfo("")}});
  helper()->updateOnlineAD(GKOnlineADHelper::kBatchAD);
  ASSERT_EQ(helper()->getBatchADIds(), (std::vector<int>{5, 6}));

  // The list is never closed, so the text fails to parse as a whole. The parse comes before the
  // old ids are cleared, which is why 5 and 6 survive.
  useParams({{"BatchAD_EN", R"({"ADs": [{"ID": 9})"}});
  helper()->updateOnlineAD(GKOnlineADHelper::kBatchAD);
  EXPECT_TRUE(logged("GKOnlineADHelper::updateOnlineAD 解析json错误"));
  EXPECT_EQ(helper()->getBatchADIds(), (std::vector<int>{5, 6}));

  for (const char* text : {R"({"Other": []})", R"({"ADs": {"ID": 9}})", "[1, 2]"}) {
    helper()->updateOnlineAD(GKOnlineADHelper::kBatchAD);  // refill
    useParams({{"BatchAD_EN", text}});
    helper()->updateOnlineAD(GKOnlineADHelper::kBatchAD);
    EXPECT_TRUE(logged("GKOnlineADHelper::updateOnlineAD 解析json错误")) << text;
    EXPECT_TRUE(helper()->getBatchADIds().empty()) << text;
  }
  // With the parameter absent the helper reports an empty parameter, a different message from the
  // parse error.
  useParams({});
  helper()->updateOnlineAD(GKOnlineADHelper::kBatchAD);
  EXPECT_TRUE(logged("GKOnlineADHelper::updateOnlineAD 获取在线参数为空"));
}

TEST_F(GKOnlineADHelperTest, AStoredPictureIsFetchedAgainOnlyWhenItsKindAllowsIt) {
  LocalHttpServer server({{"/new", httpAnswer("200 OK", kPng)}});
  ASSERT_NE(server.port(), 0);
  struct Case {
    int kind;
    const char* stored;  // the address stored for the ad before the refresh
    bool fetched;
  };
  // Kinds 1 and 2 fetch whenever the stored address differs from the configured one; kind 3
  // fetches only when nothing is stored, so a changed address does not replace its picture. "same"
  // stands for the server's address, which is known only once the server has its port.
  const Case cases[] = {{1, "", true},     {1, "same", false}, {1, "http://old/", true},
                        {2, "", true},     {2, "same", false}, {2, "http://old/", true},
                        {3, "", true},     {3, "same", false}, {3, "http://old/", false}};
  // The empty first element lets the kinds 1 to 3 serve directly as indexes.
  const char* base[] = {"", "InAD", "OutAD", "BatchAD"};
  int id = 10;
  for (const Case& c : cases) {
    // A new id for each case, 11 to 19, keeps addresses and pictures stored by earlier cases out
    // of the decision.
    ++id;
    const std::string url = server.url("/new");
    const std::string stored = std::string(c.stored) == "same" ? url : c.stored;
    store()->setStringForKey("OnlineAD_" + std::to_string(id), stored);
    useParams({{std::string(base[c.kind]) + "_EN",
                R"({"ADs": [{"ID": )" + std::to_string(id) + R"(, "Wt": 1}]})"},
               {"ADInfo_" + std::to_string(id), adInfo(url)}});
    // One server and one path serve all the cases, so hits add up and only the difference counts.
    const int before = server.hits("/new");
    helper()->updateOnlineAD(c.kind);
    const std::string label = "kind " + std::to_string(c.kind) + ", stored '" + c.stored + "'";
    if (c.fetched) {
      EXPECT_TRUE(framesUntil([&] { return storedFor(id) == url; })) << label;
      EXPECT_EQ(server.hits("/new"), before + 1) << label;
    } else {
      framesFor(150);
      EXPECT_EQ(server.hits("/new"), before) << label;
      EXPECT_EQ(storedFor(id), stored) << label;
    }
  }
}

TEST_F(GKOnlineADHelperTest, TheAddressIsStoredOnlyOnceThePictureIsOnDisk) {
  LocalHttpServer server({{"/in.png", httpAnswer("200 OK", kPng)}});
  ASSERT_NE(server.port(), 0);
  useParams({{"InAD_EN", R"({"ADs": [{"ID": 0, "Wt": 0}, {"ID": 41, "Wt": 2.5}]})"},
             {"ADInfo_41", adInfo(server.url("/in.png"), "http://jump/41")}});
  helper()->updateOnlineAD(GKOnlineADHelper::kInAD);
  const OnlineADInfo& next = helper()->getNextInADInfo();
  EXPECT_EQ(next.id, 41);
  EXPECT_EQ(next.imageURL, server.url("/in.png"));
  EXPECT_FLOAT_EQ(next.weight, 2.5f);
  // No frame has run since the update, so the answer cannot have been handled yet.
  EXPECT_EQ(storedFor(41), "") << "nothing is on disk yet";
  bool storedBeforeWritten = false;
  // The picture is read at the first moment the address is seen. Checking only after the wait
  // would miss an address stored ahead of the file, since the file could be completed in between.
  // The order matters because a stored address stops later downloads of the same picture.
  ASSERT_TRUE(framesUntil([&] {
    if (storedFor(41).empty()) return false;
    storedBeforeWritten = readFile(pictureOf(41)) != kPng;
    return true;
  }));
  EXPECT_FALSE(storedBeforeWritten);
  EXPECT_EQ(storedFor(41), server.url("/in.png"));
  EXPECT_EQ(GKImageHelper::GetImageFileType(pictureOf(41)), GKImageHelper::kPngOrJpeg);
  EXPECT_TRUE(logged("广告id:41已下载完成"));
}

TEST_F(GKOnlineADHelperTest, AFailedDownloadLeavesTheKeySoTheNextRefreshTriesAgain) {
  LocalHttpServer server({{"/empty", httpAnswer("200 OK", "")}});
  ASSERT_NE(server.port(), 0);
  // Two ways to fail: a path the server has no answer for, and a 200 answer with an empty body.
  for (const char* path : {"/missing", "/empty"}) {
    store()->setStringForKey("OnlineAD_8", "http://old/");
    useParams({{"OutAD_EN", R"({"ADs": [{"ID": 8, "Wt": 1}]})"},
               {"ADInfo_8", adInfo(server.url(path))}});
    // The old address stays stored and differs from the configured one, so the second update asks
    // again. Hits are counted per path, so attempt 2 waits for a total of 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      helper()->updateOnlineAD(GKOnlineADHelper::kOutAD);
      ASSERT_TRUE(framesUntil([&] { return server.hits(path) == attempt; })) << path;
      framesFor(150);
      EXPECT_EQ(storedFor(8), "http://old/") << path;
    }
    EXPECT_FALSE(GKImageHelper::IsImageFileExist(pictureOf(8))) << path;
    if (std::string(path) == "/missing") {
      EXPECT_TRUE(logged("OnlineAD 下载失败"));
    }
  }
}

TEST_F(GKOnlineADHelperTest, BrokenConfigurationsAreLoggedAndChangeNothing) {
  // A million brackets, properly closed, so the text is well-formed JSON and only its depth is the
  // trouble: a parser that recurses per level would run out of stack. The second text hides the
  // same depth inside the ad list.
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  const std::string deepObject = R"({"ADs": )" + std::string(1000000, '[') +
                                 std::string(1000000, ']') + "}";
  struct Case {
    const char* what;
    std::string list;    // "InAD_EN"
    std::string info;    // "ADInfo_1"
  };
  const std::string goodInfo = adInfo("", "http://jump/1");
  // The cases fail at different stages: the list's text, its entries, or the info of the ad that
  // was chosen. The numbers sit beyond their types: 99999999999 exceeds a 32-bit int, 1e300 fits a
  // double but not a float, and 1e999 not even a double.
  const Case cases[] = {
      {"truncated", R"({"ADs": [{"ID": 1, "Wt": 1})", goodInfo},
      {"not JSON", "weights: 1, 3", goodInfo},
      {"a bare number", "5", goodInfo},
      {"deep nesting", deep, goodInfo},
      {"deep nesting in the list", deepObject, goodInfo},
      {"entries of the wrong kind", R"({"ADs": [1, "x", null, [], {"ID": "1", "Wt": 1}]})",
       goodInfo},
      {"huge ids", R"({"ADs": [{"ID": 1e30, "Wt": 1}, {"ID": 99999999999, "Wt": 1}]})", goodInfo},
      {"negative id", R"({"ADs": [{"ID": -1, "Wt": 1}]})", goodInfo},
      {"weight as text", R"({"ADs": [{"ID": 1, "Wt": "3"}]})", goodInfo},
      {"weight beyond float", R"({"ADs": [{"ID": 1, "Wt": 1e300}]})", goodInfo},
      {"weight beyond double", R"({"ADs": [{"ID": 1, "Wt": 1e999}]})", goodInfo},
      {"negative weight", R"({"ADs": [{"ID": 1, "Wt": -3}]})", goodInfo},
      {"info missing", R"({"ADs": [{"ID": 1, "Wt": 1}]})", ""},
      {"info truncated", R"({"ADs": [{"ID": 1, "Wt": 1}]})", R"({"ImageURL": "http://x/)"},
      {"info not an object", R"({"ADs": [{"ID": 1, "Wt": 1}]})", R"(["http://x/"])"},
      {"info deeply nested", R"({"ADs": [{"ID": 1, "Wt": 1}]})", deep},
  };
  // A recognisable ad stands in place before each case, so an update that wrongly cleared the
  // choice would show up just as one that replaced it.
  OnlineADInfo earlier;
  earlier.id = 42;
  earlier.imageURL = "http://earlier/";
  for (const Case& c : cases) {
    Params params = {{"InAD_EN", c.list}};
    // An empty info text means that the parameter is left out, as in "info missing".
    if (!c.info.empty()) params["ADInfo_1"] = c.info;
    useParams(params);
    helper()->setNextInADInfo(earlier);
    helper()->updateOnlineAD(GKOnlineADHelper::kInAD);
    EXPECT_EQ(helper()->getNextInADInfo().id, 42) << c.what;
    EXPECT_EQ(helper()->getNextInADInfo().imageURL, "http://earlier/") << c.what;
    // useParams cleared the log, so these lines belong to this case alone.
    EXPECT_GT(helperLines(), 0) << c.what << " was not logged";
  }
  // Addresses of the wrong type are logged and left empty; the rest of the ad still counts.
  useParams({{"InAD_EN", R"({"ADs": [{"ID": 1, "Wt": 1}]})"},
             {"ADInfo_1", R"({"ImageURL": 7, "JumpURL": "http://jump/1", "Extra": [[[{}]]]})"}});
  // Unlike the cases above, this ad does replace number 42: the numeric image address becomes
  // empty, the jump address is taken, and the unknown nested member does no harm.
  helper()->updateOnlineAD(GKOnlineADHelper::kInAD);
  EXPECT_EQ(helper()->getNextInADInfo().id, 1);
  EXPECT_EQ(helper()->getNextInADInfo().imageURL, "");
  EXPECT_EQ(helper()->getNextInADInfo().jumpURL, "http://jump/1");
  EXPECT_TRUE(logged("\"ImageURL\" is not text"));

  // The whole log is compared below, so earlier lines must go. Kinds 0 and 4 lie just outside the
  // valid 1 to 3, and each must log exactly one line.
  clearLog();
  helper()->updateOnlineAD(0);
  helper()->updateOnlineAD(4);
  EXPECT_EQ(log(), std::vector<std::string>(2, "GKOnlineADHelper::updateOnlineAD 刷新广告参数错误"));
}

}  // namespace
