// Picture files: typing by content, the ".gpj" names, and downloads written off the main
// thread from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/GKHttpRequest.h"
#include "bridge/GKImageHelper.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "shell/GKGameHelper.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedTempDir.h"
#include "support/TestLabels.h"
#include "support/WorkerFrames.h"
#include "support/fakehost/FakeHost.h"

namespace {

// The eight bytes of the PNG signature. The escape \x89 ends at the P because that is not a hex
// digit, and the explicit length leaves out the terminating zero.
const std::string kPngHead("\x89PNG\r\n\x1a\n", 8);

// Takes ints because values such as 0xFF would be a narrowing error in a braced list where char is
// signed. Zero bytes are kept, which a plain C string could not do.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

void writeFile(const std::string& path, const std::string& content) {
  // Binary mode keeps the \r\n inside the PNG signature as it is. The temporary stream closes at
  // the end of the statement, so the file is complete when a test reads it.
  std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, so a missing download shows up as a
// content mismatch.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_LABELS(GKImageHelperTest, threading);

TEST(GKImageHelperTest, SignaturesNeedTheirMinimumLengths) {
  const std::string png9 = kPngHead + "x";
  const auto* p = reinterpret_cast<const unsigned char*>(png9.data());
  EXPECT_TRUE(GKImageHelper::IsPngFile(p, 9));
  // The same matching bytes with a length of 8 are refused: a signature must be followed by at
  // least one more byte. For JPEG the two marker bytes count only from a length of 5.
  EXPECT_FALSE(GKImageHelper::IsPngFile(p, 8));
  const std::string jpg = bytes({0xFF, 0xD8, 0, 0, 0});
  const auto* j = reinterpret_cast<const unsigned char*>(jpg.data());
  EXPECT_TRUE(GKImageHelper::IsJpgFile(j, 5));
  EXPECT_FALSE(GKImageHelper::IsJpgFile(j, 4));
  EXPECT_FALSE(GKImageHelper::IsPngFile(nullptr, 20));
}

TEST(GKImageHelperTest, FileTypeByContentNotName) {
  floe_test::ScopedTempDir dir;
  struct Case {
    const char* name;
    std::string content;
    int type;
  };
  // Names and contents disagree on purpose: PNG bytes in a .gif file are still typed as PNG.
  // "GIF87a" is enough with exactly six bytes, while "GIF89" is one short.
  const Case cases[] = {
      {"a.gif", kPngHead + "rest", GKImageHelper::kPngOrJpeg},
      {"b.png", bytes({0xFF, 0xD8, 0xFF, 0xE0, 0}), GKImageHelper::kPngOrJpeg},
      {"c.gpj", "GIF89a....", GKImageHelper::kGif},
      {"d.gpj", "GIF87a", GKImageHelper::kGif},
      {"e.gpj", "GIF89", GKImageHelper::kNoImage},
      {"f.gpj", kPngHead, GKImageHelper::kNoImage},  // a signature and nothing else
      {"g.gpj", "", GKImageHelper::kNoImage},
      {"h.gpj", "BM not a picture we show", GKImageHelper::kNoImage},
  };
  for (const Case& c : cases) {
    writeFile(dir / c.name, c.content);
    EXPECT_EQ(GKImageHelper::GetImageFileType(dir / c.name), c.type) << c.name;
  }
  EXPECT_EQ(GKImageHelper::GetImageFileType(dir / "missing.gpj"), GKImageHelper::kNoImage);
  EXPECT_TRUE(GKImageHelper::IsPngFile(dir / "a.gif"));
  EXPECT_FALSE(GKImageHelper::IsJpgFile(dir / "a.gif"));
  EXPECT_TRUE(GKImageHelper::IsGifFile(dir / "c.gpj"));
  EXPECT_FALSE(GKImageHelper::IsGifFile(dir / "missing.gpj"));
}

// --- Downloads -------------------------------------------------------------------------------

using floe_test::httpAnswer;
using floe_test::framesFor;
using floe_test::framesUntil;
using floe_test::LocalHttpServer;

// Notes the threads on which copies of a callback are made, moved and dropped: the game state
// such a callback holds may be touched on the main thread only.
class ThreadTrail {
 public:
  ThreadTrail() : seen_(std::make_shared<Seen>()) {}
  // A copy shares the set of its source, so one trail gathers the threads of all its copies.
  // Declaring this constructor leaves the class without a move constructor, so moves come through
  // here too and are noted.
  ThreadTrail(const ThreadTrail& other) : seen_(other.seen_) { note(); }
  ThreadTrail& operator=(const ThreadTrail&) = delete;
  ~ThreadTrail() { note(); }
  std::set<std::thread::id> threads() const {
    // Copies may note themselves on a worker while the main thread reads, so the set is copied out
    // under the lock.
    std::lock_guard<std::mutex> lock(seen_->mutex);
    return seen_->threads;
  }

 private:
  struct Seen {
    std::mutex mutex;
    std::set<std::thread::id> threads;
  };
  void note() const {
    std::lock_guard<std::mutex> lock(seen_->mutex);
    seen_->threads.insert(std::this_thread::get_id());
  }
  // Shared ownership keeps the set alive for callback copies that are dropped after the original
  // trail.
  std::shared_ptr<Seen> seen_;
};

TEST_LABELS(GKHttpRequestTest, threading);

class GKHttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floe::Director::getInstance()->reset();
    fakehost::FakeHost::instance().reset();
    // Comes after the host's reset, so the path set here is the one in force when the test starts.
    useWritablePath(dir_.path());
  }
  void TearDown() override {
    // A failed ASSERT leaves a test before it can clear its own sink, so it is cleared here as
    // well and does not reach the next test.
    floe::setLogSink(nullptr);
    floe::Director::getInstance()->reset();
  }
  // Two steps in this order: the host is given the path first, then the helper is told to set its
  // own write path.
  static void useWritablePath(const std::string& path) {
    fakehost::FakeHost::instance().setWritablePath(path);
    GKGameHelper::GetInstance()->setWriteFilePath();
  }
  floe_test::ScopedTempDir dir_;
};

