/*
 * Describes the boundary between the C++ library and the Java activity as macro tables, and
 * generates nothing by itself: an includer supplies a macro X that takes a row's columns, and
 * every row then turns into one piece of code. A request leaves through a call row with its id
 * first, and its answer returns through an answer row, whose shape TUMBLO_SHAPE joins to a part
 * name to pick the matching list. Notifications come in the same way, but without an id. The
 * header includes nothing, so std::string, HostAnswer, the JNI types and utf8 must be declared
 * wherever a part that names them is expanded.
 */
#pragma once
// The host interface, written once: every method of the activity that the library calls and
// every native method through which the activity answers or notifies. The rest of the bridge is
// expanded from these lists (X-macros):
//   TUMBLO_HOST_CALLS, TUMBLO_AD_CALLS -> the Jni* prototypes (JniHostCalls.h), their JNI
//       definitions and the table of looked-up methods (jni/JniHostCalls.cpp, signatures derived
//       from the C++ types), GKAndroidCpp's forwarding methods, the fake host's recording
//   TUMBLO_HOST_ANSWERS -> the exported Java_com_quillbox_Tumblo_AppActivity_* entry points
//       (jni/JniEntryPoints.cpp), GKAndroidCpp's and GKIosAndroid's answer entry points (each
//       hands a HostAnswer to the facade's pending-request table)
//   TUMBLO_HOST_NOTIFICATIONS -> the entry points and GKAndroidCpp's forwarding; the facade's
//       notification bodies (which event to post) stay hand-written in GKIosAndroid.cpp
// The names are the host contract's (host/test/host_methods.txt, native_methods.txt) and stay
// exactly as they are, misspellings included.

