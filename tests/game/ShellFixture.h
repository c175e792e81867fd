#pragma once
// A clean world for one shell test: a fresh store file, a temporary asset root and writable
// folder, the game's global state and the host reset, and nothing left running in the Director.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "ShellHost.h"
#include "floe/core/Director.h"
#include "floe/platform/FileUtils.h"
#include "floe/platform/UserDefault.h"
#include "support/ScopedTempDir.h"

namespace shell_test {

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGameState();
    setWritablePath(dir_.path());
    floe::FileUtils::getInstance()->setAssetRoot(assets_.path());
    floe::FileUtils::getInstance()->setWritablePath(dir_.path());
    floe::UserDefault::setFilePathForTests(dir_ / "UserDefault.sqlite");
  }
  void TearDown() override {
    floe::Director::getInstance()->reset();
    floe::UserDefault::setFilePathForTests("");
    floe::FileUtils::getInstance()->setAssetRoot("");
    floe::FileUtils::getInstance()->setWritablePath("");
  }
  // The asset tree the build generates (BUILD/assets, beside the tests' folder).
  void useGeneratedAssets() {
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
    dir = dir.substr(0, dir.find_last_of('/'));
    const std::string root = dir.substr(0, dir.find_last_of('/')) + "/assets/";
    ASSERT_TRUE(floe::FileUtils::getInstance()->isDirectoryExist(root + "LaunchResource"))
        << "generated assets expected at " << root;
    floe::FileUtils::getInstance()->setAssetRoot(root);
  }
  // Writes an asset file under the temporary asset root.
  void writeAsset(const std::string& name, const std::string& content) {
    ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(content, assets_ / name));
  }

  floe_test::ScopedTempDir dir_;
  floe_test::ScopedTempDir assets_;
};

}  // namespace shell_test
