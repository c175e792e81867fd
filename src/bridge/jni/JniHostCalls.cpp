// The host calls over JNI: each looks up the running activity through its static
// "getIntance" and calls one instance method on it. Anything missing (no VM, class, method or
// activity) or a Java exception leaves the call without effect: queries answer false, 0 or "".
#include "bridge/JniHostCalls.h"

#include <jni.h>

#include <atomic>
#include <string>
#include <type_traits>
#include <vector>

#include "floe/base/Log.h"
#include "floe/platform/JniHelper.h"

namespace {

using floe::JniHelper;
using floe::JniMethodInfo;

constexpr char kHostClass[] = "com/quillbox/Tumblo/AppActivity";

// The activity and one of its methods, for one call.
class HostMethod {
 public:
  HostMethod(const char* name, const char* signature) {
    JniMethodInfo getter;
    if (!JniHelper::getStaticMethodInfo(getter, kHostClass, "getIntance", "()Ljava/lang/Object;")) {
      return;
    }
    env_ = getter.env;
    activity_ = env_->CallStaticObjectMethod(getter.classID, getter.methodID);
    env_->DeleteLocalRef(getter.classID);
    if (JniHelper::clearException(env_, "AppActivity.getIntance") || !activity_) {
      floe::log("host call %s: no running activity", name);
      return;
    }
    cacheClassLoader();
    JniMethodInfo info;
    if (!JniHelper::getMethodInfo(info, kHostClass, name, signature)) return;
    info.env->DeleteLocalRef(info.classID);
    method_ = info.methodID;
  }
  ~HostMethod() { JniHelper::deleteLocalRef(env_, activity_); }
  HostMethod(const HostMethod&) = delete;
  HostMethod& operator=(const HostMethod&) = delete;

  bool found() const { return method_ != nullptr; }
  JNIEnv* env() const { return env_; }
  jobject activity() const { return activity_; }
  jmethodID method() const { return method_; }

 private:
  // The first activity seen gives the loader through which host threads find our classes.
  void cacheClassLoader() {
    static std::atomic<bool> cached{false};
    if (!cached.load(std::memory_order_acquire) && JniHelper::setClassLoaderFrom(activity_)) {
      cached.store(true, std::memory_order_release);
    }
  }