// Outward calls that GKAndroidCpp forwards (the facade's route):
//   X(GKAndroidCpp method, Jni free function, Java method, result, (parameters), (arguments))
// Asynchronous requests take the request id first. Strings travel as modified UTF-8.
#define TUMBLO_HOST_CALLS(X)                                                                       \
  X(QBVersionSting, JniQBVersionSting, QBVersionSting, std::string, (), ())                        \
  X(QBOnGameLoaded, JniQBOnGameLoaded, QBOnGameLoaded, void, (), ())                               \
  X(QBShowUserCenter, JniQBShowUserCenter, QBShowUserCenter, void, (), ())                         \
  X(QBHideUserCenter, JniQBHideUserCenter, QBHideUserCenter, void, (), ())                         \
  X(QBIsGuestLoggin, JniQBIsGuestLoggin, QBIsGuestLoggin, bool, (), ())                            \
  X(QBIsAccountLoggin, JniQBIsAccountLoggin, QBIsAccountLoggin, bool, (), ())                      \
  X(QBLogOut, JniQBLogOut, QBLogout, void, (), ())                                                 \
  X(QBShowLoginLayer, JniQBShowLoginLayer, QBShowLoginLayer, void, (), ())                         \
  X(QBHideLoginLayer, JniQBHideLoginLayer, QBHideLoginLayer, void, (), ())                         \
  X(QBShowRegisterLayer, JniQBShowRegisterLayer, QBShowRegisterLayer, void, (), ())                \
  X(QBHideRegisterLayer, JniQBHideRegisterLayer, QBHideRegisterLayer, void, (), ())                \
  X(QBShowRankList, JniQBShowRankList, QBShowRankList, void, (), ())                               \
  X(QBHideRankList, JniQBHideRankList, QBHideRankList, void, (), ())                               \
  X(QBShowChallengeBox, JniQBShowChallengeBox, QBShowChallengeBox, void, (), ())                   \
  X(QBHideChallengeBox, JniQBHideChallengeBox, QBHideChallengeBox, void, (), ())                   \
  X(QBGetMyUserDetailInfo, JniQBGetMyUserDetailInfo, QBGetMyUserDetailInfo, std::string, (), ())   \
  X(QBAsyncOtherUserInfo, JniQBAsyncOtherUserInfo, QBAsyncOtherUserInfo, void, (int id, int uid),  \
    (id, uid))                                                                                     \
  X(QBGetCurrentCredit, JniQBGetCurrentCredit, QBGetCurrentCredit, int, (), ())                    \
  X(QBAsyncConsumeCredit, JniQBAsyncConsumeCredit, QBAsyncConsumeCredit, void,                     \
    (int id, int amount, const std::string& reason), (id, amount, reason))                         \
  X(QBAsyncSetUserKV, JniQBAsyncSetUserKV, QBAsyncSetUserKV, void,                                 \
    (int id, const std::string& key, const std::string& value), (id, key, value))                  \
  X(QBAsyncGetUserKV, JniQBAsyncGetUserKV, QBAsyncGetUserKV, void,                                 \
    (int id, const std::string& key), (id, key))                                                   \
  X(QBAsyncIsUsedFreeRevive, JniQBAsyncIsUsedFreeRevive, QBAsyncIsUsedFreeRevive, void, (int id),  \
    (id))                                                                                          \
  X(QBAsyncMarkFreeReviveUsed, JniQBAsyncMarkFreeReviveUsed, QBAsyncMarkFreeReviveUsed, void,      \
    (int id), (id))                                                                                \
  X(QBAsyncRefreshUserBrief, JniQBAsyncRefreshUserBrief, QBAsyncRefreshUserBrief, void, (int id),  \
    (id))                                                                                          \
  X(QBIsRankingOpened, JniQBIsRankingOpened, QBIsRankingOpened, bool, (), ())                      \
  X(QBAsyncRankList, JniQBAsyncRankList, QBAsyncRankList, void, (int id), (id))                    \
  X(QBHasUnclaimeRankingReward, JniQBHasUnclaimeRankingReward, QBHasUnclaimeRankingReward, bool,   \
    (), ())                                                                                        \
  X(QBAsyncDrawRankReward, JniQBAsyncDrawRankReward, QBAsyncDrawRankReward, void, (int id), (id))  \
  X(QBAsyncGetRankingAward, JniQBQBAsyncGetRankingAward, QBAsyncGetRankingAward, void,             \
    (int id, int rank), (id, rank))                                                                \
  X(QBAsyncGetRankingBetterAward, JniQBQBAsyncGetRankingBetterAward, QBAsyncGetRankingBetterAward, \
    void, (int id, int rank), (id, rank))                                                          \
  X(QBAsyncTakeAwardsAndGetRankingList, JniQBAsyncTakeAwardsAndGetRankingList,                     \
    QBAsyncTakeAwardsAndGetRankingList, void, (int id), (id))                                      \
  X(QBAsyncGetChallengeRecordList, JniQBAsyncGetChallengeRecordList,                               \
    QBAsyncGetChallengeRecordList, void, (int id), (id))                                           \
  X(QBAsyncIntiveChallenge, JniQBAsyncIntiveChallenge, QBAsyncIntiveChallenge, void,               \
    (int id, int targetUid, const std::string& manifesto, int stake),                              \
    (id, targetUid, manifesto, stake))                                                             \
  X(QBAsyncAcceptChallenge, JniQBAsyncAcceptChallenge, QBAsyncAcceptChallenge, void,               \
    (int id, int challengeId), (id, challengeId))                                                  \
  X(QBAsyncSubmitScore, JniQBAsyncSubmitScore, QBAsyncSubmitScore, void, (int id, int score),      \
    (id, score))                                                                                   \
  X(QBGetUserBattleStatus, JniQBGetUserBattleStatus, QBGetUserBattleStatus, int, (), ())           \
  X(QBAsyncGetChallengeRecord, JniQBAsyncGetChallengeRecord, QBAsyncGetChallengeRecord, void,      \
    (int id, int challengeId), (id, challengeId))                                                  \
  X(QBAsyncGetRecommendedTargets, JniQBAsyncGetRecommendedTargets, QBAsyncGetRecommendedTargets,   \
    void, (int id), (id))                                                                          \
  X(QBShowLBSLayer, JniQBShowLBSLayer, QBShowLBSLayer, void, (int mode), (mode))                   \
  X(QBHideLBSLayer, JniQBHideLBSLayer, QBHideLBSLayer, void, (), ())                               \
  X(QBShareToSocial, JniQBShareToSocial, QBShareToSocial, void,                                    \
    (int id, const std::string& a, const std::string& b, const std::string& c), (id, a, b, c))     \
  X(QBShareToOneSocial, JniQBShareToOneSocial, QBShareToOneSocial, void,                           \
    (int id, const std::string& a, const std::string& b, const std::string& c,                     \
     const std::string& d),                                                                        \
    (id, a, b, c, d))                                                                              \
  X(QBSharePicture, JniQBSharePicture, QBSharePicture, void,                                       \
    (int id, const std::string& channel, const std::string& picturePath),                          \
    (id, channel, picturePath))                                                                    \
  X(QBIsSocialAppInstall, JniQBIsSocialAppInstall, QBIsSocialAppInstall, bool,                     \
    (const std::string& app), (app))                                                               \
  X(QBGetAppURL, JniQBGetAppURL, QBGetAppURL, std::string, (), ())                                 \
  X(QBIsDevicePushOpened, JniQBIsDevicePushOpened, QBIsDevicePushOpened, bool, (), ())             \
  X(QBSetDevicePushOnOff, JniQBSetDevicePushOnOff, QBSetDevicePushOnOff, void, (bool on), (on))    \
  X(QBCleanAllPush, JniQBCleanAllPush, QBCleanAllPush, void, (), ())                               \
  X(QBDelayPush, JniQBDelayPush, QBDelayPush, void,                                                \
    (const std::string& a, const std::string& b, const std::string& c), (a, b, c))                 \
  X(QBRepeatedPush, JniQBRepeatedPush, QBRepeatedPush, void,                                       \
    (const std::string& key, const std::string& text, int value, int day, bool flag,               \
     const std::string& time),                                                                     \
    (key, text, value, day, flag, time))                                                           \
  X(QBCancelPush, JniQBCancelPush, QBCancelPush, void, (const std::string& key), (key))            \
  X(QBAsyncGetRecommendGameList, JniQBAsyncGetRecommendGameList, QBAsyncGetRecommendGameList,      \
    void, (int id, int value), (id, value))                                                        \
  X(QBShowRecommendGame, JniQBShowRecommendGame, QBShowRecommendGame, void, (), ())                \
  X(QBAsyncGetAD, JniQBAsyncGetAD, QBAsyncGetAD, void, (int id, const std::string& slot),          \
    (id, slot))                                                                                    \
  X(QBShowAD, JniQBShowAD, QBShowAD, void, (const std::string& text), (text))                      \
  X(QBTriggerBattleStart, JniQBTriggerBattleStart, QBTriggerBattleStart, void, (), ())             \
  X(QBTriggerScoreChange, JniQBTriggerScoreChange, QBTriggerScoreChange, void,                     \
    (int totalScore, int pointsAdded), (totalScore, pointsAdded))                                  \
  X(QBGetDeviceID, JniQBGetDeviceID, QBGetDeviceID, std::string, (), ())                           \
  X(QBGetLanguage, JniQBGetLanguage, QBGetLanguage, std::string, (), ())                           \
  X(QBAsyncGetRemoteTime, JniQBAsyncGetRemoteTime, QBAsyncGetRemoteTime, void, (int id), (id))     \
  X(QBGetTimeZone, JniQBGetTimeZone, QBGetTimeZone, int, (), ())                                   \
  X(QBAsyncLoadURLImage, JniQBAsyncLoadURLImage, QBAsyncLoadURLImage, void,                        \
    (int id, const std::string& address), (id, address))                                           \
  X(QBGotoGame, JniQBGotoGame, QBGotoGame, void, (int gameId), (gameId))                           \
  X(QBGetWriteFilePath, JniQBGetWriteFilePath, QBGetWriteFilePath, std::string, (), ())            \
  X(EvaluationGame, JniEvaluationGame, EvaluationGame, void, (), ())                               \
  X(showTipMessage, JniShowTipMessage, showMsgToast, void, (const std::string& text), (text))

