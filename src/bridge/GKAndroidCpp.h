/*
 * Joins the game's requests to the host's answers by an integer id. GKIosAndroid draws the id,
 * files the caller's callback under it and passes it as the first argument of an asynchronous
 * request; the matching answer method must bring the same id back, or the callback is not found.
 * Synchronous host methods take no id and return their result directly. Notifications carry no id
 * either, since no request precedes them, and end as game events. Answers and notifications may
 * arrive on a host thread, so the move to the main thread is made in GKIosAndroid.
 */
#pragma once
// Between the facade and the host calls: one method per host method (calling the Jni* free
// function of the same name), and the answer and notification methods that the native entry
// points call on the host's thread, forwarded unchanged to GKIosAndroid.
#include <string>

// Declares no data members: pending callbacks and the id counter live in GKIosAndroid alone. A
// further asynchronous call therefore needs a request and an answer here, plus a callback table
// there.
class GKAndroidCpp {
 public:
  // The constructor is private, so code outside the class gets its object here; host() in
  // GKIosAndroid.cpp asks again for every call instead of keeping a pointer.
  static GKAndroidCpp* toIns();
  virtual ~GKAndroidCpp() = default;

  // --- Host methods ------------------------------------------------------------------------
  std::string QBVersionSting();
  void QBOnGameLoaded();
  void QBShowUserCenter();
  void QBHideUserCenter();
  bool QBIsGuestLoggin();
  bool QBIsAccountLoggin();
  void QBLogOut();
  void QBShowLoginLayer();
  void QBHideLoginLayer();
  void QBShowRegisterLayer();
  void QBHideRegisterLayer();
  void QBShowRankList();
  void QBHideRankList();
  void QBShowChallengeBox();
  void QBHideChallengeBox();
  std::string QBGetMyUserDetailInfo();
  // Both arguments are int, so a swap would compile: the request id comes first, the user looked
  // up second. The same order, id before the call's own numbers, holds for the requests below.
  void QBAsyncOtherUserInfo(int id, int uid);
  int QBGetCurrentCredit();
  void QBAsyncConsumeCredit(int id, int amount, const std::string& reason);
  void QBAsyncSetUserKV(int id, const std::string& key, const std::string& value);
  void QBAsyncGetUserKV(int id, const std::string& key);
  void QBAsyncIsUsedFreeRevive(int id);
  void QBAsyncMarkFreeReviveUsed(int id);
  void QBAsyncRefreshUserBrief(int id);
  bool QBIsRankingOpened();
  void QBAsyncRankList(int id);
  bool QBHasUnclaimeRankingReward();
  void QBAsyncDrawRankReward(int id);
  void QBAsyncGetRankingAward(int id, int rank);
  void QBAsyncGetRankingBetterAward(int id, int rank);
  void QBAsyncTakeAwardsAndGetRankingList(int id);
  void QBAsyncGetChallengeRecordList(int id);
  // Reached from GKIosAndroid::QBAsyncInviteChallenge; this class spells the name differently in
  // both the request and its answer, so a search for one spelling misses the other half.
  void QBAsyncIntiveChallenge(int id, int targetUid, const std::string& manifesto, int stake);
  void QBAsyncAcceptChallenge(int id, int challengeId);
  void QBAsyncSubmitScore(int id, int score);
  int QBGetUserBattleStatus();
  void QBAsyncGetChallengeRecord(int id, int challengeId);
  void QBAsyncGetRecommendedTargets(int id);
  void QBShowLBSLayer(int mode);
  void QBHideLBSLayer();
  void QBShareToSocial(int id, const std::string& a, const std::string& b, const std::string& c);
  // The four texts share one type and are told apart by position only, so their order must stay
  // the same through every layer.
  void QBShareToOneSocial(int id, const std::string& a, const std::string& b,
                          const std::string& c, const std::string& d);
  void QBSharePicture(int id, const std::string& channel, const std::string& picturePath);
  bool QBIsSocialAppInstall(const std::string& app);
  std::string QBGetAppURL();
  bool QBIsDevicePushOpened();
  void QBSetDevicePushOnOff(bool on);
  void QBCleanAllPush();
  void QBDelayPush(const std::string& a, const std::string& b, const std::string& c);
  void QBRepeatedPush(const std::string& key, const std::string& text, int value, int day,
                      bool flag, const std::string& time);
  void QBCancelPush(const std::string& key);
  void QBAsyncGetRecommendGameList(int id, int value);
  void QBShowRecommendGame();
  void QBAsyncGetAD(int id, const std::string& slot);
  void QBShowAD(const std::string& text);
  void QBTriggerBattleStart();
  void QBTriggerScoreChange(int totalScore, int pointsAdded);
  std::string QBGetDeviceID();
  // Returns the language as text; the facade's method of the same name reduces it to a bool by
  // looking for "zh" in it.
  std::string QBGetLanguage();
  void QBAsyncGetRemoteTime(int id);
  int QBGetTimeZone();
  void QBAsyncLoadURLImage(int id, const std::string& address);
  void QBGotoGame(int gameId);
  std::string QBGetWriteFilePath();
  void EvaluationGame();
  void showTipMessage(const std::string& text);

