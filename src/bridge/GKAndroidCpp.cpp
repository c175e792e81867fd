/*
 * Carries calls across the Java border in both directions and keeps no state of its own in these
 * methods. Outgoing requests go to a Jni function each, while callbacks and events go to the
 * GKIosAndroid singleton. Plain queries return their answer directly; the QBAsync requests return
 * nothing and take an id, and the callbacks take an id too, which is passed on unchanged.
 */
#include "bridge/GKAndroidCpp.h"

#include <new>

#include "bridge/GKIosAndroid.h"
#include "bridge/JniHostCalls.h"

// The non-throwing new gives null when memory runs out, and the static keeps that null for good:
// creation is not tried again. Callers therefore have to allow for null. init runs once, before
// anyone can get the pointer.
GKAndroidCpp* GKAndroidCpp::toIns() {
  static GKAndroidCpp* instance = [] {
    auto* created = new (std::nothrow) GKAndroidCpp();
    if (created) created->init();
    return created;
  }();
  return instance;
}

std::string GKAndroidCpp::QBVersionSting() { return JniQBVersionSting(); }
void GKAndroidCpp::QBOnGameLoaded() { JniQBOnGameLoaded(); }
// The show and hide calls are not tracked here: hiding something that was never shown is passed on
// like any other call, and so is showing it twice.
void GKAndroidCpp::QBShowUserCenter() { JniQBShowUserCenter(); }
void GKAndroidCpp::QBHideUserCenter() { JniQBHideUserCenter(); }
// Guest and account login are two separate questions to the Java side. Neither is worked out from
// the other, so a false here does not prove that an account is logged in.
bool GKAndroidCpp::QBIsGuestLoggin() { return JniQBIsGuestLoggin(); }
bool GKAndroidCpp::QBIsAccountLoggin() { return JniQBIsAccountLoggin(); }
void GKAndroidCpp::QBLogOut() { JniQBLogOut(); }
void GKAndroidCpp::QBShowLoginLayer() { JniQBShowLoginLayer(); }
void GKAndroidCpp::QBHideLoginLayer() { JniQBHideLoginLayer(); }
void GKAndroidCpp::QBShowRegisterLayer() { JniQBShowRegisterLayer(); }
void GKAndroidCpp::QBHideRegisterLayer() { JniQBHideRegisterLayer(); }
void GKAndroidCpp::QBShowRankList() { JniQBShowRankList(); }
void GKAndroidCpp::QBHideRankList() { JniQBHideRankList(); }
void GKAndroidCpp::QBShowChallengeBox() { JniQBShowChallengeBox(); }
void GKAndroidCpp::QBHideChallengeBox() { JniQBHideChallengeBox(); }
std::string GKAndroidCpp::QBGetMyUserDetailInfo() { return JniQBGetMyUserDetailInfo(); }
// The first int is the request's id and the second the user's. Both have the same type, so the
// compiler does not notice a swap.
void GKAndroidCpp::QBAsyncOtherUserInfo(int id, int uid) { JniQBAsyncOtherUserInfo(id, uid); }
int GKAndroidCpp::QBGetCurrentCredit() { return JniQBGetCurrentCredit(); }
// The amount is passed on as given, without comparing it with QBGetCurrentCredit.
void GKAndroidCpp::QBAsyncConsumeCredit(int id, int amount, const std::string& reason) {
  JniQBAsyncConsumeCredit(id, amount, reason);
}
void GKAndroidCpp::QBAsyncSetUserKV(int id, const std::string& key, const std::string& value) {
  JniQBAsyncSetUserKV(id, key, value);
}
void GKAndroidCpp::QBAsyncGetUserKV(int id, const std::string& key) {
  JniQBAsyncGetUserKV(id, key);
}
// Asking and marking are separate requests with separate callbacks. Nothing here ties them
// together, so their order is up to the caller.
void GKAndroidCpp::QBAsyncIsUsedFreeRevive(int id) { JniQBAsyncIsUsedFreeRevive(id); }
void GKAndroidCpp::QBAsyncMarkFreeReviveUsed(int id) { JniQBAsyncMarkFreeReviveUsed(id); }
void GKAndroidCpp::QBAsyncRefreshUserBrief(int id) { JniQBAsyncRefreshUserBrief(id); }
// QBAsyncRankList does not consult this answer; a caller that depends on it has to ask first.
bool GKAndroidCpp::QBIsRankingOpened() { return JniQBIsRankingOpened(); }
void GKAndroidCpp::QBAsyncRankList(int id) { JniQBAsyncRankList(id); }
bool GKAndroidCpp::QBHasUnclaimeRankingReward() { return JniQBHasUnclaimeRankingReward(); }
void GKAndroidCpp::QBAsyncDrawRankReward(int id) { JniQBAsyncDrawRankReward(id); }
// The Jni function has "QB" twice in its name, as does the one for the better award. A search
// built on the usual Jni prefix plus method name does not find them.
void GKAndroidCpp::QBAsyncGetRankingAward(int id, int rank) {
  JniQBQBAsyncGetRankingAward(id, rank);
}
void GKAndroidCpp::QBAsyncGetRankingBetterAward(int id, int rank) {
  JniQBQBAsyncGetRankingBetterAward(id, rank);
}
void GKAndroidCpp::QBAsyncTakeAwardsAndGetRankingList(int id) {
  JniQBAsyncTakeAwardsAndGetRankingList(id);
}
void GKAndroidCpp::QBAsyncGetChallengeRecordList(int id) { JniQBAsyncGetChallengeRecordList(id); }
// Two ints stand apart from each other after the id: the target user comes before the text and the
// stake after it.
void GKAndroidCpp::QBAsyncIntiveChallenge(int id, int targetUid, const std::string& manifesto,
                                          int stake) {
  JniQBAsyncIntiveChallenge(id, targetUid, manifesto, stake);
}
void GKAndroidCpp::QBAsyncAcceptChallenge(int id, int challengeId) {
  JniQBAsyncAcceptChallenge(id, challengeId);
}
void GKAndroidCpp::QBAsyncSubmitScore(int id, int score) { JniQBAsyncSubmitScore(id, score); }
// Answers directly although its neighbours are asynchronous, so it takes no id and has no callback
// below.
int GKAndroidCpp::QBGetUserBattleStatus() { return JniQBGetUserBattleStatus(); }
void GKAndroidCpp::QBAsyncGetChallengeRecord(int id, int challengeId) {
  JniQBAsyncGetChallengeRecord(id, challengeId);
}
void GKAndroidCpp::QBAsyncGetRecommendedTargets(int id) { JniQBAsyncGetRecommendedTargets(id); }
void GKAndroidCpp::QBShowLBSLayer(int mode) { JniQBShowLBSLayer(mode); }
void GKAndroidCpp::QBHideLBSLayer() { JniQBHideLBSLayer(); }
// The three texts keep their order all the way through. They share one type, so an exchanged pair
// would compile and only show in what is shared.
void GKAndroidCpp::QBShareToSocial(int id, const std::string& a, const std::string& b,
                                   const std::string& c) {
  JniQBShareToSocial(id, a, b, c);
}
void GKAndroidCpp::QBShareToOneSocial(int id, const std::string& a, const std::string& b,
                                      const std::string& c, const std::string& d) {
  JniQBShareToOneSocial(id, a, b, c, d);
}
// The channel comes before the picture's path; both are strings, so the order has to be watched by
// hand.
void GKAndroidCpp::QBSharePicture(int id, const std::string& channel,
                                  const std::string& picturePath) {
  JniQBSharePicture(id, channel, picturePath);
}
bool GKAndroidCpp::QBIsSocialAppInstall(const std::string& app) {
  return JniQBIsSocialAppInstall(app);
}
std::string GKAndroidCpp::QBGetAppURL() { return JniQBGetAppURL(); }
// The push setting is not cached here: each query goes to the Java side, and the setter below
// leaves no copy behind.
bool GKAndroidCpp::QBIsDevicePushOpened() { return JniQBIsDevicePushOpened(); }
void GKAndroidCpp::QBSetDevicePushOnOff(bool on) { JniQBSetDevicePushOnOff(on); }
void GKAndroidCpp::QBCleanAllPush() { JniQBCleanAllPush(); }
void GKAndroidCpp::QBDelayPush(const std::string& a, const std::string& b, const std::string& c) {
  JniQBDelayPush(a, b, c);
}
// `value` and `day` are neighbouring ints, and a bool converts to int silently, so a call with
// these arguments out of order can still compile.
void GKAndroidCpp::QBRepeatedPush(const std::string& key, const std::string& text, int value,
                                  int day, bool flag, const std::string& time) {
  JniQBRepeatedPush(key, text, value, day, flag, time);
}
void GKAndroidCpp::QBCancelPush(const std::string& key) { JniQBCancelPush(key); }
void GKAndroidCpp::QBAsyncGetRecommendGameList(int id, int value) {
  JniQBAsyncGetRecommendGameList(id, value);
}
void GKAndroidCpp::QBShowRecommendGame() { JniQBShowRecommendGame(); }
void GKAndroidCpp::QBAsyncGetAD(int id, const std::string& slot) { JniQBAsyncGetAD(id, slot); }
void GKAndroidCpp::QBShowAD(const std::string& text) { JniQBShowAD(text); }
void GKAndroidCpp::QBTriggerBattleStart() { JniQBTriggerBattleStart(); }
// The total comes first and the gain second. For a score rising from 100 to 130 that is 130, then
// 30.
void GKAndroidCpp::QBTriggerScoreChange(int totalScore, int pointsAdded) {
  JniQBTriggerScoreChange(totalScore, pointsAdded);
}
std::string GKAndroidCpp::QBGetDeviceID() { return JniQBGetDeviceID(); }
std::string GKAndroidCpp::QBGetLanguage() { return JniQBGetLanguage(); }
void GKAndroidCpp::QBAsyncGetRemoteTime(int id) { JniQBAsyncGetRemoteTime(id); }
int GKAndroidCpp::QBGetTimeZone() { return JniQBGetTimeZone(); }
void GKAndroidCpp::QBAsyncLoadURLImage(int id, const std::string& address) {
  JniQBAsyncLoadURLImage(id, address);
}
void GKAndroidCpp::QBGotoGame(int gameId) { JniQBGotoGame(gameId); }
std::string GKAndroidCpp::QBGetWriteFilePath() { return JniQBGetWriteFilePath(); }
// This method and showTipMessage have no QB prefix, and their Jni functions leave it out too.
void GKAndroidCpp::EvaluationGame() { JniEvaluationGame(); }
void GKAndroidCpp::showTipMessage(const std::string& text) { JniShowTipMessage(text); }