// Outward calls of the ad networks, made directly by GKADSHelper (no GKAndroidCpp method):
//   X(Jni free function, Java method, result, (parameters), (arguments))
#define TUMBLO_AD_CALLS(X)                                                  \
  X(JniBannerInit, ADSInitYumiBanner, void, (), ())                         \
  X(JniBannerShow, ADSShowYumiBanner, void, (), ())                         \
  X(JniBannerShowOnTop, ADSShowYumiBannerOnTop, void, (), ())               \
  X(JniBannerHide, ADSHideYumiBanner, void, (), ())                         \
  X(JniInterstitialInit, ADSInitYumiInterstitial, void, (), ())             \
  X(JniInterstitialShow, ADSShowYumiInterstitial, void, (), ())             \
  X(JniInterstitialEnable, ADSIsYumiInterstitialLoaded, bool, (), ())       \
  X(JniinitAdmobBanner, ADSInitAdmobBanner, void, (), ())                   \
  X(JniadmobShowBannerAD, ADSAdmobShowBanner, void, (), ())                 \
  X(JniadmobShowBannerADOnTop, admobShowBannerADOnTop, void, (), ())        \
  X(JniadmobHideBannerAD, ADSAdmobHideBanner, void, (), ())                 \
  X(JniinitAdmobInterstitial, ADSInitAdmobInterstitial, void, (), ())       \
  X(JniisAdmobInterstitialReady, ADSIsAdmobInterstitialReady, bool, (), ()) \
  X(JniadmobShowInterstitial, ADSAdmobShowInterstitial, void, (), ())       \
  X(JniInitVungleVideo, ADSInitVungle, void, (), ())                        \
  X(JniIsVungleVideoReady, ADSIsVunleVedioReady, bool, (), ())              \
  X(JniVunglePlayVideo, ADSVunglePlayVedio, void, (), ())

