/*
 * Turns each Jni* host call into one entry of a log and, for the calls that return something, a
 * value out of a settable record. Control runs from a Jni* function through rec(), which makes
 * text of the arguments, into FakeHost::record(); a query then reads its field through ans(). Log
 * and answers live in one process-wide object behind one mutex, and readers get copies, so no
 * reference to guarded data leaves the lock. The log never feeds the answers: a recorded command
 * changes no later query result, only a setter or reset() does.
 */
#include "support/fakehost/FakeHost.h"

#include <cstdlib>

#include "bridge/JniHostCalls.h"

namespace fakehost {

// The object is created on first use and never deleted, so a call arriving while the process shuts
// down still finds a live mutex and log.
FakeHost& FakeHost::instance() {
  static FakeHost* host = new FakeHost();
  return *host;
}

// Assigning a fresh Answers brings back its member initialisers, such as guest = true and language
// = "en". Log and answers change under one lock, so a call from another thread is either recorded
// before and forgotten, or recorded after and kept.
void FakeHost::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_ = Answers();
  calls_.clear();
}

// One setter body for every answer: the lock covers the assignment, so answers() cannot copy a
// string that is half replaced. A new answer needs a field in Answers, a declaration in the class
// and a line here.
#define FAKEHOST_SETTER(name, type, field)        \
  void FakeHost::name(type value) {               \
    std::lock_guard<std::mutex> lock(mutex_);     \
    answers_.field = value;                       \
  }
FAKEHOST_SETTER(setVersion, const std::string&, version)
FAKEHOST_SETTER(setGuestLoggedIn, bool, guest)
FAKEHOST_SETTER(setAccountLoggedIn, bool, account)
FAKEHOST_SETTER(setUserDetailJson, const std::string&, userDetailJson)
FAKEHOST_SETTER(setCoins, int, coins)
FAKEHOST_SETTER(setRankingOpened, bool, rankingOpened)
FAKEHOST_SETTER(setUnclaimedRankingReward, bool, unclaimedReward)
FAKEHOST_SETTER(setBattleStatus, int, battleStatus)
FAKEHOST_SETTER(setSocialAppInstalled, bool, socialAppInstalled)
FAKEHOST_SETTER(setAppUrl, const std::string&, appUrl)
FAKEHOST_SETTER(setPushOpened, bool, pushOpened)
FAKEHOST_SETTER(setDeviceId, const std::string&, deviceId)
FAKEHOST_SETTER(setLanguage, const std::string&, language)
FAKEHOST_SETTER(setTimeZone, int, timeZone)
FAKEHOST_SETTER(setWritablePath, const std::string&, writablePath)
FAKEHOST_SETTER(setInterstitialReady, bool, interstitialReady)
FAKEHOST_SETTER(setAdmobInterstitialReady, bool, admobInterstitialReady)
FAKEHOST_SETTER(setVungleVideoReady, bool, vungleReady)
#undef FAKEHOST_SETTER

FakeHost::Answers FakeHost::answers() const {
  // The copy is made before the lock is released, so the caller can use its strings while another
  // thread sets new ones.
  std::lock_guard<std::mutex> lock(mutex_);
  return answers_;
}

void FakeHost::record(const std::string& method, std::vector<std::string> args) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The push happens under the lock, so the log order is the order in which threads got the mutex.
  calls_.push_back(HostCall{method, std::move(args)});
}

std::vector<HostCall> FakeHost::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// Compares the whole name, case included: calls("QBLogout") finds the logouts, calls("QBLogOut")
// finds none and gives an empty vector.
std::vector<HostCall> FakeHost::calls(const std::string& method) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HostCall> out;
  for (const auto& c : calls_) {
    if (c.method == method) out.push_back(c);
  }
  return out;
}

// Takes no lock of its own, because calls() locks and std::mutex must not be locked twice by one
// thread.
size_t FakeHost::callCount(const std::string& method) const { return calls(method).size(); }

std::vector<std::string> FakeHost::methodNames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.method);
  return out;
}

