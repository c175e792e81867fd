// The host calls over JNI: each looks up the running activity through its static
// "getIntance" and calls one instance method on it. Anything missing (no VM, class, method or
// activity) or a Java exception leaves the call without effect: queries answer false, 0 or "".
#include "bridge/JniHostCalls.h"

#include <jni.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/jni/JniHostMethodTable.h"
#include "floe/base/Log.h"
#include "floe/platform/JniHelper.h"

namespace {

using floe::JniHelper;
using floe::JniMethodInfo;

// JNI's slash form of the class name. The getter and the instance methods are both looked up in
// this class, so moving the activity to another Java package means changing this string.
constexpr char kHostClass[] = "com/quillbox/Tumblo/AppActivity";

// Every instance method of the activity that the game calls: X(Java name, C++ type). The JNI
// signature is derived from the type, so a call cannot pass arguments other than those of the
// signature it looks up.
using Text = const std::string&;
// The list is expanded twice below, once into tag types for the calls and once into table rows, so
// the two cannot drift apart. A new host method needs a line here and a wrapper at the end of the
// file. The first argument is turned into the lookup string, so it must match the Java method
// letter for letter, odd spellings included.
#define TUMBLO_HOST_METHODS(X)                              \
  X(QBVersionSting, std::string())                          \
  X(QBOnGameLoaded, void())                                 \
  X(QBShowUserCenter, void())                               \
  X(QBHideUserCenter, void())                               \
  X(QBIsGuestLoggin, bool())                                \
  X(QBIsAccountLoggin, bool())                              \
  X(QBLogout, void())                                       \
  X(QBShowLoginLayer, void())                               \
  X(QBHideLoginLayer, void())                               \
  X(QBShowRegisterLayer, void())                            \
  X(QBHideRegisterLayer, void())                            \
  X(QBShowRankList, void())                                 \
  X(QBHideRankList, void())                                 \
  X(QBShowChallengeBox, void())                             \
  X(QBHideChallengeBox, void())                             \
  X(QBGetMyUserDetailInfo, std::string())                   \
  X(QBAsyncOtherUserInfo, void(int, int))                   \
  X(QBGetCurrentCredit, int())                              \
  X(QBAsyncConsumeCredit, void(int, int, Text))             \
  X(QBAsyncSetUserKV, void(int, Text, Text))                \
  X(QBAsyncGetUserKV, void(int, Text))                      \
  X(QBAsyncIsUsedFreeRevive, void(int))                     \
  X(QBAsyncMarkFreeReviveUsed, void(int))                   \
  X(QBAsyncRefreshUserBrief, void(int))                     \
  X(QBIsRankingOpened, bool())                              \
  X(QBAsyncRankList, void(int))                             \
  X(QBHasUnclaimeRankingReward, bool())                     \
  X(QBAsyncDrawRankReward, void(int))                       \
  X(QBAsyncGetRankingAward, void(int, int))                 \
  X(QBAsyncGetRankingBetterAward, void(int, int))           \
  X(QBAsyncTakeAwardsAndGetRankingList, void(int))          \
  X(QBAsyncGetChallengeRecordList, void(int))               \
  X(QBAsyncIntiveChallenge, void(int, int, Text, int))      \
  X(QBAsyncAcceptChallenge, void(int, int))                 \
  X(QBAsyncSubmitScore, void(int, int))                     \
  X(QBGetUserBattleStatus, int())                           \
  X(QBAsyncGetChallengeRecord, void(int, int))              \
  X(QBAsyncGetRecommendedTargets, void(int))                \
  X(QBShowLBSLayer, void(int))                              \
  X(QBHideLBSLayer, void())                                 \
  X(QBShareToSocial, void(int, Text, Text, Text))           \
  X(QBShareToOneSocial, void(int, Text, Text, Text, Text))  \
  X(QBSharePicture, void(int, Text, Text))                  \
  X(QBIsSocialAppInstall, bool(Text))                       \
  X(QBGetAppURL, std::string())                             \
  X(QBIsDevicePushOpened, bool())                           \
  X(QBSetDevicePushOnOff, void(bool))                       \
  X(QBCleanAllPush, void())                                 \
  X(QBDelayPush, void(Text, Text, Text))                    \
  X(QBRepeatedPush, void(Text, Text, int, int, bool, Text)) \
  X(QBCancelPush, void(Text))                               \
  X(QBAsyncGetRecommendGameList, void(int, int))            \
  X(QBShowRecommendGame, void())                            \
  X(QBAsyncGetAD, void(int, Text))                          \
  X(QBShowAD, void(Text))                                   \
  X(QBTriggerBattleStart, void())                           \
  X(QBTriggerScoreChange, void(int, int))                   \
  X(QBGetDeviceID, std::string())                           \
  X(QBGetLanguage, std::string())                           \
  X(QBAsyncGetRemoteTime, void(int))                        \
  X(QBGetTimeZone, int())                                   \
  X(QBAsyncLoadURLImage, void(int, Text))                   \
  X(QBGotoGame, void(int))                                  \
  X(QBGetWriteFilePath, std::string())                      \
  X(EvaluationGame, void())                                 \
  X(showMsgToast, void(Text))                               \
  X(ADSInitYumiBanner, void())                              \
  X(ADSShowYumiBanner, void())                              \
  X(ADSShowYumiBannerOnTop, void())                         \
  X(ADSHideYumiBanner, void())                              \
  X(ADSInitYumiInterstitial, void())                        \
  X(ADSShowYumiInterstitial, void())                        \
  X(ADSIsYumiInterstitialLoaded, bool())                    \
  X(ADSInitAdmobBanner, void())                             \
  X(ADSAdmobShowBanner, void())                             \
  X(admobShowBannerADOnTop, void())                         \
  X(ADSAdmobHideBanner, void())                             \
  X(ADSInitAdmobInterstitial, void())                       \
  X(ADSIsAdmobInterstitialReady, bool())                    \
  X(ADSAdmobShowInterstitial, void())                       \
  X(ADSInitVungle, void())                                  \
  X(ADSIsVunleVedioReady, bool())                           \
  X(ADSVunglePlayVedio, void())

// The getter's Java return type.
struct JavaObject {};

// There is no general definition, so a parameter or return type without a specialisation stops the
// build instead of producing a wrong signature. Supporting a new type also takes an add overload
// in Arguments or a result branch in callHost.
template <typename T>
struct JniCode;
template <>
struct JniCode<void> {
  static constexpr char text[] = "V";
};
template <>
struct JniCode<bool> {
  static constexpr char text[] = "Z";
};
template <>
struct JniCode<int> {
  static constexpr char text[] = "I";
};
template <>
struct JniCode<std::string> {
  static constexpr char text[] = "Ljava/lang/String;";
};
// A JNI lookup compares the return type too, so the Java getter has to be declared as returning
// Object; one declared with the activity's own class would not be found.
template <>
struct JniCode<JavaObject> {
  static constexpr char text[] = "Ljava/lang/Object;";
};

// Strips reference and const, so that a Text parameter finds the std::string code.
template <typename T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

// sizeof counts the terminating zero of the code, which is taken off here: "I" gives 1 and
// "Ljava/lang/String;" gives 18.
template <typename T>
constexpr std::size_t codeLength() {
  return sizeof(JniCode<Plain<T>>::text) - 1;
}

// Copies the text without its terminating zero and leaves the index just past the last character,
// so that calls can follow one another. Running past the array during constant evaluation is a
// compile error.
template <std::size_t N>
constexpr void append(std::array<char, N>& out, std::size_t& at, const char* text) {
  while (*text) out[at++] = *text++;
}

template <typename F>
struct JniSignature;
template <typename R, typename... A>
struct JniSignature<R(A...)> {
  // Two for the parentheses, then the codes of the parameters and of the result. For void(int,
  // Text) that is 2 + 1 + 18 + 1 = 22, the length of "(ILjava/lang/String;)V". The leading zero in
  // the fold lets an empty parameter list sum to 0.
  static constexpr std::size_t kLength = 2 + (std::size_t{0} + ... + codeLength<A>()) +
                                         codeLength<R>();
  static constexpr std::array<char, kLength + 1> make() {
    // One element more than the text and filled with zeros: the parts take exactly kLength
    // characters, so the last zero stays as the terminator that JNI needs.
    std::array<char, kLength + 1> out{};
    std::size_t at = 0;
    out[at++] = '(';
    (append(out, at, JniCode<Plain<A>>::text), ...);
    out[at++] = ')';
    append(out, at, JniCode<Plain<R>>::text);
    return out;
  }
  // Built at compile time with static storage, so the pointer handed out by signatureOf stays
  // valid for the whole run and can sit in the constexpr table.
  static constexpr std::array<char, kLength + 1> value = make();
};

template <typename F>
constexpr const char* signatureOf() {
  return JniSignature<F>::value.data();
}

// One tag per host method, carrying its name and type.
namespace method {
// The Java name becomes both a C++ type and a string, so a wrapper that misspells it fails to
// compile rather than at lookup.
#define TUMBLO_HOST_METHOD_TAG(method, type) \
  struct method {                            \
    static constexpr char name[] = #method;  \
    using Type = type;                       \
  };
TUMBLO_HOST_METHODS(TUMBLO_HOST_METHOD_TAG)
#undef TUMBLO_HOST_METHOD_TAG
}  // namespace method

// The HostMethod constructor looks the getter up through this row, so the table shows the same
// name and signature that are used at run time. The signature comes out as "()Ljava/lang/Object;".
constexpr JniHostMethodRow kGetInstance{"getIntance", signatureOf<JavaObject()>(), true};

constexpr JniHostMethodRow kHostMethods[] = {
    kGetInstance,
#define TUMBLO_HOST_METHOD_ROW(method, type) {#method, signatureOf<type>(), false},
    TUMBLO_HOST_METHODS(TUMBLO_HOST_METHOD_ROW)
#undef TUMBLO_HOST_METHOD_ROW
};

// The activity and one of its methods, for one call.
class HostMethod {
 public:
  // Makes two lookups: the static getter for the activity, then the instance method. method_ is
  // set last, so a return at an earlier step leaves it null and found() answers false.
  HostMethod(const char* name, const char* signature) {
    JniMethodInfo getter;
    if (!JniHelper::getStaticMethodInfo(getter, kHostClass, kGetInstance.name,
                                        kGetInstance.signature)) {
      return;
    }
    env_ = getter.env;
    // A local reference to the activity is taken for each call and not kept, so a later call asks
    // again and gets whatever the getter returns then.
    activity_ = env_->CallStaticObjectMethod(getter.classID, getter.methodID);
    // Released before the result is examined, so the early return below does not leak it; JNI
    // permits DeleteLocalRef while an exception is pending.
    env_->DeleteLocalRef(getter.classID);
    // The exception test stands first so that a pending exception is cleared even when the result
    // is null.
    if (JniHelper::clearException(env_, "AppActivity.getIntance") || !activity_) {
      floe::log("host call %s: no running activity", name);
      return;
    }
    // Done before the instance method is looked up, so that a loader stored now is in place for
    // that lookup.
    cacheClassLoader();
    JniMethodInfo info;
    if (!JniHelper::getMethodInfo(info, kHostClass, name, signature)) return;
    // The method ID stays valid for as long as the class is loaded and does not depend on this
    // local reference.
    info.env->DeleteLocalRef(info.classID);
    method_ = info.methodID;
  }
  // Runs after failed lookups as well: both members are null if the getter was not found, and the
  // activity is released even when its method was not found.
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
    // Shared by all calls on all threads. It is set only after setClassLoaderFrom succeeds, so a
    // failure is tried again by the next call; two threads arriving together may both do the work
    // before either stores true.
    static std::atomic<bool> cached{false};
    if (!cached.load(std::memory_order_acquire) && JniHelper::setClassLoaderFrom(activity_)) {
      cached.store(true, std::memory_order_release);
    }
  }