// Failures take the same path as successes: `ok` and `text` are passed on even when `ok` is false,
// so the receiver has to test the flag before using the text. The same holds for the callbacks
// that follow.
void GKAndroidCpp::QBAsyncOtherUserInfoCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncOtherUserInfoCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncConsumeCreditCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncConsumeCreditCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncSetUserKVCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncSetUserKVCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncGetUserKVCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetUserKVCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncIsUsedFreeReviveCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncIsUsedFreeReviveCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncMarkFreeReviveUsedCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncMarkFreeReviveUsedCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncRefreshUserBriefCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncRefreshUserBriefCallback(id, ok, text);
}
// Two bools stand side by side, success first. Exchanging them would compile and make the receiver
// misread the outcome.
void GKAndroidCpp::QBAsyncRankListCallback(int id, bool ok, bool second, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncRankListCallback(id, ok, second, text);
}
void GKAndroidCpp::QBAsyncDrawRankRewardCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncDrawRankRewardCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncGetRankingAwardCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetRankingAwardCallback(id, ok, text);
}
// Has the additional bool that the plain award callback lacks, so the two cannot share one
// signature.
void GKAndroidCpp::QBAsyncGetRankingBetterAwardCallback(int id, bool ok, bool second,
                                                        const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetRankingBetterAwardCallback(id, ok, second, text);
}
void GKAndroidCpp::QBAsyncTakeAwardsAndGetRankingListCallback(int id, bool ok,
                                                              const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncTakeAwardsAndGetRankingListCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncGetChallengeRecordListCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetChallengeRecordListCallback(id, ok, text);
}
// The receiving method is spelled QBAsyncInviteChallengeCallback, unlike this one and its Jni
// request, so a rename or search has to cover both spellings.
void GKAndroidCpp::QBAsyncIntiveChallengeCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncInviteChallengeCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncAcceptChallengeCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncAcceptChallengeCallback(id, ok, text);
}
// The additional number comes after the text here, whereas the rank list callback has its
// additional flag before it.
void GKAndroidCpp::QBAsyncSubmitScoreCallback(int id, bool ok, const std::string& text, int extra) {
  GKIosAndroid::GetInstance()->QBAsyncSubmitScoreCallback(id, ok, text, extra);
}
void GKAndroidCpp::QBAsyncGetChallengeRecordCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetChallengeRecordCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncGetRecommendedTargetsCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetRecommendedTargetsCallback(id, ok, text);
}
// Named Result on this side but Callback in GKIosAndroid. The three share callbacks report success
// only and bring no text.
void GKAndroidCpp::QBShareToSocialResult(int id, bool ok) {
  GKIosAndroid::GetInstance()->QBShareToSocialCallback(id, ok);
}
void GKAndroidCpp::QBShareToOneSocialCallback(int id, bool ok) {
  GKIosAndroid::GetInstance()->QBShareToOneSocialCallback(id, ok);
}
void GKAndroidCpp::QBSharePictureCallback(int id, bool ok) {
  GKIosAndroid::GetInstance()->QBSharePictureCallback(id, ok);
}
void GKAndroidCpp::QBAsyncGetRecommendGameListCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetRecommendGameListCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncGetADCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetADCallback(id, ok, text);
}
void GKAndroidCpp::QBAsyncGetRemoteTimeCallback(int id, bool ok, const std::string& text) {
  GKIosAndroid::GetInstance()->QBAsyncGetRemoteTimeCallback(id, ok, text);
}
// The path comes before the address, and both are strings. Keeping the address in the answer lets
// a receiver tell which picture arrived without relying on the id alone.
void GKAndroidCpp::QBAsyncLoadURLImageCallback(int id, bool ok, const std::string& path,
                                               const std::string& address) {
  GKIosAndroid::GetInstance()->QBAsyncLoadURLImageCallback(id, ok, path, address);
}
// From here on come events, which answer no request and therefore have no id and no success flag.
void GKAndroidCpp::QBEventCloseUserCenter() {
  GKIosAndroid::GetInstance()->QBEventCloseUserCenter();
}
// The number is passed on without being interpreted or compared with an earlier one, so a repeated
// value is reported again. The credit and LBS events work the same way.
void GKAndroidCpp::QBEventLoginStateChanged(int value) {
  GKIosAndroid::GetInstance()->QBEventLoginStateChanged(value);
}
void GKAndroidCpp::QBEventCreditChanged(int value) {
  GKIosAndroid::GetInstance()->QBEventCreditChanged(value);
}
void GKAndroidCpp::QBEventCloseLBSByChallenge(int value) {
  GKIosAndroid::GetInstance()->QBEventCloseLBSByChallenge(value);
}
// Event texts are handed over unparsed; reading them, and coping with an empty or malformed one,
// is left to the receiver.
void GKAndroidCpp::QBEventShakeFindUser(const std::string& text) {
  GKIosAndroid::GetInstance()->QBEventShakeFindUser(text);
}
void GKAndroidCpp::QBEventDefaultPageAcceptedChallenge(const std::string& text) {
  GKIosAndroid::GetInstance()->QBEventDefaultPageAcceptedChallenge(text);
}
void GKAndroidCpp::QBEventDefaultPageInvitedChallenge(const std::string& text) {
  GKIosAndroid::GetInstance()->QBEventDefaultPageInvitedChallenge(text);
}
// The type comes before the data, both as strings.
void GKAndroidCpp::QBEventReceivePush(const std::string& type, const std::string& data) {
  GKIosAndroid::GetInstance()->QBEventReceivePush(type, data);
}
void GKAndroidCpp::QBEventAcceptMission() { GKIosAndroid::GetInstance()->QBEventAcceptMission(); }
// Only reports the event; nothing is saved or shut down at this point.
void GKAndroidCpp::EventUserExitGame() { GKIosAndroid::GetInstance()->EventUserExitGame(); }