  // --- Answers (any thread) ----------------------------------------------------------------
  void QBAsyncOtherUserInfoCallback(int id, bool ok, const std::string& text);
  // The text goes no further than GKIosAndroid, whose callback for this request receives only ok.
  void QBAsyncConsumeCreditCallback(int id, bool ok, const std::string& text);
  void QBAsyncSetUserKVCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetUserKVCallback(int id, bool ok, const std::string& text);
  void QBAsyncIsUsedFreeReviveCallback(int id, bool ok, const std::string& text);
  void QBAsyncMarkFreeReviveUsedCallback(int id, bool ok, const std::string& text);
  void QBAsyncRefreshUserBriefCallback(int id, bool ok, const std::string& text);
  // Carries a second flag besides ok. The facade hands it to the callback as it is and parses the
  // text on ok alone, unlike the better-award answer below.
  void QBAsyncRankListCallback(int id, bool ok, bool second, const std::string& text);
  void QBAsyncDrawRankRewardCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetRankingAwardCallback(int id, bool ok, const std::string& text);
  // Here the second flag also decides about the text: the facade parses it only when ok and second
  // are both true.
  void QBAsyncGetRankingBetterAwardCallback(int id, bool ok, bool second,
                                            const std::string& text);
  void QBAsyncTakeAwardsAndGetRankingListCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetChallengeRecordListCallback(int id, bool ok, const std::string& text);
  void QBAsyncIntiveChallengeCallback(int id, bool ok, const std::string& text);
  void QBAsyncAcceptChallengeCallback(int id, bool ok, const std::string& text);
  void QBAsyncSubmitScoreCallback(int id, bool ok, const std::string& text, int extra);
  void QBAsyncGetChallengeRecordCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetRecommendedTargetsCallback(int id, bool ok, const std::string& text);
  // Answers QBShareToSocial; its counterpart in GKIosAndroid ends in Callback, not Result.
  void QBShareToSocialResult(int id, bool ok);
  void QBShareToOneSocialCallback(int id, bool ok);
  void QBSharePictureCallback(int id, bool ok);
  void QBAsyncGetRecommendGameListCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetADCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetRemoteTimeCallback(int id, bool ok, const std::string& text);
  void QBAsyncLoadURLImageCallback(int id, bool ok, const std::string& path,
                                   const std::string& address);

  // --- Notifications (any thread) ----------------------------------------------------------
  void QBEventCloseUserCenter();
  void QBEventLoginStateChanged(int value);
  void QBEventCreditChanged(int value);
  void QBEventCloseLBSByChallenge(int value);
  void QBEventShakeFindUser(const std::string& text);
  void QBEventDefaultPageAcceptedChallenge(const std::string& text);
  void QBEventDefaultPageInvitedChallenge(const std::string& text);
  // Both texts are needed together, because the facade gives type and data to one parser and posts
  // a single event.
  void QBEventReceivePush(const std::string& type, const std::string& data);
  void QBEventAcceptMission();
  void EventUserExitGame();

 private:
  GKAndroidCpp() = default;
  void init() {}
};