  // A JNIEnv and local references belong to the thread that obtained them, so a HostMethod has to
  // be used and destroyed on the thread that made it.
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
  // The separate overload keeps a bool out of the int one: for signature code Z, JNI reads the z
  // member of the jvalue, not i.
  void add(bool v) {
    jvalue j;
    j.z = v ? JNI_TRUE : JNI_FALSE;
    values_.push_back(j);
  }
  void add(const std::string& v) {
    jstring s = JniHelper::newStringUTF8(env_, v);
    // A failed string still takes its place in both vectors, which keeps later arguments in
    // position, but complete_ stays false from then on and callHost gives up the call, so Java
    // does not receive a null in place of the text.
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
  // Made before jargs and therefore destroyed after it: the strings go first, the activity last.
  HostMethod host(name, signature);
  // R() is false, 0 or an empty string, and for void it makes this a plain return.
  if (!host.found()) return R();
  JNIEnv* env = host.env();
  Arguments jargs(env);
  (jargs.add(args), ...);
  if (!jargs.complete()) {
    floe::log("host call %s: a text argument could not be passed; not called", name);
    return R();
  }
  if constexpr (std::is_void_v<R>) {
    // The forms ending in A take a jvalue array, so C++ promotion of variadic arguments plays no
    // part. Clearing afterwards keeps a Java exception from staying pending into the next JNI
    // call.
    env->CallVoidMethodA(host.activity(), host.method(), jargs.data());
    JniHelper::clearException(env, name);
  } else if constexpr (std::is_same_v<R, bool>) {
    const jboolean result = env->CallBooleanMethodA(host.activity(), host.method(), jargs.data());
    // After an exception the returned value means nothing, so it is dropped for the default.
    if (JniHelper::clearException(env, name)) return false;
    return result != JNI_FALSE;
  } else if constexpr (std::is_same_v<R, int>) {
    const jint result = env->CallIntMethodA(host.activity(), host.method(), jargs.data());
    if (JniHelper::clearException(env, name)) return 0;
    return static_cast<int>(result);
  } else {
    // A result type that has a JniCode but no branch above is stopped here at compile time.
    static_assert(std::is_same_v<R, std::string>);
    jobject result = env->CallObjectMethodA(host.activity(), host.method(), jargs.data());
    if (JniHelper::clearException(env, name)) return std::string();
    std::string text = JniHelper::jstring2string(env, static_cast<jstring>(result));
    JniHelper::deleteLocalRef(env, result);
    return text;
  }
}

template <typename F>
struct Caller;
template <typename R, typename... P>
struct Caller<R(P...)> {
  // Taking P here converts the arguments before callHost deduces their types. A string literal
  // given for a Text parameter becomes a std::string that lives until run returns. Passed on
  // unconverted, it would pick add(bool), because pointer to bool ranks above building a
  // std::string, and the jvalue would no longer fit the signature.
  static R run(const char* name, const char* signature, P... args) {
    return callHost<R>(name, signature, args...);
  }
};

// The arguments are converted to the method's declared parameter types.
template <typename Method, typename... A>
auto call(A&&... args) {
  using Type = typename Method::Type;
  return Caller<Type>::run(Method::name, signatureOf<Type>(), std::forward<A>(args)...);
}

}  // namespace

