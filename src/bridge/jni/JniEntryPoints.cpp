// The native methods of com.quillbox.Tumblo.AppActivity. They run on whatever thread the host
// uses: each only converts its arguments and hands them on; the real work is queued to the
// main thread by the facade (or by GKADSHelper for ad events).
#include <jni.h>

#include <string>

#include "ads/GKADSHelper.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKIosAndroid.h"
#include "floe/app/EngineJni.h"
#include "floe/core/Director.h"
#include "floe/platform/JniHelper.h"
#include "shell/AppDelegate.h"

namespace {

// Real UTF-8; a null String is empty.
std::string utf8(JNIEnv* env, jstring s) { return floe::JniHelper::jstring2string(env, s); }

}  // namespace

extern "C" {

// The VM calls this while System.loadLibrary is loading the library, before that call returns to
// Java. That makes it the place for set-up that must be finished before the native methods below
// are used.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  // Registered now, so floe.Engine.runLoop finds the game's application.
  AppDelegate::createApplication();
  // Made here, before the host can call a native method: an answer or a notification that
  // comes before the engine runs must find these singletons, not build them on a host thread.
  floe::Director::getInstance();
  GKIosAndroid::GetInstance();
  GKAndroidCpp::toIns();
  // ADSEventBack below goes straight to this singleton, so it has to be made here along with the
  // facade.
  GKADSHelper::GetInstance();
  // The result tells the VM which JNI version the library needs; a value the VM does not support
  // makes the load fail.
  return floe::app::onJniLoad(vm);
}