// Answers to asynchronous requests (any host thread):
//   X(Java native method, GKAndroidCpp method, GKIosAndroid method, shape)
// The shape (below) gives the parameters after the JNI environment and the activity.
#define TUMBLO_HOST_ANSWERS(X)                                                                   \
  X(QBAsyncOtherUserInfoCallBack, QBAsyncOtherUserInfoCallback, QBAsyncOtherUserInfoCallback,    \
    ANSWER_TEXT)                                                                                 \
  X(QBAsyncConsumeCreditCallback, QBAsyncConsumeCreditCallback, QBAsyncConsumeCreditCallback,    \
    ANSWER_TEXT)                                                                                 \
  X(QBAsyncSetUserKVCallback, QBAsyncSetUserKVCallback, QBAsyncSetUserKVCallback, ANSWER_TEXT)   \
  X(QBAsyncGetUserKVCallback, QBAsyncGetUserKVCallback, QBAsyncGetUserKVCallback, ANSWER_TEXT)   \
  X(QBAsyncIsUsedFreeReviveCallback, QBAsyncIsUsedFreeReviveCallback,                            \
    QBAsyncIsUsedFreeReviveCallback, ANSWER_TEXT)                                                \
  X(QBAsyncMarkFreeReviveUsedCallback, QBAsyncMarkFreeReviveUsedCallback,                        \
    QBAsyncMarkFreeReviveUsedCallback, ANSWER_TEXT)                                              \
  X(QBAsyncRefreshUserBriefCallback, QBAsyncRefreshUserBriefCallback,                            \
    QBAsyncRefreshUserBriefCallback, ANSWER_TEXT)                                                \
  X(QBAsyncRankListCallback, QBAsyncRankListCallback, QBAsyncRankListCallback, ANSWER_FLAG_TEXT) \
  X(QBAsyncDrawRankRewardCallback, QBAsyncDrawRankRewardCallback, QBAsyncDrawRankRewardCallback, \
    ANSWER_TEXT)                                                                                 \
  X(QBAsyncGetRankingAwardCallback, QBAsyncGetRankingAwardCallback,                              \
    QBAsyncGetRankingAwardCallback, ANSWER_TEXT)                                                 \
  X(QBAsyncGetRankingBetterAwardCallback, QBAsyncGetRankingBetterAwardCallback,                  \
    QBAsyncGetRankingBetterAwardCallback, ANSWER_FLAG_TEXT)                                      \
  X(QBAsyncTakeAwardsAndGetRankingListCallback, QBAsyncTakeAwardsAndGetRankingListCallback,      \
    QBAsyncTakeAwardsAndGetRankingListCallback, ANSWER_TEXT)                                     \
  X(QBAsyncGetChallengeRecordListCallback, QBAsyncGetChallengeRecordListCallback,                \
    QBAsyncGetChallengeRecordListCallback, ANSWER_TEXT)                                          \
  X(QBAsyncIntiveChallengeCallback, QBAsyncIntiveChallengeCallback,                              \
    QBAsyncInviteChallengeCallback, ANSWER_TEXT)                                                 \
  X(QBAsyncAcceptChallengeCallback, QBAsyncAcceptChallengeCallback,                              \
    QBAsyncAcceptChallengeCallback, ANSWER_TEXT)                                                 \
  X(QBAsyncSubmitScoreCallback, QBAsyncSubmitScoreCallback, QBAsyncSubmitScoreCallback,          \
    ANSWER_TEXT_INT)                                                                             \
  X(QBAsyncGetChallengeRecordCallback, QBAsyncGetChallengeRecordCallback,                        \
    QBAsyncGetChallengeRecordCallback, ANSWER_TEXT)                                              \
  X(QBAsyncGetRecommendedTargetsCallback, QBAsyncGetRecommendedTargetsCallback,                  \
    QBAsyncGetRecommendedTargetsCallback, ANSWER_TEXT)                                           \
  X(QBShareToSocialResult, QBShareToSocialResult, QBShareToSocialCallback, ANSWER_FLAG)          \
  X(QBShareToOneSocialCallback, QBShareToOneSocialCallback, QBShareToOneSocialCallback,          \
    ANSWER_FLAG)                                                                                 \
  X(QBSharePictureCallback, QBSharePictureCallback, QBSharePictureCallback, ANSWER_FLAG)         \
  X(QBAsyncGetRecommendGameListCallback, QBAsyncGetRecommendGameListCallback,                    \
    QBAsyncGetRecommendGameListCallback, ANSWER_TEXT)                                            \
  X(QBAsyncGetADCallback, QBAsyncGetADCallback, QBAsyncGetADCallback, ANSWER_TEXT)               \
  X(QBAsyncGetRemoteTimeCallback, QBAsyncGetRemoteTimeCallback, QBAsyncGetRemoteTimeCallback,    \
    ANSWER_TEXT)                                                                                 \
  X(QBAsyncLoadURLImageCallback, QBAsyncLoadURLImageCallback, QBAsyncLoadURLImageCallback,       \
    ANSWER_TEXT_TEXT)