// Leaves the answers as they are, unlike reset(), so a test can drop the calls of its set-up and
// keep its scripted values.
void FakeHost::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

// Works on the copy returned by calls(), which has already released the mutex.
std::vector<int> FakeHost::requestIds(const std::string& method) const {
  std::vector<int> ids;
  for (const auto& c : calls(method)) {
    // Calls without arguments are skipped, so the result can be shorter than callCount(). The
    // first argument is taken as the id whatever the method: std::atoi gives 0 for text that does
    // not start with a number, so the ids mean something only for methods whose first argument is
    // a request id.
    if (!c.args.empty()) ids.push_back(std::atoi(c.args[0].c_str()));
  }
  return ids;
}

int FakeHost::lastRequestId(const std::string& method) const {
  auto ids = requestIds(method);
  // A real id of -1 would look the same as no request.
  return ids.empty() ? -1 : ids.back();
}

}  // namespace fakehost

namespace {

using fakehost::FakeHost;

// The overload picks the text form: 7 gives "7", true gives "true". Strings must come as
// std::string, since a bare literal would convert to bool before std::string and be logged as
// "true".
std::string arg(int v) { return std::to_string(v); }
std::string arg(bool v) { return v ? "true" : "false"; }
std::string arg(const std::string& v) { return v; }

template <typename... Args>
void rec(const char* method, const Args&... args) {
  // The braces keep the arguments in call order, so rec("QBAsyncSubmitScore", 3, 250) stores {"3",
  // "250"}; with no arguments the vector is empty.
  FakeHost::instance().record(method, std::vector<std::string>{arg(args)...});
}

// Copies the whole record for one field, under a lock separate from the one in rec(), so a setter
// on another thread can still take effect between the logging and the answer.
FakeHost::Answers ans() { return FakeHost::instance().answers(); }

}  // namespace

