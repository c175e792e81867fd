#pragma once
// The shell tests' view of the scripted host.
#include <string>
#include <vector>

#include "audio/GKSoundHelper.h"
#include "floe/core/Director.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "support/fakehost/FakeHost.h"

namespace shell_test {

inline fakehost::FakeHost& host() { return fakehost::FakeHost::instance(); }
inline void resetHost() { host().reset(); }
// The game's process-wide state as a fresh start has it (GKGlobal's initial values): the host,
// the shared flags, score and ranking cache, the sound switch. Every fixture starts from here (ShellFixture::SetUp), so no
// case sees what the one before it left in the same process.
inline void resetGameState() {
  resetHost();
  GKGlobal* g = GKGlobal::GetInstance();
  g->setIsGameOver(false);
  g->setIsReplayGame(false);
  g->setIsGameLoaded(true);
  g->setIsRecovery(false);
  g->setIsGuideTime(false);
  g->setUsedRelive(false);
  g->setIsInDash(false);
  g->setChallengeID(0);
  g->setMyUserID(0);
  g->setIsHighScore(false);
  g->setDashOpen(false);
  g->setAcountIn(false);
  g->setIsRankingOpen(false);
  g->setUsedShake(false);
  g->setUsedRate(false);
  g->setUserUrl("");
  g->setPushToMain(false);
  g->setRankData({});
  g->setCurrentScore(0);
  GKSoundHelper::GetInstance()->setMusicOn(true);
  // A screen of the design's own shape, which the engine leaves to the application.
  floe::Director::getInstance()->setFrameSize(GKGameHelper::kDesignWidth,
                                              GKGameHelper::kDesignHeight);
}
inline void setLanguage(const std::string& language) { host().setLanguage(language); }
inline void setDeviceId(const std::string& id) { host().setDeviceId(id); }
inline void setWritablePath(const std::string& path) { host().setWritablePath(path); }
inline void setUser(int uid, const std::string& avatar) {
  host().setUserDetailJson("{\"uid\":" + std::to_string(uid) + ",\"avatar\":\"" + avatar + "\"}");
}
inline void setAccountLoggedIn(bool on) { host().setAccountLoggedIn(on); }
inline void setPushOpened(bool on) { host().setPushOpened(on); }
inline void setRankingOpened(bool on) { host().setRankingOpened(on); }
inline std::vector<std::string> calls() { return host().methodNames(); }
inline void clearCalls() { host().clearCalls(); }
// Arguments of the last QBRepeatedPush, empty when none was made.
inline std::vector<std::string> lastRepeatedPush() {
  const auto pushes = host().calls("QBRepeatedPush");
  return pushes.empty() ? std::vector<std::string>{} : pushes.back().args;
}

}  // namespace shell_test