// Notifications nobody asked for (any host thread); one name on every level:
//   X(Java native method = GKAndroidCpp method = GKIosAndroid method, shape)
// ADSEventBack, the ad networks' one notification, goes to GKADSHelper and is written out in
// jni/JniEntryPoints.cpp.
#define TUMBLO_HOST_NOTIFICATIONS(X)                \
  X(QBEventCloseUserCenter, NOTE_NONE)              \
  X(QBEventLoginStateChanged, NOTE_INT)             \
  X(QBEventCreditChanged, NOTE_INT)                 \
  X(QBEventCloseLBSByChallenge, NOTE_INT)           \
  X(QBEventShakeFindUser, NOTE_TEXT)                \
  X(QBEventDefaultPageAcceptedChallenge, NOTE_TEXT) \
  X(QBEventDefaultPageInvitedChallenge, NOTE_TEXT)  \
  X(QBEventReceivePush, NOTE_TEXT_TEXT)             \
  X(QBEventAcceptMission, NOTE_NONE)                \
  X(EventUserExitGame, NOTE_NONE)

// --- Shapes of answers and notifications ----------------------------------------------------
// For each shape S: TUMBLO_S_PARAMS (the C++ parameters), TUMBLO_S_ARGS (them as arguments),
// TUMBLO_S_JNI_PARAMS (the exported function's parameters) and TUMBLO_S_FROM_JNI (those turned
// into the C++ arguments; `utf8` is the entry points' string reader). Answers also have
// TUMBLO_S_ANSWER: the HostAnswer the facade's pending table receives.
#define TUMBLO_ANSWER_TEXT_PARAMS (int id, bool ok, const std::string& text)
// The space between the macro's name and the parenthesis matters: it makes the whole list,
// parentheses included, the macro's value. Without it this would be a function-like macro with an
// empty body, and the name pasted by TUMBLO_SHAPE would no longer turn into (id, ok, text). The
// names have to match those in the PARAMS list, because they are looked up in the function that
// was declared with it.
#define TUMBLO_ANSWER_TEXT_ARGS (id, ok, text)
// JNI finds an entry point by its name, and for a native method that is not overloaded this name
// says nothing about the parameters. A type or an order that differs from the Java declaration
// therefore still builds and links, and then reads wrong arguments. The jobject is the activity
// instance; it has no name because the FROM_JNI list does not use it.
#define TUMBLO_ANSWER_TEXT_JNI_PARAMS (JNIEnv * env, jobject, jint id, jboolean ok, jstring text)
// jboolean is an 8-bit integer, so the comparison with JNI_FALSE turns every non-zero value into
// true: 2 gives true here, while a test against JNI_TRUE would give false. env is valid on the
// calling thread only, and text is a local reference that ends with the native call, so the string
// has to be read here, before the answer is handed to another thread.
#define TUMBLO_ANSWER_TEXT_FROM_JNI (static_cast<int>(id), ok != JNI_FALSE, utf8(env, text))
// The values fill HostAnswer by position: ok, second, text, secondText, extra. Reordering the
// struct's members means changing every ANSWER list. The outer parentheses are needed because the
// preprocessor does not group by braces, so the commas would otherwise split a macro argument. The
// id is not part of the answer and has to be passed beside it. For (7, true, "{}") the result is
// HostAnswer{true, false, "{}", "", 0}.
#define TUMBLO_ANSWER_TEXT_ANSWER (HostAnswer{ok, false, text, std::string(), 0})

