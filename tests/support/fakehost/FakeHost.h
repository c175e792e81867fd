#pragma once
// Scripted stand-in for the host activity in unit tests: it defines every Jni* host call of the
// host interface table (bridge/HostInterface.h), records each one, answers the synchronous
// queries with values the test sets, and keeps the ids of asynchronous requests so the test can
// answer them.
//
// Calls are recorded under the HOST METHOD name (the Java name: "QBLogout", "showMsgToast",
// "QBAsyncIntiveChallenge", "ADSShowYumiBanner", ...), with every argument as text: ints in
// decimal, bools as "true"/"false", strings as they are. For asynchronous requests the id is
// args[0].
//
// Answering a request: call the same entry point the JNI callbacks use, from the main thread
// or any other thread, then let a frame run:
//   int id = FakeHost::instance().lastRequestId("QBAsyncSubmitScore");
//   GKAndroidCpp::toIns()->QBAsyncSubmitScoreCallback(id, true, R"({"win":true})", 0);
//   floe::Director::getInstance()->advance(1.0 / 60);   // the callback runs here
// Notifications go the same way (GKAndroidCpp::toIns()->QBEventCreditChanged(20)).
//
// Thread-safe: calls may be recorded and read from any thread.
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakehost {

struct HostCall {
  std::string method;              // host method name
  std::vector<std::string> args;   // in call order
};

class FakeHost {
 public:
  static FakeHost& instance();

  // Forgets the recorded calls and restores every answer below to its default.
  void reset();

  // --- Answers of the synchronous queries (defaults in brackets) ---
  // Any query by its host method name, as text ("true"/"false", decimal, or the string); a
  // query never set answers false, 0 or "".
  void setAnswer(const std::string& method, const std::string& text);
  void setVersion(const std::string& v);            // QBVersionSting [""]
  void setGuestLoggedIn(bool on);                   // QBIsGuestLoggin [true]
  void setAccountLoggedIn(bool on);                 // QBIsAccountLoggin [false]
  void setUserDetailJson(const std::string& json);  // QBGetMyUserDetailInfo [""]
  void setCoins(int coins);                         // QBGetCurrentCredit [0]
  void setRankingOpened(bool on);                   // QBIsRankingOpened [false]
  void setUnclaimedRankingReward(bool on);          // QBHasUnclaimeRankingReward [false]
  void setBattleStatus(int status);                 // QBGetUserBattleStatus [0]
  void setSocialAppInstalled(bool on);              // QBIsSocialAppInstall [false]
  void setAppUrl(const std::string& url);           // QBGetAppURL [""]
  void setPushOpened(bool on);                      // QBIsDevicePushOpened [false]
  void setDeviceId(const std::string& id);          // QBGetDeviceID ["fake-device-0001"]
  void setLanguage(const std::string& language);    // QBGetLanguage ["en"]
  void setTimeZone(int zone);                       // QBGetTimeZone [0]
  void setWritablePath(const std::string& path);    // QBGetWriteFilePath [""]
  void setInterstitialReady(bool on);               // ADSIsYumiInterstitialLoaded [false]
  void setAdmobInterstitialReady(bool on);          // ADSIsAdmobInterstitialReady [false]
  void setVungleVideoReady(bool on);                // ADSIsVunleVedioReady [false]

  // --- Call log ---
  std::vector<HostCall> calls() const;                          // every call, in order
  std::vector<HostCall> calls(const std::string& method) const; // the calls of one method
  size_t callCount(const std::string& method) const;
  // Host method names in call order (handy for "these calls, in this order" checks).
  std::vector<std::string> methodNames() const;
  void clearCalls();

  // --- Asynchronous requests ---
  // Id of the latest request to that host method; -1 when none was made.
  int lastRequestId(const std::string& method) const;
  // Ids of every request to that host method, in call order.
  std::vector<int> requestIds(const std::string& method) const;

  // Used by the Jni* definitions.
  void record(const std::string& method, std::vector<std::string> args);
  bool answerBool(const std::string& method) const;
  int answerInt(const std::string& method) const;
  std::string answerText(const std::string& method) const;

 private:
  FakeHost() { setDefaults(); }
  void setDefaults();

  mutable std::mutex mutex_;
  std::map<std::string, std::string> answers_;  // host method -> answer as text
  std::vector<HostCall> calls_;
};

}  // namespace fakehost
