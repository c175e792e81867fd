/*
 * Checks how the FileUtils singleton resolves names, refuses relative paths that climb out, and
 * replaces files on disk. Tests work in a fresh temporary folder and reach it through the asset
 * root, the writable path or an absolute name. They compare the answers of FileUtils with what
 * plain streams and std::filesystem see there. The singleton outlives a test, so the fixture
 * resets its paths and application name afterwards, and ScopedEnv does the same for environment
 * variables.
 */
#include "floe/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/KilledChild.h"
#include "support/LogCapture.h"
#include "support/ScopedTempDir.h"

using floe::FileUtils;
using floe_test::LogCapture;
using floe_test::ScopedTempDir;

namespace {

namespace fs = std::filesystem;

// Sets a variable for one scope or, given a null value, removes it. had_ keeps "was unset" apart
// from "was empty", so the destructor removes a variable that did not exist before instead of
// leaving it as an empty string.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Copied before setenv runs, which may overwrite the memory getenv points to.
    if (old) saved_ = old;
    had_ = old != nullptr;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_.c_str(), saved_.c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::string saved_;
  bool had_ = false;
};

void writeFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so the file is flushed and closed when this statement ends and can
  // be read straight afterwards.
  std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(tmp.path().empty()); }
  void TearDown() override {
    // An empty string drops the explicit choice and returns to the automatic one.
    fu->setAssetRoot("");
    fu->setWritablePath("");
    fu->setAppName("floe");
  }

  FileUtils* fu = FileUtils::getInstance();
  ScopedTempDir tmp;
};

TEST_F(FileUtilsTest, AssetRootComesFromTheEnvironmentUnlessSetByCall) {
  writeFile(tmp / "env/hello.txt", "from env");
  writeFile(tmp / "api/other.txt", "from api");
  {
    ScopedEnv env("FLOE_ASSET_ROOT", (tmp / "env").c_str());
    fu->setAssetRoot("");
    EXPECT_EQ(fu->getAssetRoot(), tmp / "env/");
    EXPECT_EQ(fu->fullPathForFilename("hello.txt"), tmp / "env/hello.txt");
    EXPECT_EQ(fu->getStringFromFile("hello.txt"), "from env");

    fu->setAssetRoot(tmp / "api");
    EXPECT_EQ(fu->getAssetRoot(), tmp / "api/");
    // hello.txt exists under the environment's folder and the variable is still set, so an empty
    // answer shows that the explicit root replaces that folder and does not merely go before it.
    EXPECT_EQ(fu->fullPathForFilename("hello.txt"), "");
    EXPECT_FALSE(fu->isFileExist("hello.txt"));
    EXPECT_EQ(fu->getStringFromFile("other.txt"), "from api");
    EXPECT_TRUE(fu->isDirectoryExist(tmp / "api"));
    EXPECT_FALSE(fu->isFileExist(tmp / "api"));
  }
  ScopedEnv unset("FLOE_ASSET_ROOT", nullptr);
  fu->setAssetRoot("");
  std::string automatic = fu->getAssetRoot();
  // Just the shape is checked: an absolute path whose last eight characters are "/assets/".
  EXPECT_EQ(automatic.front(), '/');
  EXPECT_GE(automatic.size(), 8u);
  EXPECT_EQ(automatic.substr(automatic.size() - 8), "/assets/");
}

TEST_F(FileUtilsTest, MissingFilesReadAsEmptyWithALogLine) {
  fu->setAssetRoot(tmp.path());
  LogCapture log;
  EXPECT_EQ(fu->fullPathForFilename("nope.png"), "");
  EXPECT_TRUE(fu->getDataFromFile("nope.png").empty());
  EXPECT_TRUE(log.contains("nope.png"));
  EXPECT_TRUE(fu->getDataFromFile("").empty());
}

TEST_F(FileUtilsTest, RelativeNamesCannotClimbOutOfTheAssetRoot) {
  // The file really exists one level above the root, so an empty read in the refused cases comes
  // from the path check and not from a missing file.
  writeFile(tmp / "secret.txt", "outside");
  writeFile(tmp / "root/sub/in.txt", "inside");
  fu->setAssetRoot(tmp / "root");
  // What counts is where the whole name ends up. "sub/../../secret.txt" goes one down and two up,
  // so it lands above the root. "sub/x/../../sub/in.txt" comes back to the root and is allowed,
  // although no folder x exists on disk.
  const std::pair<const char*, bool> cases[] = {
      {"../secret.txt", false},
      {"sub/../../secret.txt", false},
      {"sub/../sub/../../secret.txt", false},
      {"sub/../sub/in.txt", true},
      {"./sub//in.txt", true},
      {"sub/./in.txt", true},
      {"sub/x/../../sub/in.txt", true},
      {"x/y/../../sub/./x/../in.txt", true},
  };
  for (const auto& [name, allowed] : cases) {
    SCOPED_TRACE(name);
    LogCapture log;
    std::string content = fu->getStringFromFile(name);
    if (allowed) {
      EXPECT_EQ(content, "inside");
      EXPECT_EQ(fu->fullPathForFilename(name), tmp / "root/sub/in.txt");
      EXPECT_TRUE(fu->isFileExist(name));
      EXPECT_TRUE(fu->isFileExist(fu->fullPathForFilename(name)));
    } else {
      EXPECT_EQ(content, "");
      EXPECT_FALSE(fu->isFileExist(name));
      EXPECT_TRUE(log.contains("leaves the asset root"));
    }
  }
  // An absolute name is the caller's explicit choice; a folder is no file.
  EXPECT_EQ(fu->getStringFromFile(tmp / "secret.txt"), "outside");
  EXPECT_TRUE(fu->isFileExist(tmp / "secret.txt"));
  EXPECT_FALSE(fu->isFileExist(tmp / "root/sub"));
  EXPECT_FALSE(fu->isFileExist(tmp / "root/none.txt"));
}

