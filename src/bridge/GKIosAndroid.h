#pragma once
// The game's one door to the host activity and the platform service behind it, and to the
// online parameters. Asynchronous requests take a callback whose first argument is the host's
// success flag; it runs once, on the main thread, when the host answers (never if it does not).
// Host notifications become custom events. Main thread only, except the *Callback answer
// entry points and the notification entry points, which any thread may call.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/GKAdsRecords.h"
#include "bridge/GKChallengeRecords.h"
#include "bridge/GKRankRecords.h"
#include "bridge/GKUserRecords.h"
#include "floe/base/Ref.h"
#include "floe/base/Value.h"

class GKIosAndroid : public floe::Ref {
 public:
  using BoolCallback = std::function<void(bool ok)>;
  using TextCallback = std::function<void(bool ok, const std::string& text)>;
  using FlagCallback = std::function<void(bool ok, bool value)>;
  using OtherUserInfoCallback = std::function<void(bool ok, const OtherUserInfo&)>;
  using UserBriefCallback = std::function<void(bool ok, const FreshUserBrief&)>;
  using RankListCallback = std::function<void(bool ok, bool second, const RankInfo&)>;
  using DrawRankRewardCallback = std::function<void(bool ok, const AllRankingRewardInfo&)>;
  using RankingAwardCallback = std::function<void(bool ok, const RankingAwardInfo&)>;
  using RankingBetterAwardCallback =
      std::function<void(bool ok, bool second, const RankingBetterAwardInfo&)>;
  using AwardsAndRankingCallback = std::function<void(bool ok, const AwardAndRankingList&)>;
  using ChallengeRecordListCallback =
      std::function<void(bool ok, const std::vector<ChallengeRecordInfo>&)>;
  using InviteChallengeCallback = std::function<void(bool ok, const InviteChallengeInfo&)>;
  using AcceptChallengeCallback = std::function<void(bool ok, const AcceptChallengeInfo&)>;
  using SubmitScoreCallback = std::function<void(bool ok, const SubmitScoreInfo&, int extra)>;
  using ChallengeRecordCallback = std::function<void(bool ok, const ChallengeRecordInfo&)>;
  using RecommendedTargetsCallback =
      std::function<void(bool ok, const std::vector<RecommendedTargetInfo>&)>;
  using RecommendGameListCallback =
      std::function<void(bool ok, const std::vector<RecommendGame>&)>;
  using AdsDataCallback = std::function<void(bool ok, const QBAdsData&)>;
  using RemoteTimeCallback = std::function<void(bool ok, const RemoteTime&)>;
  using URLImageCallback =
      std::function<void(bool ok, const std::string& path, const std::string& address)>;

  static GKIosAndroid* GetInstance();
  ~GKIosAndroid() override;

  // --- Synchronous -------------------------------------------------------------------------
  std::string QBGetVersionString();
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
  void QBHideRankList();  // the host has nothing to hide
  void QBShowChallengeBox();
  void QBHideChallengeBox();  // the host has nothing to hide
  UserDetailInfo QBGetMyUserDetailInfo();
  int QBGetCurrentCredit();
  bool QBIsRankingOpened();
  bool QBHasUnclaimeRankingReward();
  int QBGetCurUserBattleStatus();
  void QBShowLBSLayer(int mode);
  void QBHideLBSLayer();
  bool QBIsSocialAppInstall(const std::string& app);
  std::string QBGetAppURL();
  bool QBIsDevicePushOpened();
  void QBSetDevicePushOnOff(bool on);
  void QBCleanAllPush();
  void QBDelayPush(const std::string& a, const std::string& b, const std::string& c);
  void QBRepeatedPush(const std::string& key, const std::string& text, int value, int day,
                      bool flag, const std::string& time);
  void QBCancelPush(const std::string& key);
  void QBShowRecommendGame();
  void QBShowAD(const std::string& text);
  void QBTriggerBattleStart();
  void QBTriggerScoreChange(int totalScore, int pointsAdded);
  std::string QBGetDeviceID();
  // True when the host's language string contains "zh" (the game then uses Chinese).
  bool QBGetLanguage();
  int QBGetTimeZone();
  void QBGotoGame(int gameId);
  std::string QBGetWriteFilePath();
  void EvaluationGame();
  void showTipMessage(const std::string& text);
  void openURL(const std::string& address);
  // An online parameter: its value; `defaultValue` when the parameter does not exist; "" when
  // it is empty or the library reports an error.
  std::string getKeldaConfigForKey(const std::string& key, const std::string& defaultValue);

