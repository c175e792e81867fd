/*
 * Prepares the process-wide singletons that the game benchmarks share. The first call points the
 * fake host, file access and user defaults at one temporary directory, selects silent audio, and
 * then loads shared atlas and animation data through the game helper. Later calls return at once,
 * so state changed by one round is not restored here.
 */
#include "BenchWorld.h"

#include <cstdlib>
#include <string>

#include "floe/armature/ArmatureDataManager.h"
#include "floe/audio/AudioEngine.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/platform/FileUtils.h"
#include "floe/platform/UserDefault.h"
#include "floe/render/SpriteFrameCache.h"
#include "shell/GKGameHelper.h"
#include "support/ScopedTempDir.h"
#include "support/fakehost/FakeHost.h"

namespace bench {

const std::string& assetRoot() {
  static const std::string root = TUMBLO_BENCH_ASSETS;
  return root;
}

void prepareWorld() {
  static bool done = false;
  if (done) return;
  done = true;
  // Lives as long as the process: the store file and anything the game writes go here.
  static floe_test::ScopedTempDir data;

  // Installed first so that the setup below is quiet too.
  if (!std::getenv("TUMBLO_BENCH_LOG")) floe::setLogSink([](const std::string&) {});
  fakehost::FakeHost& host = fakehost::FakeHost::instance();
  host.reset();
  host.setLanguage("en");
  // The host and FileUtils must name the same folder, so both get this path.
  host.setWritablePath(data.path());
  floe::FileUtils::getInstance()->setAssetRoot(assetRoot());
  floe::FileUtils::getInstance()->setWritablePath(data.path());
  floe::UserDefault::setFilePathForTests(data / "UserDefault.sqlite");
  floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);

  floe::Director* director = floe::Director::getInstance();
  director->setFrameSize(640, 1136);
  GKGameHelper* helper = GKGameHelper::GetInstance();
  // The helper is initialised before it is asked for the resource names below.
  helper->initData();
  // What the main menu has loaded by the time a game starts.
  floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
      helper->rResoucePlistName("GameScene/GameSceneImage"));
  floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo_GK(
      helper->rResouceArmName("ArmatureFile/loading"), true);
}

}  // namespace bench