TEST_F(GKHttpRequestTest, PicturesAreWrittenAndTypedByContent) {
  const std::string png = kPngHead + std::string(300, '\x07');
  // The padding is zero bytes, so a writer that treated the body as a C string would stop after
  // the six letters. The full comparison below would catch that.
  const std::string gif = "GIF89a" + std::string(200, '\0');
  const std::string jpg = bytes({0xFF, 0xD8, 0xFF, 0xE0}) + std::string(500, '\x11');
  LocalHttpServer server({{"/p", httpAnswer("200 OK", png)},
                          {"/g", httpAnswer("200 OK", gif)},
                          {"/j", httpAnswer("200 OK", jpg)}});
  ASSERT_NE(server.port(), 0);
  struct Case {
    const char* path;
    const char* name;
    const std::string* body;
    int type;
  };
  const Case cases[] = {{"/p", "OnlineAD_Image_1", &png, GKImageHelper::kPngOrJpeg},
                        {"/g", "OnlineAD_Image_2", &gif, GKImageHelper::kGif},
                        {"/j", "OnlineAD_Image_3", &jpg, GKImageHelper::kPngOrJpeg}};
  int done = 0;
  const auto mainThread = std::this_thread::get_id();
  ThreadTrail trail;
  for (const Case& c : cases) {
    // The trail is captured by value while the rest goes by reference, so each copy of the
    // callback copies the trail and notes its thread.
    GKHttpRequest::GetInstance()->downloadImage(server.url(c.path), c.name, [&, trail] {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      ++done;
    });
  }
  // The callbacks run while frames are being driven, so the test has to keep frames going until
  // all three have come back rather than just sleep.
  ASSERT_TRUE(framesUntil([&] { return done == 3; }));
  // The counter reaches 3 inside the last callback, when copies of it may still be waiting to be
  // dropped. The extra frames let those drops happen before the trail is read.
  framesFor(50);
  EXPECT_EQ(trail.threads(), std::set<std::thread::id>{mainThread})
      << "a copy of the callback was made or dropped on a worker";
  for (const Case& c : cases) {
    const std::string file = dir_ / (std::string(c.name) + ".gpj");
    EXPECT_EQ(readFile(file), *c.body) << c.name;
    EXPECT_EQ(GKImageHelper::GetImageFileType(file), c.type) << c.name;
  }
}