  JNIEnv* env_ = nullptr;
  jobject activity_ = nullptr;
  jmethodID method_ = nullptr;
};

// The call's arguments as jvalues; the strings it made are deleted, in argument order, when it
// goes away.
class Arguments {
 public:
  explicit Arguments(JNIEnv* env) : env_(env) {}
  ~Arguments() {
    for (jstring s : strings_) JniHelper::deleteLocalRef(env_, s);
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;

  void add(int v) {
    jvalue j;
    j.i = static_cast<jint>(v);
    values_.push_back(j);
  }
  void add(bool v) {
    jvalue j;
    j.z = v ? JNI_TRUE : JNI_FALSE;
    values_.push_back(j);
  }
  void add(const std::string& v) {
    jstring s = JniHelper::newStringUTF8(env_, v);
    if (!s) complete_ = false;
    strings_.push_back(s);
    jvalue j;
    j.l = s;
    values_.push_back(j);
  }
  bool complete() const { return complete_; }
  const jvalue* data() const { return values_.empty() ? nullptr : values_.data(); }

 private:
  JNIEnv* env_;
  std::vector<jvalue> values_;
  std::vector<jstring> strings_;
  bool complete_ = true;
};

template <typename R, typename... A>
R callHost(const char* name, const char* signature, const A&... args) {
  HostMethod host(name, signature);
  if (!host.found()) return R();
  JNIEnv* env = host.env();
  Arguments jargs(env);
  (jargs.add(args), ...);
  if (!jargs.complete()) {
    floe::log("host call %s: a text argument could not be passed; not called", name);
    return R();
  }
  if constexpr (std::is_void_v<R>) {
    env->CallVoidMethodA(host.activity(), host.method(), jargs.data());
    JniHelper::clearException(env, name);
  } else if constexpr (std::is_same_v<R, bool>) {
    const jboolean result = env->CallBooleanMethodA(host.activity(), host.method(), jargs.data());
    if (JniHelper::clearException(env, name)) return false;
    return result != JNI_FALSE;
  } else if constexpr (std::is_same_v<R, int>) {
    const jint result = env->CallIntMethodA(host.activity(), host.method(), jargs.data());
    if (JniHelper::clearException(env, name)) return 0;
    return static_cast<int>(result);
  } else {
    static_assert(std::is_same_v<R, std::string>);
    jobject result = env->CallObjectMethodA(host.activity(), host.method(), jargs.data());
    if (JniHelper::clearException(env, name)) return std::string();
    std::string text = JniHelper::jstring2string(env, static_cast<jstring>(result));
    JniHelper::deleteLocalRef(env, result);
    return text;
  }
}

}  // namespace

std::string JniQBVersionSting() {
  return callHost<std::string>("QBVersionSting", "()Ljava/lang/String;");
}
void JniQBOnGameLoaded() { callHost<void>("QBOnGameLoaded", "()V"); }
void JniQBShowUserCenter() { callHost<void>("QBShowUserCenter", "()V"); }
void JniQBHideUserCenter() { callHost<void>("QBHideUserCenter", "()V"); }
bool JniQBIsGuestLoggin() { return callHost<bool>("QBIsGuestLoggin", "()Z"); }
bool JniQBIsAccountLoggin() { return callHost<bool>("QBIsAccountLoggin", "()Z"); }
void JniQBLogOut() { callHost<void>("QBLogout", "()V"); }
void JniQBShowLoginLayer() { callHost<void>("QBShowLoginLayer", "()V"); }
void JniQBHideLoginLayer() { callHost<void>("QBHideLoginLayer", "()V"); }
void JniQBShowRegisterLayer() { callHost<void>("QBShowRegisterLayer", "()V"); }
void JniQBHideRegisterLayer() { callHost<void>("QBHideRegisterLayer", "()V"); }
void JniQBShowRankList() { callHost<void>("QBShowRankList", "()V"); }
void JniQBHideRankList() { callHost<void>("QBHideRankList", "()V"); }
void JniQBShowChallengeBox() { callHost<void>("QBShowChallengeBox", "()V"); }
void JniQBHideChallengeBox() { callHost<void>("QBHideChallengeBox", "()V"); }
std::string JniQBGetMyUserDetailInfo() {
  return callHost<std::string>("QBGetMyUserDetailInfo", "()Ljava/lang/String;");
}
void JniQBAsyncOtherUserInfo(int id, int uid) {
  callHost<void>("QBAsyncOtherUserInfo", "(II)V", id, uid);
}
int JniQBGetCurrentCredit() { return callHost<int>("QBGetCurrentCredit", "()I"); }
void JniQBAsyncConsumeCredit(int id, int amount, const std::string& reason) {
  callHost<void>("QBAsyncConsumeCredit", "(IILjava/lang/String;)V", id, amount, reason);
}
void JniQBAsyncSetUserKV(int id, const std::string& key, const std::string& value) {
  callHost<void>("QBAsyncSetUserKV", "(ILjava/lang/String;Ljava/lang/String;)V", id, key, value);
}
void JniQBAsyncGetUserKV(int id, const std::string& key) {
  callHost<void>("QBAsyncGetUserKV", "(ILjava/lang/String;)V", id, key);
}
void JniQBAsyncIsUsedFreeRevive(int id) { callHost<void>("QBAsyncIsUsedFreeRevive", "(I)V", id); }
void JniQBAsyncMarkFreeReviveUsed(int id) {
  callHost<void>("QBAsyncMarkFreeReviveUsed", "(I)V", id);
}
void JniQBAsyncRefreshUserBrief(int id) { callHost<void>("QBAsyncRefreshUserBrief", "(I)V", id); }
bool JniQBIsRankingOpened() { return callHost<bool>("QBIsRankingOpened", "()Z"); }
void JniQBAsyncRankList(int id) { callHost<void>("QBAsyncRankList", "(I)V", id); }
bool JniQBHasUnclaimeRankingReward() { return callHost<bool>("QBHasUnclaimeRankingReward", "()Z"); }
void JniQBAsyncDrawRankReward(int id) { callHost<void>("QBAsyncDrawRankReward", "(I)V", id); }
void JniQBQBAsyncGetRankingAward(int id, int rank) {
  callHost<void>("QBAsyncGetRankingAward", "(II)V", id, rank);
}
void JniQBQBAsyncGetRankingBetterAward(int id, int rank) {
  callHost<void>("QBAsyncGetRankingBetterAward", "(II)V", id, rank);
}
void JniQBAsyncTakeAwardsAndGetRankingList(int id) {
  callHost<void>("QBAsyncTakeAwardsAndGetRankingList", "(I)V", id);
}
void JniQBAsyncGetChallengeRecordList(int id) {
  callHost<void>("QBAsyncGetChallengeRecordList", "(I)V", id);
}
void JniQBAsyncIntiveChallenge(int id, int targetUid, const std::string& manifesto, int stake) {
  callHost<void>("QBAsyncIntiveChallenge", "(IILjava/lang/String;I)V", id, targetUid, manifesto,
                 stake);
}
void JniQBAsyncAcceptChallenge(int id, int challengeId) {
  callHost<void>("QBAsyncAcceptChallenge", "(II)V", id, challengeId);
}
void JniQBAsyncSubmitScore(int id, int score) {
  callHost<void>("QBAsyncSubmitScore", "(II)V", id, score);
}
int JniQBGetUserBattleStatus() { return callHost<int>("QBGetUserBattleStatus", "()I"); }
void JniQBAsyncGetChallengeRecord(int id, int challengeId) {
  callHost<void>("QBAsyncGetChallengeRecord", "(II)V", id, challengeId);
}
void JniQBAsyncGetRecommendedTargets(int id) {
  callHost<void>("QBAsyncGetRecommendedTargets", "(I)V", id);
}
void JniQBShowLBSLayer(int mode) { callHost<void>("QBShowLBSLayer", "(I)V", mode); }
void JniQBHideLBSLayer() { callHost<void>("QBHideLBSLayer", "()V"); }
void JniQBShareToSocial(int id, const std::string& a, const std::string& b, const std::string& c) {
  callHost<void>("QBShareToSocial", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 id, a, b, c);
}
void JniQBShareToOneSocial(int id, const std::string& a, const std::string& b, const std::string& c,
                           const std::string& d) {
  callHost<void>("QBShareToOneSocial",
                 "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", id,
                 a, b, c, d);
}
void JniQBSharePicture(int id, const std::string& channel, const std::string& picturePath) {
  callHost<void>("QBSharePicture", "(ILjava/lang/String;Ljava/lang/String;)V", id, channel,
                 picturePath);
}
bool JniQBIsSocialAppInstall(const std::string& app) {
  return callHost<bool>("QBIsSocialAppInstall", "(Ljava/lang/String;)Z", app);
}
std::string JniQBGetAppURL() {
  return callHost<std::string>("QBGetAppURL", "()Ljava/lang/String;");
}
bool JniQBIsDevicePushOpened() { return callHost<bool>("QBIsDevicePushOpened", "()Z"); }
void JniQBSetDevicePushOnOff(bool on) { callHost<void>("QBSetDevicePushOnOff", "(Z)V", on); }
void JniQBCleanAllPush() { callHost<void>("QBCleanAllPush", "()V"); }
void JniQBDelayPush(const std::string& a, const std::string& b, const std::string& c) {
  callHost<void>("QBDelayPush", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b,
                 c);
}
void JniQBRepeatedPush(const std::string& key, const std::string& text, int value, int day,
                       bool flag, const std::string& time) {
  callHost<void>("QBRepeatedPush", "(Ljava/lang/String;Ljava/lang/String;IIZLjava/lang/String;)V",
                 key, text, value, day, flag, time);
}
void JniQBCancelPush(const std::string& key) {
  callHost<void>("QBCancelPush", "(Ljava/lang/String;)V", key);
}
void JniQBAsyncGetRecommendGameList(int id, int value) {
  callHost<void>("QBAsyncGetRecommendGameList", "(II)V", id, value);
}
void JniQBShowRecommendGame() { callHost<void>("QBShowRecommendGame", "()V"); }
void JniQBAsyncGetAD(int id, const std::string& slot) {
  callHost<void>("QBAsyncGetAD", "(ILjava/lang/String;)V", id, slot);
}
void JniQBShowAD(const std::string& text) {
  callHost<void>("QBShowAD", "(Ljava/lang/String;)V", text);
}
void JniQBTriggerBattleStart() { callHost<void>("QBTriggerBattleStart", "()V"); }
void JniQBTriggerScoreChange(int totalScore, int pointsAdded) {
  callHost<void>("QBTriggerScoreChange", "(II)V", totalScore, pointsAdded);
}
std::string JniQBGetDeviceID() {
  return callHost<std::string>("QBGetDeviceID", "()Ljava/lang/String;");
}
std::string JniQBGetLanguage() {
  return callHost<std::string>("QBGetLanguage", "()Ljava/lang/String;");
}
void JniQBAsyncGetRemoteTime(int id) { callHost<void>("QBAsyncGetRemoteTime", "(I)V", id); }
int JniQBGetTimeZone() { return callHost<int>("QBGetTimeZone", "()I"); }
void JniQBAsyncLoadURLImage(int id, const std::string& address) {
  callHost<void>("QBAsyncLoadURLImage", "(ILjava/lang/String;)V", id, address);
}
void JniQBGotoGame(int gameId) { callHost<void>("QBGotoGame", "(I)V", gameId); }
std::string JniQBGetWriteFilePath() {
  return callHost<std::string>("QBGetWriteFilePath", "()Ljava/lang/String;");
}
void JniEvaluationGame() { callHost<void>("EvaluationGame", "()V"); }
void JniShowTipMessage(const std::string& text) {
  callHost<void>("showMsgToast", "(Ljava/lang/String;)V", text);
}
void JniBannerInit() { callHost<void>("ADSInitYumiBanner", "()V"); }
void JniBannerShow() { callHost<void>("ADSShowYumiBanner", "()V"); }
void JniBannerShowOnTop() { callHost<void>("ADSShowYumiBannerOnTop", "()V"); }
void JniBannerHide() { callHost<void>("ADSHideYumiBanner", "()V"); }
void JniInterstitialInit() { callHost<void>("ADSInitYumiInterstitial", "()V"); }
void JniInterstitialShow() { callHost<void>("ADSShowYumiInterstitial", "()V"); }
bool JniInterstitialEnable() { return callHost<bool>("ADSIsYumiInterstitialLoaded", "()Z"); }
void JniinitAdmobBanner() { callHost<void>("ADSInitAdmobBanner", "()V"); }
void JniadmobShowBannerAD() { callHost<void>("ADSAdmobShowBanner", "()V"); }
void JniadmobShowBannerADOnTop() { callHost<void>("admobShowBannerADOnTop", "()V"); }
void JniadmobHideBannerAD() { callHost<void>("ADSAdmobHideBanner", "()V"); }
void JniinitAdmobInterstitial() { callHost<void>("ADSInitAdmobInterstitial", "()V"); }
bool JniisAdmobInterstitialReady() { return callHost<bool>("ADSIsAdmobInterstitialReady", "()Z"); }
void JniadmobShowInterstitial() { callHost<void>("ADSAdmobShowInterstitial", "()V"); }
void JniInitVungleVideo() { callHost<void>("ADSInitVungle", "()V"); }
bool JniIsVungleVideoReady() { return callHost<bool>("ADSIsVunleVedioReady", "()Z"); }
void JniVunglePlayVideo() { callHost<void>("ADSVunglePlayVedio", "()V"); }