const JniHostMethodRow* jniHostMethodTable(std::size_t& count) {
  count = sizeof(kHostMethods) / sizeof(kHostMethods[0]);
  return kHostMethods;
}

std::string JniQBVersionSting() { return call<method::QBVersionSting>(); }
void JniQBOnGameLoaded() { call<method::QBOnGameLoaded>(); }
void JniQBShowUserCenter() { call<method::QBShowUserCenter>(); }
void JniQBHideUserCenter() { call<method::QBHideUserCenter>(); }
bool JniQBIsGuestLoggin() { return call<method::QBIsGuestLoggin>(); }
bool JniQBIsAccountLoggin() { return call<method::QBIsAccountLoggin>(); }
void JniQBLogOut() { call<method::QBLogout>(); }
void JniQBShowLoginLayer() { call<method::QBShowLoginLayer>(); }
void JniQBHideLoginLayer() { call<method::QBHideLoginLayer>(); }
void JniQBShowRegisterLayer() { call<method::QBShowRegisterLayer>(); }
void JniQBHideRegisterLayer() { call<method::QBHideRegisterLayer>(); }
void JniQBShowRankList() { call<method::QBShowRankList>(); }
void JniQBHideRankList() { call<method::QBHideRankList>(); }
void JniQBShowChallengeBox() { call<method::QBShowChallengeBox>(); }
void JniQBHideChallengeBox() { call<method::QBHideChallengeBox>(); }
std::string JniQBGetMyUserDetailInfo() { return call<method::QBGetMyUserDetailInfo>(); }
void JniQBAsyncOtherUserInfo(int id, int uid) { call<method::QBAsyncOtherUserInfo>(id, uid); }
// A failed call also answers 0, so a caller cannot tell it from an empty balance.
int JniQBGetCurrentCredit() { return call<method::QBGetCurrentCredit>(); }
void JniQBAsyncConsumeCredit(int id, int amount, const std::string& reason) {
  call<method::QBAsyncConsumeCredit>(id, amount, reason);
}
void JniQBAsyncSetUserKV(int id, const std::string& key, const std::string& value) {
  call<method::QBAsyncSetUserKV>(id, key, value);
}
void JniQBAsyncGetUserKV(int id, const std::string& key) {
  call<method::QBAsyncGetUserKV>(id, key);
}
void JniQBAsyncIsUsedFreeRevive(int id) { call<method::QBAsyncIsUsedFreeRevive>(id); }
void JniQBAsyncMarkFreeReviveUsed(int id) { call<method::QBAsyncMarkFreeReviveUsed>(id); }
void JniQBAsyncRefreshUserBrief(int id) { call<method::QBAsyncRefreshUserBrief>(id); }
bool JniQBIsRankingOpened() { return call<method::QBIsRankingOpened>(); }
void JniQBAsyncRankList(int id) { call<method::QBAsyncRankList>(id); }
bool JniQBHasUnclaimeRankingReward() { return call<method::QBHasUnclaimeRankingReward>(); }
void JniQBAsyncDrawRankReward(int id) { call<method::QBAsyncDrawRankReward>(id); }
void JniQBQBAsyncGetRankingAward(int id, int rank) {
  call<method::QBAsyncGetRankingAward>(id, rank);
}
void JniQBQBAsyncGetRankingBetterAward(int id, int rank) {
  call<method::QBAsyncGetRankingBetterAward>(id, rank);
}
void JniQBAsyncTakeAwardsAndGetRankingList(int id) {
  call<method::QBAsyncTakeAwardsAndGetRankingList>(id);
}
void JniQBAsyncGetChallengeRecordList(int id) { call<method::QBAsyncGetChallengeRecordList>(id); }
void JniQBAsyncIntiveChallenge(int id, int targetUid, const std::string& manifesto, int stake) {
  call<method::QBAsyncIntiveChallenge>(id, targetUid, manifesto, stake);
}
void JniQBAsyncAcceptChallenge(int id, int challengeId) {
  call<method::QBAsyncAcceptChallenge>(id, challengeId);
}
void JniQBAsyncSubmitScore(int id, int score) { call<method::QBAsyncSubmitScore>(id, score); }
int JniQBGetUserBattleStatus() { return call<method::QBGetUserBattleStatus>(); }
void JniQBAsyncGetChallengeRecord(int id, int challengeId) {
  call<method::QBAsyncGetChallengeRecord>(id, challengeId);
}
void JniQBAsyncGetRecommendedTargets(int id) { call<method::QBAsyncGetRecommendedTargets>(id); }
void JniQBShowLBSLayer(int mode) { call<method::QBShowLBSLayer>(mode); }
void JniQBHideLBSLayer() { call<method::QBHideLBSLayer>(); }
void JniQBShareToSocial(int id, const std::string& a, const std::string& b, const std::string& c) {
  call<method::QBShareToSocial>(id, a, b, c);
}
void JniQBShareToOneSocial(int id, const std::string& a, const std::string& b, const std::string& c,
                           const std::string& d) {
  call<method::QBShareToOneSocial>(id, a, b, c, d);
}
void JniQBSharePicture(int id, const std::string& channel, const std::string& picturePath) {
  call<method::QBSharePicture>(id, channel, picturePath);
}
bool JniQBIsSocialAppInstall(const std::string& app) {
  return call<method::QBIsSocialAppInstall>(app);
}
std::string JniQBGetAppURL() { return call<method::QBGetAppURL>(); }
bool JniQBIsDevicePushOpened() { return call<method::QBIsDevicePushOpened>(); }
void JniQBSetDevicePushOnOff(bool on) { call<method::QBSetDevicePushOnOff>(on); }
void JniQBCleanAllPush() { call<method::QBCleanAllPush>(); }
void JniQBDelayPush(const std::string& a, const std::string& b, const std::string& c) {
  call<method::QBDelayPush>(a, b, c);
}
void JniQBRepeatedPush(const std::string& key, const std::string& text, int value, int day,
                       bool flag, const std::string& time) {
  call<method::QBRepeatedPush>(key, text, value, day, flag, time);
}
void JniQBCancelPush(const std::string& key) { call<method::QBCancelPush>(key); }
void JniQBAsyncGetRecommendGameList(int id, int value) {
  call<method::QBAsyncGetRecommendGameList>(id, value);
}
void JniQBShowRecommendGame() { call<method::QBShowRecommendGame>(); }
void JniQBAsyncGetAD(int id, const std::string& slot) { call<method::QBAsyncGetAD>(id, slot); }
void JniQBShowAD(const std::string& text) { call<method::QBShowAD>(text); }
void JniQBTriggerBattleStart() { call<method::QBTriggerBattleStart>(); }
// Both values are ints, so the compiler would not notice them swapped; the total goes first.
void JniQBTriggerScoreChange(int totalScore, int pointsAdded) {
  call<method::QBTriggerScoreChange>(totalScore, pointsAdded);
}
std::string JniQBGetDeviceID() { return call<method::QBGetDeviceID>(); }
std::string JniQBGetLanguage() { return call<method::QBGetLanguage>(); }
void JniQBAsyncGetRemoteTime(int id) { call<method::QBAsyncGetRemoteTime>(id); }
int JniQBGetTimeZone() { return call<method::QBGetTimeZone>(); }
void JniQBAsyncLoadURLImage(int id, const std::string& address) {
  call<method::QBAsyncLoadURLImage>(id, address);
}
void JniQBGotoGame(int gameId) { call<method::QBGotoGame>(gameId); }
std::string JniQBGetWriteFilePath() { return call<method::QBGetWriteFilePath>(); }
void JniEvaluationGame() { call<method::EvaluationGame>(); }
void JniShowTipMessage(const std::string& text) { call<method::showMsgToast>(text); }
// The plain banner and interstitial wrappers lead to the Yumi methods; the Admob and Vungle
// methods have wrappers of their own below.
void JniBannerInit() { call<method::ADSInitYumiBanner>(); }
void JniBannerShow() { call<method::ADSShowYumiBanner>(); }
void JniBannerShowOnTop() { call<method::ADSShowYumiBannerOnTop>(); }
void JniBannerHide() { call<method::ADSHideYumiBanner>(); }
void JniInterstitialInit() { call<method::ADSInitYumiInterstitial>(); }
void JniInterstitialShow() { call<method::ADSShowYumiInterstitial>(); }
bool JniInterstitialEnable() { return call<method::ADSIsYumiInterstitialLoaded>(); }
void JniinitAdmobBanner() { call<method::ADSInitAdmobBanner>(); }
void JniadmobShowBannerAD() { call<method::ADSAdmobShowBanner>(); }
void JniadmobShowBannerADOnTop() { call<method::admobShowBannerADOnTop>(); }
void JniadmobHideBannerAD() { call<method::ADSAdmobHideBanner>(); }
void JniinitAdmobInterstitial() { call<method::ADSInitAdmobInterstitial>(); }
bool JniisAdmobInterstitialReady() { return call<method::ADSIsAdmobInterstitialReady>(); }
void JniadmobShowInterstitial() { call<method::ADSAdmobShowInterstitial>(); }
void JniInitVungleVideo() { call<method::ADSInitVungle>(); }
// False covers both a video that is not ready and a call that failed. The tag keeps the Java
// spelling, which the lookup needs exactly.
bool JniIsVungleVideoReady() { return call<method::ADSIsVunleVedioReady>(); }
void JniVunglePlayVideo() { call<method::ADSVunglePlayVedio>(); }