  // --- Asynchronous ------------------------------------------------------------------------
  void QBAsyncOtherUserInfo(int uid, OtherUserInfoCallback callback);
  void QBAsyncConsumeCredit(int amount, const std::string& reason, BoolCallback callback);
  void QBAsyncSetUserKV(const std::string& key, const std::string& value, TextCallback callback);
  void QBAsyncGetUserKV(const std::string& key, TextCallback callback);
  void QBAsyncIsUsedFreeRevive(FlagCallback callback);
  void QBAsyncMarkFreeReviveUsed(FlagCallback callback);
  void QBAsyncRefreshUserBrief(UserBriefCallback callback);
  void QBAsyncRankList(RankListCallback callback);
  void QBAsyncDrawRankReward(DrawRankRewardCallback callback);
  void QBAsyncGetRankingAward(int rank, RankingAwardCallback callback);
  void QBAsyncGetRankingBetterAward(int rank, RankingBetterAwardCallback callback);
  void QBAsyncTakeAwardsAndGetRankingList(AwardsAndRankingCallback callback);
  void QBAsyncGetChallengeRecordList(ChallengeRecordListCallback callback);
  void QBAsyncInviteChallenge(int targetUid, const std::string& manifesto, int stake,
                              InviteChallengeCallback callback);
  void QBAsyncAcceptChallenge(int challengeId, AcceptChallengeCallback callback);
  void QBAsyncSubmitScore(int score, SubmitScoreCallback callback);
  void QBAsyncGetChallengeRecord(int challengeId, ChallengeRecordCallback callback);
  void QBAsyncGetRecommendedTargets(RecommendedTargetsCallback callback);
  void QBShareToSocial(const std::string& a, const std::string& b, const std::string& c,
                       BoolCallback callback);
  void QBShareToOneSocial(const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d, BoolCallback callback);
  void QBSharePicture(const std::string& channel, const std::string& picturePath,
                      BoolCallback callback);
  void QBAsyncGetRecommendGameList(int value, RecommendGameListCallback callback);
  void QBAsyncGetAD(const std::string& slot, AdsDataCallback callback);
  void QBAsyncGetRemoteTime(RemoteTimeCallback callback);
  void QBAsyncLoadURLImage(const std::string& address, URLImageCallback callback);

  // --- Answer entry points (any thread) ----------------------------------------------------
  void QBAsyncOtherUserInfoCallback(int id, bool ok, const std::string& text);
  void QBAsyncConsumeCreditCallback(int id, bool ok, const std::string& text);
  void QBAsyncSetUserKVCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetUserKVCallback(int id, bool ok, const std::string& text);
  void QBAsyncIsUsedFreeReviveCallback(int id, bool ok, const std::string& text);
  void QBAsyncMarkFreeReviveUsedCallback(int id, bool ok, const std::string& text);
  void QBAsyncRefreshUserBriefCallback(int id, bool ok, const std::string& text);
  void QBAsyncRankListCallback(int id, bool ok, bool second, const std::string& text);
  void QBAsyncDrawRankRewardCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetRankingAwardCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetRankingBetterAwardCallback(int id, bool ok, bool second,
                                            const std::string& text);
  void QBAsyncTakeAwardsAndGetRankingListCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetChallengeRecordListCallback(int id, bool ok, const std::string& text);
  void QBAsyncInviteChallengeCallback(int id, bool ok, const std::string& text);
  void QBAsyncAcceptChallengeCallback(int id, bool ok, const std::string& text);
  void QBAsyncSubmitScoreCallback(int id, bool ok, const std::string& text, int extra);
  void QBAsyncGetChallengeRecordCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetRecommendedTargetsCallback(int id, bool ok, const std::string& text);
  void QBShareToSocialCallback(int id, bool ok);
  void QBShareToOneSocialCallback(int id, bool ok);
  void QBSharePictureCallback(int id, bool ok);
  void QBAsyncGetRecommendGameListCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetADCallback(int id, bool ok, const std::string& text);
  void QBAsyncGetRemoteTimeCallback(int id, bool ok, const std::string& text);
  void QBAsyncLoadURLImageCallback(int id, bool ok, const std::string& path,
                                   const std::string& address);