// Queries log first and answer second, so even a query left at its default shows up in the log.
std::string JniQBVersionSting() { rec("QBVersionSting"); return ans().version; }
void JniQBOnGameLoaded() { rec("QBOnGameLoaded"); }
void JniQBShowUserCenter() { rec("QBShowUserCenter"); }
void JniQBHideUserCenter() { rec("QBHideUserCenter"); }
bool JniQBIsGuestLoggin() { rec("QBIsGuestLoggin"); return ans().guest; }
bool JniQBIsAccountLoggin() { rec("QBIsAccountLoggin"); return ans().account; }
// Guest and account answers stay as set; a test that needs a logged-out state sets them itself.
void JniQBLogOut() { rec("QBLogout"); }
void JniQBShowLoginLayer() { rec("QBShowLoginLayer"); }
void JniQBHideLoginLayer() { rec("QBHideLoginLayer"); }
void JniQBShowRegisterLayer() { rec("QBShowRegisterLayer"); }
void JniQBHideRegisterLayer() { rec("QBHideRegisterLayer"); }
void JniQBShowRankList() { rec("QBShowRankList"); }
void JniQBHideRankList() { rec("QBHideRankList"); }
void JniQBShowChallengeBox() { rec("QBShowChallengeBox"); }
void JniQBHideChallengeBox() { rec("QBHideChallengeBox"); }
std::string JniQBGetMyUserDetailInfo() { rec("QBGetMyUserDetailInfo"); return ans().userDetailJson; }
void JniQBAsyncOtherUserInfo(int id, int uid) { rec("QBAsyncOtherUserInfo", id, uid); }
int JniQBGetCurrentCredit() { rec("QBGetCurrentCredit"); return ans().coins; }
// Only logs: getting coins after this still gives the value of setCoins(). The amount is args[1]
// and the reason args[2].
void JniQBAsyncConsumeCredit(int id, int amount, const std::string& reason) {
  rec("QBAsyncConsumeCredit", id, amount, reason);
}
void JniQBAsyncSetUserKV(int id, const std::string& key, const std::string& value) {
  rec("QBAsyncSetUserKV", id, key, value);
}
void JniQBAsyncGetUserKV(int id, const std::string& key) { rec("QBAsyncGetUserKV", id, key); }
void JniQBAsyncIsUsedFreeRevive(int id) { rec("QBAsyncIsUsedFreeRevive", id); }
void JniQBAsyncMarkFreeReviveUsed(int id) { rec("QBAsyncMarkFreeReviveUsed", id); }
void JniQBAsyncRefreshUserBrief(int id) { rec("QBAsyncRefreshUserBrief", id); }
bool JniQBIsRankingOpened() { rec("QBIsRankingOpened"); return ans().rankingOpened; }
void JniQBAsyncRankList(int id) { rec("QBAsyncRankList", id); }
bool JniQBHasUnclaimeRankingReward() {
  rec("QBHasUnclaimeRankingReward");
  return ans().unclaimedReward;
}
void JniQBAsyncDrawRankReward(int id) { rec("QBAsyncDrawRankReward", id); }
// This function and the next are logged with a single "QB" prefix, which is the name a lookup
// needs.
void JniQBQBAsyncGetRankingAward(int id, int rank) { rec("QBAsyncGetRankingAward", id, rank); }
void JniQBQBAsyncGetRankingBetterAward(int id, int rank) {
  rec("QBAsyncGetRankingBetterAward", id, rank);
}
void JniQBAsyncTakeAwardsAndGetRankingList(int id) {
  rec("QBAsyncTakeAwardsAndGetRankingList", id);
}
void JniQBAsyncGetChallengeRecordList(int id) { rec("QBAsyncGetChallengeRecordList", id); }
// For id 4, target 12, text "hi" and stake 50 the log holds {"4", "12", "hi", "50"}.
void JniQBAsyncIntiveChallenge(int id, int targetUid, const std::string& manifesto, int stake) {
  rec("QBAsyncIntiveChallenge", id, targetUid, manifesto, stake);
}
void JniQBAsyncAcceptChallenge(int id, int challengeId) {
  rec("QBAsyncAcceptChallenge", id, challengeId);
}
void JniQBAsyncSubmitScore(int id, int score) { rec("QBAsyncSubmitScore", id, score); }
int JniQBGetUserBattleStatus() { rec("QBGetUserBattleStatus"); return ans().battleStatus; }
void JniQBAsyncGetChallengeRecord(int id, int challengeId) {
  rec("QBAsyncGetChallengeRecord", id, challengeId);
}
void JniQBAsyncGetRecommendedTargets(int id) { rec("QBAsyncGetRecommendedTargets", id); }
void JniQBShowLBSLayer(int mode) { rec("QBShowLBSLayer", mode); }
void JniQBHideLBSLayer() { rec("QBHideLBSLayer"); }
void JniQBShareToSocial(int id, const std::string& a, const std::string& b, const std::string& c) {
  rec("QBShareToSocial", id, a, b, c);
}
void JniQBShareToOneSocial(int id, const std::string& a, const std::string& b,
                           const std::string& c, const std::string& d) {
  rec("QBShareToOneSocial", id, a, b, c, d);
}
void JniQBSharePicture(int id, const std::string& channel, const std::string& picturePath) {
  rec("QBSharePicture", id, channel, picturePath);
}
// The answer is one flag for every app; the name asked about is found only in args[0].
bool JniQBIsSocialAppInstall(const std::string& app) {
  rec("QBIsSocialAppInstall", app);
  return ans().socialAppInstalled;
}
std::string JniQBGetAppURL() { rec("QBGetAppURL"); return ans().appUrl; }
bool JniQBIsDevicePushOpened() { rec("QBIsDevicePushOpened"); return ans().pushOpened; }
// Does not touch the answer of JniQBIsDevicePushOpened(), which follows setPushOpened() alone.
void JniQBSetDevicePushOnOff(bool on) { rec("QBSetDevicePushOnOff", on); }
void JniQBCleanAllPush() { rec("QBCleanAllPush"); }
void JniQBDelayPush(const std::string& a, const std::string& b, const std::string& c) {
  rec("QBDelayPush", a, b, c);
}
// Uses all three arg() overloads. There is no request id here: args[0] is the key, and the flag is
// args[4] as "true" or "false".
void JniQBRepeatedPush(const std::string& key, const std::string& text, int value, int day,
                       bool flag, const std::string& time) {
  rec("QBRepeatedPush", key, text, value, day, flag, time);
}
void JniQBCancelPush(const std::string& key) { rec("QBCancelPush", key); }
void JniQBAsyncGetRecommendGameList(int id, int value) {
  rec("QBAsyncGetRecommendGameList", id, value);
}
void JniQBShowRecommendGame() { rec("QBShowRecommendGame"); }
void JniQBAsyncGetAD(int id, const std::string& slot) { rec("QBAsyncGetAD", id, slot); }
void JniQBShowAD(const std::string& text) { rec("QBShowAD", text); }
void JniQBTriggerBattleStart() { rec("QBTriggerBattleStart"); }
void JniQBTriggerScoreChange(int totalScore, int pointsAdded) {
  rec("QBTriggerScoreChange", totalScore, pointsAdded);
}
std::string JniQBGetDeviceID() { rec("QBGetDeviceID"); return ans().deviceId; }
std::string JniQBGetLanguage() { rec("QBGetLanguage"); return ans().language; }
void JniQBAsyncGetRemoteTime(int id) { rec("QBAsyncGetRemoteTime", id); }
int JniQBGetTimeZone() { rec("QBGetTimeZone"); return ans().timeZone; }
void JniQBAsyncLoadURLImage(int id, const std::string& address) {
  rec("QBAsyncLoadURLImage", id, address);
}
void JniQBGotoGame(int gameId) { rec("QBGotoGame", gameId); }
std::string JniQBGetWriteFilePath() { rec("QBGetWriteFilePath"); return ans().writablePath; }
void JniEvaluationGame() { rec("EvaluationGame"); }
// Logged under a name unlike the function's, so tests look for "showMsgToast".
void JniShowTipMessage(const std::string& text) { rec("showMsgToast", text); }