// The VM finds a native method by its exported name, built from package, class and method.
// Renaming one here without the same change in AppActivity ends in an UnsatisfiedLinkError when
// Java calls it, so an odd spelling such as CallBack has to stay in step with the Java side.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncOtherUserInfoCallBack(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  // The text is copied into a std::string now because env belongs to this thread and the jstring
  // is a local reference that ends with this call, while the real work runs later on the main
  // thread. Comparing with JNI_FALSE turns the byte-sized jboolean into a proper bool.
  GKAndroidCpp::toIns()->QBAsyncOtherUserInfoCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                      utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncConsumeCreditCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  // A null text and an empty one both arrive as "", so the facade cannot tell them apart and ok
  // has to carry success or failure.
  GKAndroidCpp::toIns()->QBAsyncConsumeCreditCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                      utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncSetUserKVCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncSetUserKVCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                  utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetUserKVCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetUserKVCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                  utf8(env, text));
}
// Two different answers travel here: ok is passed as its own argument, and whether the revive has
// been used is in the text, where parseIsUsedFreeRevive reads "used".
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncIsUsedFreeReviveCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncIsUsedFreeReviveCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                         utf8(env, text));
}
// The text has another key than the query above: parseMarkFreeReviveUsed reads "revive", so the
// two parsers cannot stand in for each other.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncMarkFreeReviveUsedCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncMarkFreeReviveUsedCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                           utf8(env, text));
}
// One answer covers the credit and the two flags of FreshUserBrief.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncRefreshUserBriefCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncRefreshUserBriefCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                         utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncDrawRankRewardCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncDrawRankRewardCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                       utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetRankingAwardCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetRankingAwardCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                        utf8(env, text));
}
// Has the same five parameters as the other plain answers; only the line breaks differ, because of
// the long name.
JNIEXPORT void JNICALL
Java_com_quillbox_Tumblo_AppActivity_QBAsyncTakeAwardsAndGetRankingListCallback(JNIEnv* env,
                                                                                jobject, jint id,
                                                                                jboolean ok,
                                                                                jstring text) {
  GKAndroidCpp::toIns()->QBAsyncTakeAwardsAndGetRankingListCallback(
      static_cast<int>(id), ok != JNI_FALSE, utf8(env, text));
}
// Brings a list of records, while QBAsyncGetChallengeRecordCallback below brings a single one;
// GKRecordParser has a separate function for each shape.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetChallengeRecordListCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetChallengeRecordListCallback(static_cast<int>(id),
                                                               ok != JNI_FALSE, utf8(env, text));
}
// Intive is part of the exported symbol and is also used by the request and the facade. Correcting
// the spelling in C++ alone would cut the link to the Java method.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncIntiveChallengeCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncIntiveChallengeCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                        utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncAcceptChallengeCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncAcceptChallengeCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                        utf8(env, text));
}
// Brings a single record, so its text is an object for parseChallengeRecord and not the list that
// parseChallengeRecordList expects.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetChallengeRecordCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetChallengeRecordCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                           utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetRecommendedTargetsCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetRecommendedTargetsCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                              utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetRecommendGameListCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetRecommendGameListCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                             utf8(env, text));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetADCallback(JNIEnv* env,
                                                                                 jobject, jint id,
                                                                                 jboolean ok,
                                                                                 jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetADCallback(static_cast<int>(id), ok != JNI_FALSE,
                                              utf8(env, text));
}
// The text carries the two numbers of RemoteTime, ts and delay. Text that does not parse gives 0
// for both, which looks like an answer, so ok has to be looked at as well.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetRemoteTimeCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetRemoteTimeCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                      utf8(env, text));
}
// A second flag stands between ok and the text. The VM does not compare this parameter list with
// the Java declaration, so a changed order or type is reported neither at build time nor at load
// time and simply delivers wrong values. Both sides must be changed together.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncRankListCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jboolean second, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncRankListCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                 second != JNI_FALSE, utf8(env, text));
}
// Has the same shape as the rank list answer, with the second flag ahead of the text.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncGetRankingBetterAwardCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jboolean second, jstring text) {
  GKAndroidCpp::toIns()->QBAsyncGetRankingBetterAwardCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                              second != JNI_FALSE, utf8(env, text));
}
// The extra number comes after the text, in the Java declaration as well as here, and is handed on
// beside the text rather than merged into it.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncSubmitScoreCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring text, jint extra) {
  GKAndroidCpp::toIns()->QBAsyncSubmitScoreCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                    utf8(env, text), static_cast<int>(extra));
}
// Path and address are both strings, so swapping them would still compile; the order is path
// first, here and in the facade call.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBAsyncLoadURLImageCallback(
    JNIEnv* env, jobject, jint id, jboolean ok, jstring path, jstring address) {
  GKAndroidCpp::toIns()->QBAsyncLoadURLImageCallback(static_cast<int>(id), ok != JNI_FALSE,
                                                     utf8(env, path), utf8(env, address));
}
// Without text there is nothing to convert, so env stays unnamed. The next two share answers work
// the same way, each with its own facade method, so the kind of share is known without looking at
// the id.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBShareToSocialResult(JNIEnv*, jobject,
                                                                                  jint id,
                                                                                  jboolean ok) {
  GKAndroidCpp::toIns()->QBShareToSocialResult(static_cast<int>(id), ok != JNI_FALSE);
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBShareToOneSocialCallback(
    JNIEnv*, jobject, jint id, jboolean ok) {
  GKAndroidCpp::toIns()->QBShareToOneSocialCallback(static_cast<int>(id), ok != JNI_FALSE);
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBSharePictureCallback(JNIEnv*, jobject,
                                                                                   jint id,
                                                                                   jboolean ok) {
  GKAndroidCpp::toIns()->QBSharePictureCallback(static_cast<int>(id), ok != JNI_FALSE);
}
// From here on the host reports events, not answers to a request, so these methods have neither an
// id nor an ok flag.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventLoginStateChanged(JNIEnv*,
                                                                                     jobject,
                                                                                     jint value) {
  // The number is handed on as it comes, with no range check at this point; a jint has 32 bits, so
  // the cast to int loses nothing.
  GKAndroidCpp::toIns()->QBEventLoginStateChanged(static_cast<int>(value));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventCreditChanged(JNIEnv*, jobject,
                                                                                 jint value) {
  GKAndroidCpp::toIns()->QBEventCreditChanged(static_cast<int>(value));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventCloseLBSByChallenge(JNIEnv*,
                                                                                       jobject,
                                                                                       jint value) {
  GKAndroidCpp::toIns()->QBEventCloseLBSByChallenge(static_cast<int>(value));
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventShakeFindUser(JNIEnv* env,
                                                                                 jobject,
                                                                                 jstring text) {
  GKAndroidCpp::toIns()->QBEventShakeFindUser(utf8(env, text));
}
// parseAcceptedChallengeEvent takes nCredit and nRemainingTime from this text. Text that is not a
// JSON object gives an empty map, so a receiver must be ready for missing keys.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventDefaultPageAcceptedChallenge(
    JNIEnv* env, jobject, jstring text) {
  GKAndroidCpp::toIns()->QBEventDefaultPageAcceptedChallenge(utf8(env, text));
}
// Differs from the accepted event by one more key, nChallengeId, which is why it has its own
// parser, parseInvitedChallengeEvent.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventDefaultPageInvitedChallenge(
    JNIEnv* env, jobject, jstring text) {
  GKAndroidCpp::toIns()->QBEventDefaultPageInvitedChallenge(utf8(env, text));
}
// The type decides how the data is read in parsePushEvent: "challenge" with the data "42" gives
// the challengeId 42, "tag" keeps the data as text, and "top" does not use it. An unknown type is
// not rejected here; it ends as an empty map and a log line.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventReceivePush(JNIEnv* env, jobject,
                                                                               jstring type,
                                                                               jstring data) {
  GKAndroidCpp::toIns()->QBEventReceivePush(utf8(env, type), utf8(env, data));
}
// The call itself is the whole message, so there is nothing to convert and both JNI parameters
// stay unnamed.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventCloseUserCenter(JNIEnv*,
                                                                                   jobject) {
  GKAndroidCpp::toIns()->QBEventCloseUserCenter();
}
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_QBEventAcceptMission(JNIEnv*, jobject) {
  GKAndroidCpp::toIns()->QBEventAcceptMission();
}
// The name lacks the QB prefix of its neighbours, and the symbol has to match the Java method as
// it stands.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_EventUserExitGame(JNIEnv*, jobject) {
  GKAndroidCpp::toIns()->EventUserExitGame();
}
// The one native method here that bypasses GKAndroidCpp. GKADSHelper queues the event to the main
// thread itself, so that step must stay in the helper: this call may come in on another thread.
JNIEXPORT void JNICALL Java_com_quillbox_Tumblo_AppActivity_ADSEventBack(JNIEnv* env, jobject,
                                                                         jstring event) {
  GKADSHelper::GetInstance()->adsEventBack(utf8(env, event));
}

}  // extern "C"