  // --- Notification entry points (any thread) -> custom events -----------------------------
  void QBEventCloseUserCenter();
  void QBEventLoginStateChanged(int value);
  void QBEventCreditChanged(int value);
  void QBEventCloseLBSByChallenge(int value);
  void QBEventShakeFindUser(const std::string& text);
  void QBEventDefaultPageAcceptedChallenge(const std::string& text);
  void QBEventDefaultPageInvitedChallenge(const std::string& text);
  void QBEventAcceptMission();
  void QBEventReceivePush(const std::string& type, const std::string& data);
  void EventUserExitGame();

  // The id handed to the most recent request (0 before the first).
  int getLastRequestId() const { return lastRequestId; }

  // Whether a push must wait: a text field is being edited, a coin payment awaits its answer,
  // or the platform's user center is open. A push that comes meanwhile is held and posted, in
  // order, at the first frame where none of that holds any more, as it would have been.
  bool isPushHeld() const;
  size_t getHeldPushCount() const { return heldPushes_.size(); }

 private:
  GKIosAndroid() = default;
  void initSelf();
  int nextRequestId();

  template <typename Callback>
  static int addPending(std::map<int, Callback>& table, int id, Callback callback);
  // Moves the waiting callback out of `table` (so it runs at most once); empty when none.
  template <typename Callback>
  static Callback takePending(std::map<int, Callback>& table, int id);

  void postPush(const floe::Value& push);
  void postHeldPushesWhenFree();

  int lastRequestId = 0;
  bool userCenterOpen_ = false;
  std::vector<floe::Value> heldPushes_;

  std::map<int, OtherUserInfoCallback> pendingOtherUserInfo_;
  std::map<int, BoolCallback> pendingConsumeCredit_;
  std::map<int, TextCallback> pendingSetUserKV_;
  std::map<int, TextCallback> pendingGetUserKV_;
  std::map<int, FlagCallback> pendingIsUsedFreeRevive_;
  std::map<int, FlagCallback> pendingMarkFreeReviveUsed_;
  std::map<int, UserBriefCallback> pendingRefreshUserBrief_;
  std::map<int, RankListCallback> pendingRankList_;
  std::map<int, DrawRankRewardCallback> pendingDrawRankReward_;
  std::map<int, RankingAwardCallback> pendingRankingAward_;
  std::map<int, RankingBetterAwardCallback> pendingRankingBetterAward_;
  std::map<int, AwardsAndRankingCallback> pendingTakeAwards_;
  std::map<int, ChallengeRecordListCallback> pendingChallengeRecordList_;
  std::map<int, InviteChallengeCallback> pendingInviteChallenge_;
  std::map<int, AcceptChallengeCallback> pendingAcceptChallenge_;
  std::map<int, SubmitScoreCallback> pendingSubmitScore_;
  std::map<int, ChallengeRecordCallback> pendingChallengeRecord_;
  std::map<int, RecommendedTargetsCallback> pendingRecommendedTargets_;
  std::map<int, BoolCallback> pendingShareToSocial_;
  std::map<int, BoolCallback> pendingShareToOneSocial_;
  std::map<int, BoolCallback> pendingSharePicture_;
  std::map<int, RecommendGameListCallback> pendingRecommendGameList_;
  std::map<int, AdsDataCallback> pendingGetAD_;
  std::map<int, RemoteTimeCallback> pendingRemoteTime_;
  std::map<int, URLImageCallback> pendingLoadURLImage_;
};