// Used by QBAsyncRankListCallback and QBAsyncGetRankingBetterAwardCallback. The two bools stand
// side by side, so the compiler cannot notice if a caller swaps them; ok comes first in all the
// lists of this shape.
#define TUMBLO_ANSWER_FLAG_TEXT_PARAMS (int id, bool ok, bool second, const std::string& text)
// Forwards both flags in the order of the PARAMS list. Leaving one out is a compile error, but
// exchanging them is not.
#define TUMBLO_ANSWER_FLAG_TEXT_ARGS (id, ok, second, text)
// The Java declaration has to give the success flag before the second flag. Both are jboolean, so
// a mismatch there shows up as wrong behaviour and not as a build error.
#define TUMBLO_ANSWER_FLAG_TEXT_JNI_PARAMS \
  (JNIEnv * env, jobject, jint id, jboolean ok, jboolean second, jstring text)
// Each flag is normalised on its own, and neither affects the other or the text: JNI_FALSE for ok
// with JNI_TRUE for second arrives as (id, false, true, text), and the text is still read.
#define TUMBLO_ANSWER_FLAG_TEXT_FROM_JNI \
  (static_cast<int>(id), ok != JNI_FALSE, second != JNI_FALSE, utf8(env, text))
// Here second comes from the host. The other shapes fill it with a constant false, so code that
// sees just a HostAnswer cannot tell a false sent by the host from a shape that has no second
// flag.
#define TUMBLO_ANSWER_FLAG_TEXT_ANSWER (HostAnswer{ok, second, text, std::string(), 0})

