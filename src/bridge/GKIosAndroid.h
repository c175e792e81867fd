#pragma once
// The game's one door to the host activity and the platform service behind it, and to the
// online parameters. Asynchronous requests take a callback whose first argument is the host's
// success flag; it runs once, on the main thread: when the host answers, or with the failure
// answer when the host has not answered within kRequestTimeoutSeconds of engine time (a later
// answer is then ignored). Host notifications become custom events. Main thread only, except
// the answer and notification entry points (from HostInterface.h), which any thread may call.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bridge/GKAdsRecords.h"
#include "bridge/GKChallengeRecords.h"
#include "bridge/GKRankRecords.h"
#include "bridge/GKUserRecords.h"
#include "bridge/HostAnswer.h"
#include "bridge/HostInterface.h"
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

  // Engine seconds a request waits for its answer before it fails as if the host had said so.
  static constexpr double kRequestTimeoutSeconds = 30.0;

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
  // Returned by value with no success flag. The parser for this record turns empty or unreadable
  // text into a default record, so the result alone does not tell a failed lookup from a user
  // whose values happen to be the defaults.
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

  // --- Answer and notification entry points (any thread), one per row of the table -------
  // An answer is queued to the main thread, where the request waiting under its id (if any,
  // and if it waits for this kind of answer) takes it; notifications become custom events.
#define TUMBLO_DECLARE_FACADE_ANSWER(java, forwarder, facade, shape) \
  void facade TUMBLO_SHAPE(shape, PARAMS);
#define TUMBLO_DECLARE_FACADE_NOTIFICATION(name, shape) void name TUMBLO_SHAPE(shape, PARAMS);
  TUMBLO_HOST_ANSWERS(TUMBLO_DECLARE_FACADE_ANSWER)
  TUMBLO_HOST_NOTIFICATIONS(TUMBLO_DECLARE_FACADE_NOTIFICATION)
#undef TUMBLO_DECLARE_FACADE_ANSWER
#undef TUMBLO_DECLARE_FACADE_NOTIFICATION

  // The id handed to the most recent request (0 before the first).
  int getLastRequestId() const { return lastRequestId; }

  // Whether a push must wait: a text field is being edited, a coin payment awaits its answer,
  // or the platform's user center is open. A push that comes meanwhile is held and posted, in
  // order, at the first frame where none of that holds any more, as it would have been.
  bool isPushHeld() const;
  size_t getHeldPushCount() const { return heldPushes_.size(); }

  // Requests still waiting for their answer.
  size_t getPendingRequestCount() const { return pendingCallbacks.size(); }

 private:
  // Which answer a request waits for: one per answer row of the table.
  enum class AnswerKind {
#define TUMBLO_ANSWER_KIND(java, forwarder, facade, shape) facade,
    TUMBLO_HOST_ANSWERS(TUMBLO_ANSWER_KIND)
#undef TUMBLO_ANSWER_KIND
  };
  using Delivery = std::function<void(const HostAnswer&)>;
  // A waiting request: it parses its answer and runs the game's callback with the result.
  struct PendingRequest {
    AnswerKind kind;
    Delivery deliver;
    HostAnswer failure;  // what a time-out delivers
    double deadline = 0.0;
  };

  GKIosAndroid() = default;
  void initSelf();
  int nextRequestId();

  // Files a request under a new id and returns the id. `failure` is the answer its time-out
  // delivers (flag false; a picture request keeps its address).
  int addPending(AnswerKind kind, Delivery deliver, HostAnswer failure = HostAnswer{});
  // Any thread: queues the answer for the main thread.
  void answer(int id, AnswerKind kind, HostAnswer answer);
  // Main thread: the waiting request takes the answer, at most once.
  void deliver(int id, AnswerKind kind, const HostAnswer& answer);
  // Main thread, every frame while requests wait: fails those past their deadline.
  void expireRequests(float dt);
  void armTimeouts();

  void postPush(const floe::Value& push);
  void postHeldPushesWhenFree();

  int lastRequestId = 0;
  std::vector<floe::Value> heldPushes_;

  std::map<int, PendingRequest> pendingCallbacks;
  // (deadline, id) in filing order, so in deadline order; answered ids are skipped when due.
  std::deque<std::pair<double, int>> deadlines_;
  double clock_ = 0.0;  // engine seconds counted by expireRequests
};