void JniBannerInit() { rec("ADSInitYumiBanner"); }
void JniBannerShow() { rec("ADSShowYumiBanner"); }
void JniBannerShowOnTop() { rec("ADSShowYumiBannerOnTop"); }
void JniBannerHide() { rec("ADSHideYumiBanner"); }
void JniInterstitialInit() { rec("ADSInitYumiInterstitial"); }
// Showing leaves the ready flag as it was, so the query below keeps its answer until a setter or
// reset() changes it.
void JniInterstitialShow() { rec("ADSShowYumiInterstitial"); }
bool JniInterstitialEnable() { rec("ADSIsYumiInterstitialLoaded"); return ans().interstitialReady; }
void JniinitAdmobBanner() { rec("ADSInitAdmobBanner"); }
void JniadmobShowBannerAD() { rec("ADSAdmobShowBanner"); }
// This name has no "ADS" prefix, unlike its neighbours, and a lookup with one finds nothing.
void JniadmobShowBannerADOnTop() { rec("admobShowBannerADOnTop"); }
void JniadmobHideBannerAD() { rec("ADSAdmobHideBanner"); }
void JniinitAdmobInterstitial() { rec("ADSInitAdmobInterstitial"); }
bool JniisAdmobInterstitialReady() {
  rec("ADSIsAdmobInterstitialReady");
  return ans().admobInterstitialReady;
}
void JniadmobShowInterstitial() { rec("ADSAdmobShowInterstitial"); }
void JniInitVungleVideo() { rec("ADSInitVungle"); }
// Lookups compare letter by letter, so tests must copy the spelling of this literal and the next.
bool JniIsVungleVideoReady() { rec("ADSIsVunleVedioReady"); return ans().vungleReady; }
void JniVunglePlayVideo() { rec("ADSVunglePlayVedio"); }