TEST_F(GKHttpRequestTest, MissingOrEmptyAnswersWriteNothingAndRunNothing) {
  LocalHttpServer server({{"/empty", httpAnswer("200 OK", "")}});
  ASSERT_NE(server.port(), 0);
  int runs = 0;
  GKHttpRequest::GetInstance()->downloadImage(server.url("/missing"), "A", [&] { ++runs; });
  GKHttpRequest::GetInstance()->downloadImage(server.url("/empty"), "B", [&] { ++runs; });
  // Nothing is expected to happen, so there is no condition to wait for. A fixed stretch of frames
  // gives a wrong callback time to run.
  framesFor(400);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(GKImageHelper::IsImageFileExist(dir_ / "A.gpj"));
  EXPECT_FALSE(GKImageHelper::IsImageFileExist(dir_ / "B.gpj"));
  // The save function itself refuses a length of 0, even with a valid pointer, and leaves no file
  // behind.
  EXPECT_FALSE(GKImageHelper::SaveImageFileChar("x", 0, "C"));
  EXPECT_FALSE(GKImageHelper::IsImageFileExist(dir_ / "C.gpj"));
}

// The write runs on a worker: a write that fails reports from a thread other than the main one,
// and no callback runs.
TEST_F(GKHttpRequestTest, TheWriteHappensOffTheMainThread) {
  LocalHttpServer server({{"/p", httpAnswer("200 OK", kPngHead + "body")}});
  ASSERT_NE(server.port(), 0);
  // The folder is never created, so the write must fail. The log line about it is what shows which
  // thread did the writing.
  useWritablePath(dir_ / "no-such-folder/");
  std::mutex mutex;
  std::vector<std::thread::id> writers;
  // The sink is called on the thread that logs, here a worker, so the list is guarded on both
  // sides. Other log lines are ignored.
  floe::setLogSink([&](const std::string& line) {
    if (line.find("could not write the picture file") == std::string::npos) return;
    std::lock_guard<std::mutex> lock(mutex);
    writers.push_back(std::this_thread::get_id());
  });
  int runs = 0;
  GKHttpRequest::GetInstance()->downloadImage(server.url("/p"), "W", [&] { ++runs; });
  ASSERT_TRUE(framesUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return !writers.empty();
  }));
  framesFor(100);
  // The sink holds references to the mutex and the list in this function, so it is removed before
  // they go out of scope.
  floe::setLogSink(nullptr);
  EXPECT_NE(writers[0], std::this_thread::get_id());
  EXPECT_EQ(runs, 0);
}

TEST_F(GKHttpRequestTest, ASecondDownloadReplacesTheFileWhole) {
  EXPECT_TRUE(GKImageHelper::SaveImageFileChar("first", 5, "R"));
  EXPECT_TRUE(GKImageHelper::SaveImageFileChar("second!", 7, "R"));
  // Appending to the old file would give "firstsecond!", so the exact match shows that the second
  // save replaced the first.
  EXPECT_EQ(readFile(dir_ / "R.gpj"), "second!");
  EXPECT_EQ(GKImageHelper::GetGKImagePath("R"), dir_ / "R.gpj");
}

}  // namespace