// Used by QBAsyncSubmitScoreCallback alone. id and extra are both plain ints at opposite ends of
// the list, so exchanging them would compile and attach the answer to the wrong request.
#define TUMBLO_ANSWER_TEXT_INT_PARAMS (int id, bool ok, const std::string& text, int extra)
// extra stays last, behind the text, as in the PARAMS list. A new parameter for this shape has to
// be added to all five of its lists together.
#define TUMBLO_ANSWER_TEXT_INT_ARGS (id, ok, text, extra)
// The jint after the string is a separate argument from the host and not something parsed out of
// the text.
#define TUMBLO_ANSWER_TEXT_INT_JNI_PARAMS \
  (JNIEnv * env, jobject, jint id, jboolean ok, jstring text, jint extra)
// jint is a signed 32-bit integer, so a negative extra keeps its sign, and no range is checked
// here. The number is passed on even when ok is false, so the receiver has to look at ok before it
// uses either value.
#define TUMBLO_ANSWER_TEXT_INT_FROM_JNI \
  (static_cast<int>(id), ok != JNI_FALSE, utf8(env, text), static_cast<int>(extra))
// An extra of 0 looks the same as the constant 0 of the other shapes, so the number has a meaning
// only where the request is known to be a score submission. For (3, true, "{}", 5) the result is
// HostAnswer{true, false, "{}", "", 5}.
#define TUMBLO_ANSWER_TEXT_INT_ANSWER (HostAnswer{ok, false, text, std::string(), extra})

// Used by QBAsyncLoadURLImageCallback alone. The names path and address replace text in all five
// lists of this shape, and they are the one hint to the order, since both parameters have the same
// type.
#define TUMBLO_ANSWER_TEXT_TEXT_PARAMS \
  (int id, bool ok, const std::string& path, const std::string& address)
// Passes the references on without copying, so the strings have to outlive the forwarded call; a
// receiver that needs them later has to keep its own copy.
#define TUMBLO_ANSWER_TEXT_TEXT_ARGS (id, ok, path, address)
// Java has to declare the local path before the source address. Both are jstring, so the reverse
// order would go unnoticed by the compiler and the linker.
#define TUMBLO_ANSWER_TEXT_TEXT_JNI_PARAMS \
  (JNIEnv * env, jobject, jint id, jboolean ok, jstring path, jstring address)
// C++ does not fix the order in which function arguments are evaluated, so either string may be
// read first. The two reads must not depend on each other.
#define TUMBLO_ANSWER_TEXT_TEXT_FROM_JNI \
  (static_cast<int>(id), ok != JNI_FALSE, utf8(env, path), utf8(env, address))
// path goes into text and address into secondText, both as std::string members held by value, so
// the answer stays valid after the host's call has returned. Exchanging the two would compile and
// make the receiver open the address as a file.
#define TUMBLO_ANSWER_TEXT_TEXT_ANSWER (HostAnswer{ok, false, path, address, 0})

// Used by the three share answers. A failure arrives as ok false with no text to explain it.
#define TUMBLO_ANSWER_FLAG_PARAMS (int id, bool ok)
// The shortest answer list: the id is still needed to find the request that is being answered.
#define TUMBLO_ANSWER_FLAG_ARGS (id, ok)
// The environment has no name because there is no jstring to read. If a text is added to this
// shape, env must be named here first, because utf8(env, text) in the FROM_JNI list refers to it.
#define TUMBLO_ANSWER_FLAG_JNI_PARAMS (JNIEnv*, jobject, jint id, jboolean ok)
// Works without env, as numbers and flags arrive by value. For id 4 and JNI_TRUE the list is (4,
// true).
#define TUMBLO_ANSWER_FLAG_FROM_JNI (static_cast<int>(id), ok != JNI_FALSE)
// Both strings are written out although they are unused, because values are matched by position
// and extra can be reached only after them. For a share answer ok is the one member that says
// anything.
#define TUMBLO_ANSWER_FLAG_ANSWER (HostAnswer{ok, false, std::string(), std::string(), 0})