TEST_F(FileUtilsTest, WritesLandUnderTheWritablePathWithoutLeftovers) {
  fu->setWritablePath(tmp / "w");
  EXPECT_EQ(fu->getWritablePath(), tmp / "w/");
  EXPECT_TRUE(fs::is_directory(tmp / "w"));

  // The length is given because the literal holds a zero byte, at which a plain C string would
  // end.
  std::string binary("a\0b\xff\n", 5);
  ASSERT_TRUE(fu->writeStringToFile(binary, "deep/er/file.bin"));
  EXPECT_EQ(readFile(tmp / "w/deep/er/file.bin"), binary);
  ASSERT_TRUE(fu->writeStringToFile("second", "deep/er/file.bin"));
  EXPECT_EQ(readFile(tmp / "w/deep/er/file.bin"), "second");
  ASSERT_TRUE(fu->writeDataToFile(std::vector<uint8_t>{}, tmp / "abs.bin"));
  EXPECT_TRUE(fs::exists(tmp / "abs.bin"));
  // Two writes to the same name leave one entry, so no temporary file stays beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "w/deep/er"), fs::directory_iterator()), 1);

  LogCapture log;
  EXPECT_FALSE(fu->writeStringToFile("x", "../escape.txt"));
  EXPECT_FALSE(fs::exists(tmp / "escape.txt"));
  EXPECT_FALSE(fu->writeStringToFile("x", "deep/er/file.bin/inside"));  // parent is a file
  EXPECT_FALSE(fu->writeStringToFile("x", "deep"));                     // target is a folder
  EXPECT_TRUE(fs::is_directory(tmp / "w/deep"));
  EXPECT_GE(log.lines().size(), 3u);

  EXPECT_TRUE(fu->removeFile("deep/er/file.bin"));
  EXPECT_FALSE(fs::exists(tmp / "w/deep/er/file.bin"));
  // Removing a file that is already gone counts as success.
  EXPECT_TRUE(fu->removeFile("deep/er/file.bin"));
  EXPECT_TRUE(fu->createDirectories("made/here"));
  EXPECT_TRUE(fs::is_directory(tmp / "w/made/here"));
}

TEST_F(FileUtilsTest, AKilledWriterLeavesTheOldOrTheNewFile) {
  const std::string target = tmp / "big.bin";
  const size_t size = 4 << 20;
  // Each version repeats a single letter, so a truncated or mixed file equals neither of them.
  const std::string versions[] = {std::string(size, 'a'), std::string(size, 'b')};
  ASSERT_TRUE(fu->writeStringToFile(versions[0], target));
  std::mt19937 rng(std::random_device{}());
  for (int round = 0; round < 6; ++round) {
    floe_test::KilledChild killed = floe_test::forkAndKillMidStep(
        [&](const std::function<void(int)>& report) {
          for (int i = 1; i < 1000; ++i) {
            // Odd steps write the 'b' version and even ones the 'a' version, so successive writes
            // change the content and a kill can fall between two different files.
            FileUtils::getInstance()->writeStringToFile(versions[i % 2], target);
            report(i);
          }
        },
        rng);
    ASSERT_TRUE(killed.ok) << killed.error;
    std::string content = readFile(target);
    ASSERT_TRUE(content == versions[0] || content == versions[1])
        << "round " << round << ": " << content.size() << " bytes, starting "
        << content.substr(0, 1) << ", ending " << content.substr(content.empty() ? 0 : content.size() - 1);
  }
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
  fu->setAppName("floe-test-app");
  {
    ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").c_str());
    fu->setWritablePath("");
    EXPECT_EQ(fu->getWritablePath(), tmp / "xdg/floe-test-app/");
    EXPECT_TRUE(fs::is_directory(tmp / "xdg/floe-test-app"));
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv home("HOME", (tmp / "home").c_str());
    // The writable path is not reset after the variables change, so this also shows that the
    // default is worked out anew and not remembered from the block above. The relative XDG value
    // is passed over in favour of HOME.
    EXPECT_EQ(fu->getWritablePath(), tmp / "home/.local/share/floe-test-app/");
  }
  LogCapture log;
  fu->setAppName("../evil");
  // A refused name leaves the previous one in force.
  EXPECT_EQ(fu->getAppName(), "floe-test-app");
  EXPECT_TRUE(log.contains("refused"));
  fu->setWritablePath(tmp / "no-slash");
  EXPECT_EQ(fu->getWritablePath(), tmp / "no-slash/");
}

}  // namespace