// The value is a pair of parentheses and not nothing, so a method name followed by this part is
// still a complete declaration. The space before them is essential here too: without it the macro
// would take an empty argument list and expand to nothing.
#define TUMBLO_NOTE_NONE_PARAMS ()
// Looks the same as the PARAMS part but serves as the empty argument list of a call. Having both
// lets one X body handle every notification shape without a special case.
#define TUMBLO_NOTE_NONE_ARGS ()
// JNI passes the environment and the activity even to a native method that has no parameters in
// Java, so these two have to stay.
#define TUMBLO_NOTE_NONE_JNI_PARAMS (JNIEnv*, jobject)
// Neither JNI argument is handed on; the C++ method learns just that the event happened.
#define TUMBLO_NOTE_NONE_FROM_JNI ()

// Notification shapes have no id, as no request is waiting for them, and for the same reason no
// ANSWER part. Asking TUMBLO_SHAPE for one would leave the undefined name TUMBLO_NOTE_INT_ANSWER
// in the code.
#define TUMBLO_NOTE_INT_PARAMS (int value)
// The same name value serves all three notifications of this shape, whatever the number means for
// each of them.
#define TUMBLO_NOTE_INT_ARGS (value)
// The name value must agree with the FROM_JNI list, because both are expanded into the same
// exported function. It is independent of the value in the PARAMS list, which belongs to another
// function.
#define TUMBLO_NOTE_INT_JNI_PARAMS (JNIEnv*, jobject, jint value)
// The outer parentheses are those of the call itself: placed after a method name, a value of 42
// gives a call with the single argument 42.
#define TUMBLO_NOTE_INT_FROM_JNI (static_cast<int>(value))

// The reference may be bound to a temporary string that ends with the call. Since notifications
// can come on any host thread, a receiver that leaves work for later has to copy the text first.
#define TUMBLO_NOTE_TEXT_PARAMS (const std::string& text)
// Hands the same string on to the next level, which declares its method with the same PARAMS list.
#define TUMBLO_NOTE_TEXT_ARGS (text)
// env is named here, unlike in the two shapes above, because the string can be read only through
// it.
#define TUMBLO_NOTE_TEXT_JNI_PARAMS (JNIEnv * env, jobject, jstring text)
// The conversion happens inside the argument list, so the C++ levels behind it never handle a
// jstring and need no JNI environment.
#define TUMBLO_NOTE_TEXT_FROM_JNI (utf8(env, text))

// Used by QBEventReceivePush alone. Both parameters are strings, so their order, type before data,
// is the only thing that tells them apart.
#define TUMBLO_NOTE_TEXT_TEXT_PARAMS (const std::string& type, const std::string& data)
// Has to keep type before data: the reverse order would compile and deliver the data as the type.
#define TUMBLO_NOTE_TEXT_TEXT_ARGS (type, data)
// The names type and data are repeated from the C++ list for readability; what binds them is the
// FROM_JNI list, which uses them in the same function.
#define TUMBLO_NOTE_TEXT_TEXT_JNI_PARAMS (JNIEnv * env, jobject, jstring type, jstring data)
// Reads both strings before the C++ method is entered, in either order. No flag or id comes with
// them, so the receiver has to judge from the texts themselves whether it can use them.
#define TUMBLO_NOTE_TEXT_TEXT_FROM_JNI (utf8(env, type), utf8(env, data))

// Expands one shape macro: TUMBLO_SHAPE(ANSWER_TEXT, PARAMS) -> TUMBLO_ANSWER_TEXT_PARAMS.
#define TUMBLO_SHAPE(shape, part) TUMBLO_##shape##_##part
