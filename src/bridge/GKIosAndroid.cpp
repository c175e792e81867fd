#include "bridge/GKIosAndroid.h"

#include <new>
#include <utility>
#include <vector>

#include "logger.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKRecordParser.h"
#include "bridge/GKRefValue.h"
#include "floe/app/Application.h"
#include "floe/base/Log.h"
#include "floe/ui/TextInput.h"
#include "floe/base/Value.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"

namespace {

GKAndroidCpp* host() { return GKAndroidCpp::toIns(); }

// The engine's queue is the only way from a host thread to game state.
void onMainThread(std::function<void()> work) {
  floe::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

void postEvent(const char* name, floe::Ref* payload) {
  GKGameHelper::GetInstance()->pushEvent(name, payload);
}

template <typename T>
void postValue(const char* name, const T& value) {
  postEvent(name, GKRefValue<T>::create(value));
}

// The answer's record: parsed only when the host reports success with some text.
template <typename Record, typename Parse>
Record answerRecord(bool ok, const std::string& text, Parse parse) {
  if (!ok || text.empty()) return Record{};
  return parse(text);
}

}  // namespace

GKIosAndroid* GKIosAndroid::GetInstance() {
  static GKIosAndroid* instance = [] {
    auto* created = new (std::nothrow) GKIosAndroid();
    if (created) {
      created->initSelf();
      floe::Ref::excludeFromLeakReport(1);
    }
    return created;
  }();
  return instance;
}

GKIosAndroid::~GKIosAndroid() = default;

void GKIosAndroid::initSelf() {}

int GKIosAndroid::nextRequestId() {
  // Wraps instead of overflowing after 2^31 requests.
  lastRequestId = static_cast<int>(static_cast<unsigned>(lastRequestId) + 1u);
  return lastRequestId;
}

template <typename Callback>
int GKIosAndroid::addPending(std::map<int, Callback>& table, int id, Callback callback) {
  table[id] = std::move(callback);
  return id;
}

template <typename Callback>
Callback GKIosAndroid::takePending(std::map<int, Callback>& table, int id) {
  auto it = table.find(id);
  if (it == table.end()) return Callback();
  Callback callback = std::move(it->second);
  table.erase(it);
  return callback;
}

// --- Synchronous -----------------------------------------------------------------------------

std::string GKIosAndroid::QBGetVersionString() { return host()->QBVersionSting(); }
void GKIosAndroid::QBOnGameLoaded() { host()->QBOnGameLoaded(); }
void GKIosAndroid::QBShowUserCenter() {
  userCenterOpen_ = true;
  host()->QBShowUserCenter();
}
void GKIosAndroid::QBHideUserCenter() {
  userCenterOpen_ = false;
  host()->QBHideUserCenter();
}
bool GKIosAndroid::QBIsGuestLoggin() { return host()->QBIsGuestLoggin(); }
bool GKIosAndroid::QBIsAccountLoggin() { return host()->QBIsAccountLoggin(); }
void GKIosAndroid::QBLogOut() { host()->QBLogOut(); }
void GKIosAndroid::QBShowLoginLayer() { host()->QBShowLoginLayer(); }
void GKIosAndroid::QBHideLoginLayer() { host()->QBHideLoginLayer(); }
void GKIosAndroid::QBShowRegisterLayer() { host()->QBShowRegisterLayer(); }
void GKIosAndroid::QBHideRegisterLayer() { host()->QBHideRegisterLayer(); }
void GKIosAndroid::QBShowRankList() { host()->QBShowRankList(); }
void GKIosAndroid::QBHideRankList() {}
void GKIosAndroid::QBShowChallengeBox() { host()->QBShowChallengeBox(); }
void GKIosAndroid::QBHideChallengeBox() {}

UserDetailInfo GKIosAndroid::QBGetMyUserDetailInfo() {
  const std::string text = host()->QBGetMyUserDetailInfo();
  if (text.empty()) return UserDetailInfo{};
  return GKRecordParser::parseUserDetailInfo(text);
}

int GKIosAndroid::QBGetCurrentCredit() { return host()->QBGetCurrentCredit(); }
bool GKIosAndroid::QBIsRankingOpened() { return host()->QBIsRankingOpened(); }
bool GKIosAndroid::QBHasUnclaimeRankingReward() { return host()->QBHasUnclaimeRankingReward(); }
int GKIosAndroid::QBGetCurUserBattleStatus() { return host()->QBGetUserBattleStatus(); }
void GKIosAndroid::QBShowLBSLayer(int mode) { host()->QBShowLBSLayer(mode); }
void GKIosAndroid::QBHideLBSLayer() { host()->QBHideLBSLayer(); }
bool GKIosAndroid::QBIsSocialAppInstall(const std::string& app) {
  return host()->QBIsSocialAppInstall(app);
}
std::string GKIosAndroid::QBGetAppURL() { return host()->QBGetAppURL(); }
bool GKIosAndroid::QBIsDevicePushOpened() { return host()->QBIsDevicePushOpened(); }
void GKIosAndroid::QBSetDevicePushOnOff(bool on) { host()->QBSetDevicePushOnOff(on); }
void GKIosAndroid::QBCleanAllPush() { host()->QBCleanAllPush(); }
void GKIosAndroid::QBDelayPush(const std::string& a, const std::string& b, const std::string& c) {
  host()->QBDelayPush(a, b, c);
}
void GKIosAndroid::QBRepeatedPush(const std::string& key, const std::string& text, int value,
                                  int day, bool flag, const std::string& time) {
  host()->QBRepeatedPush(key, text, value, day, flag, time);
}
void GKIosAndroid::QBCancelPush(const std::string& key) { host()->QBCancelPush(key); }
void GKIosAndroid::QBShowRecommendGame() { host()->QBShowRecommendGame(); }
void GKIosAndroid::QBShowAD(const std::string& text) { host()->QBShowAD(text); }
void GKIosAndroid::QBTriggerBattleStart() { host()->QBTriggerBattleStart(); }
void GKIosAndroid::QBTriggerScoreChange(int totalScore, int pointsAdded) {
  host()->QBTriggerScoreChange(totalScore, pointsAdded);
}
std::string GKIosAndroid::QBGetDeviceID() { return host()->QBGetDeviceID(); }

bool GKIosAndroid::QBGetLanguage() {
  return host()->QBGetLanguage().find("zh") != std::string::npos;
}

int GKIosAndroid::QBGetTimeZone() { return host()->QBGetTimeZone(); }
void GKIosAndroid::QBGotoGame(int gameId) { host()->QBGotoGame(gameId); }
std::string GKIosAndroid::QBGetWriteFilePath() { return host()->QBGetWriteFilePath(); }
void GKIosAndroid::EvaluationGame() { host()->EvaluationGame(); }
void GKIosAndroid::showTipMessage(const std::string& text) { host()->showTipMessage(text); }

void GKIosAndroid::openURL(const std::string& address) {
  floe::Application* app = floe::Application::getInstance();
  if (!app) {
    floe::log("openURL: no application to open \"%s\"", address.c_str());
    return;
  }
  app->openURL(address);
}

std::string GKIosAndroid::getKeldaConfigForKey(const std::string& key,
                                               const std::string& defaultValue) {
  const int n = logger_getParamValue(key.c_str(), nullptr, 0, nullptr);
  if (n > 0) {
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    logger_getParamValue(key.c_str(), buffer.data(), n + 1, defaultValue.c_str());
    return std::string(buffer.data());
  }
  if (n == -1) return defaultValue;
  return std::string();
}

// --- Asynchronous requests -------------------------------------------------------------------

void GKIosAndroid::QBAsyncOtherUserInfo(int uid, OtherUserInfoCallback callback) {
  host()->QBAsyncOtherUserInfo(addPending(pendingOtherUserInfo_, nextRequestId(),
                                          std::move(callback)), uid);
}
void GKIosAndroid::QBAsyncConsumeCredit(int amount, const std::string& reason,
                                        BoolCallback callback) {
  host()->QBAsyncConsumeCredit(addPending(pendingConsumeCredit_, nextRequestId(),
                                          std::move(callback)), amount, reason);
}
void GKIosAndroid::QBAsyncSetUserKV(const std::string& key, const std::string& value,
                                    TextCallback callback) {
  host()->QBAsyncSetUserKV(addPending(pendingSetUserKV_, nextRequestId(), std::move(callback)),
                           key, value);
}
void GKIosAndroid::QBAsyncGetUserKV(const std::string& key, TextCallback callback) {
  host()->QBAsyncGetUserKV(addPending(pendingGetUserKV_, nextRequestId(), std::move(callback)),
                           key);
}
void GKIosAndroid::QBAsyncIsUsedFreeRevive(FlagCallback callback) {
  host()->QBAsyncIsUsedFreeRevive(addPending(pendingIsUsedFreeRevive_, nextRequestId(),
                                             std::move(callback)));
}
void GKIosAndroid::QBAsyncMarkFreeReviveUsed(FlagCallback callback) {
  host()->QBAsyncMarkFreeReviveUsed(addPending(pendingMarkFreeReviveUsed_, nextRequestId(),
                                               std::move(callback)));
}
void GKIosAndroid::QBAsyncRefreshUserBrief(UserBriefCallback callback) {
  host()->QBAsyncRefreshUserBrief(addPending(pendingRefreshUserBrief_, nextRequestId(),
                                             std::move(callback)));
}
void GKIosAndroid::QBAsyncRankList(RankListCallback callback) {
  host()->QBAsyncRankList(addPending(pendingRankList_, nextRequestId(), std::move(callback)));
}
void GKIosAndroid::QBAsyncDrawRankReward(DrawRankRewardCallback callback) {
  host()->QBAsyncDrawRankReward(addPending(pendingDrawRankReward_, nextRequestId(),
                                           std::move(callback)));
}
void GKIosAndroid::QBAsyncGetRankingAward(int rank, RankingAwardCallback callback) {
  host()->QBAsyncGetRankingAward(addPending(pendingRankingAward_, nextRequestId(),
                                            std::move(callback)), rank);
}
void GKIosAndroid::QBAsyncGetRankingBetterAward(int rank, RankingBetterAwardCallback callback) {
  host()->QBAsyncGetRankingBetterAward(addPending(pendingRankingBetterAward_, nextRequestId(),
                                                  std::move(callback)), rank);
}
void GKIosAndroid::QBAsyncTakeAwardsAndGetRankingList(AwardsAndRankingCallback callback) {
  host()->QBAsyncTakeAwardsAndGetRankingList(addPending(pendingTakeAwards_, nextRequestId(),
                                                        std::move(callback)));
}
void GKIosAndroid::QBAsyncGetChallengeRecordList(ChallengeRecordListCallback callback) {
  host()->QBAsyncGetChallengeRecordList(addPending(pendingChallengeRecordList_, nextRequestId(),
                                                   std::move(callback)));
}
void GKIosAndroid::QBAsyncInviteChallenge(int targetUid, const std::string& manifesto, int stake,
                                          InviteChallengeCallback callback) {
  host()->QBAsyncIntiveChallenge(addPending(pendingInviteChallenge_, nextRequestId(),
                                            std::move(callback)), targetUid, manifesto, stake);
}
void GKIosAndroid::QBAsyncAcceptChallenge(int challengeId, AcceptChallengeCallback callback) {
  host()->QBAsyncAcceptChallenge(addPending(pendingAcceptChallenge_, nextRequestId(),
                                            std::move(callback)), challengeId);
}
void GKIosAndroid::QBAsyncSubmitScore(int score, SubmitScoreCallback callback) {
  host()->QBAsyncSubmitScore(addPending(pendingSubmitScore_, nextRequestId(),
                                        std::move(callback)), score);
}
void GKIosAndroid::QBAsyncGetChallengeRecord(int challengeId, ChallengeRecordCallback callback) {
  host()->QBAsyncGetChallengeRecord(addPending(pendingChallengeRecord_, nextRequestId(),
                                               std::move(callback)), challengeId);
}
void GKIosAndroid::QBAsyncGetRecommendedTargets(RecommendedTargetsCallback callback) {
  host()->QBAsyncGetRecommendedTargets(addPending(pendingRecommendedTargets_, nextRequestId(),
                                                  std::move(callback)));
}
void GKIosAndroid::QBShareToSocial(const std::string& a, const std::string& b,
                                   const std::string& c, BoolCallback callback) {
  host()->QBShareToSocial(addPending(pendingShareToSocial_, nextRequestId(), std::move(callback)),
                          a, b, c);
}
void GKIosAndroid::QBShareToOneSocial(const std::string& a, const std::string& b,
                                      const std::string& c, const std::string& d,
                                      BoolCallback callback) {
  host()->QBShareToOneSocial(addPending(pendingShareToOneSocial_, nextRequestId(),
                                        std::move(callback)), a, b, c, d);
}
void GKIosAndroid::QBSharePicture(const std::string& channel, const std::string& picturePath,
                                  BoolCallback callback) {
  host()->QBSharePicture(addPending(pendingSharePicture_, nextRequestId(), std::move(callback)),
                         channel, picturePath);
}
void GKIosAndroid::QBAsyncGetRecommendGameList(int value, RecommendGameListCallback callback) {
  host()->QBAsyncGetRecommendGameList(addPending(pendingRecommendGameList_, nextRequestId(),
                                                 std::move(callback)), value);
}
void GKIosAndroid::QBAsyncGetAD(const std::string& slot, AdsDataCallback callback) {
  host()->QBAsyncGetAD(addPending(pendingGetAD_, nextRequestId(), std::move(callback)), slot);
}
void GKIosAndroid::QBAsyncGetRemoteTime(RemoteTimeCallback callback) {
  host()->QBAsyncGetRemoteTime(addPending(pendingRemoteTime_, nextRequestId(),
                                          std::move(callback)));
}
void GKIosAndroid::QBAsyncLoadURLImage(const std::string& address, URLImageCallback callback) {
  host()->QBAsyncLoadURLImage(addPending(pendingLoadURLImage_, nextRequestId(),
                                         std::move(callback)), address);
}

// --- Answers: copy here, deliver on the main thread ------------------------------------------

namespace P = GKRecordParser;

void GKIosAndroid::QBAsyncOtherUserInfoCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingOtherUserInfo_, id)) {
      cb(ok, answerRecord<OtherUserInfo>(ok, text, P::parseOtherUserInfo));
    }
  });
}
void GKIosAndroid::QBAsyncConsumeCreditCallback(int id, bool ok, const std::string&) {
  onMainThread([this, id, ok] {
    if (auto cb = takePending(pendingConsumeCredit_, id)) cb(ok);
  });
}
void GKIosAndroid::QBAsyncSetUserKVCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingSetUserKV_, id)) cb(ok, text);
  });
}
void GKIosAndroid::QBAsyncGetUserKVCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingGetUserKV_, id)) cb(ok, text);
  });
}
void GKIosAndroid::QBAsyncIsUsedFreeReviveCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingIsUsedFreeRevive_, id)) {
      cb(ok, answerRecord<bool>(ok, text, P::parseIsUsedFreeRevive));
    }
  });
}
void GKIosAndroid::QBAsyncMarkFreeReviveUsedCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingMarkFreeReviveUsed_, id)) {
      cb(ok, answerRecord<bool>(ok, text, P::parseMarkFreeReviveUsed));
    }
  });
}
void GKIosAndroid::QBAsyncRefreshUserBriefCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingRefreshUserBrief_, id)) {
      cb(ok, answerRecord<FreshUserBrief>(ok, text, P::parseFreshUserBrief));
    }
  });
}
void GKIosAndroid::QBAsyncRankListCallback(int id, bool ok, bool second,
                                           const std::string& text) {
  onMainThread([this, id, ok, second, text] {
    if (auto cb = takePending(pendingRankList_, id)) {
      cb(ok, second, answerRecord<RankInfo>(ok, text, P::parseRankInfo));
    }
  });
}
void GKIosAndroid::QBAsyncDrawRankRewardCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingDrawRankReward_, id)) {
      cb(ok, answerRecord<AllRankingRewardInfo>(ok, text, P::parseAllRankingRewardInfo));
    }
  });
}
void GKIosAndroid::QBAsyncGetRankingAwardCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingRankingAward_, id)) {
      cb(ok, answerRecord<RankingAwardInfo>(ok, text, P::parseRankingAwardInfo));
    }
  });
}
void GKIosAndroid::QBAsyncGetRankingBetterAwardCallback(int id, bool ok, bool second,
                                                        const std::string& text) {
  onMainThread([this, id, ok, second, text] {
    if (auto cb = takePending(pendingRankingBetterAward_, id)) {
      cb(ok, second,
         answerRecord<RankingBetterAwardInfo>(ok && second, text, P::parseRankingBetterAwardInfo));
    }
  });
}
void GKIosAndroid::QBAsyncTakeAwardsAndGetRankingListCallback(int id, bool ok,
                                                              const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingTakeAwards_, id)) {
      cb(ok, answerRecord<AwardAndRankingList>(ok, text, P::parseAwardAndRankingList));
    }
  });
}
void GKIosAndroid::QBAsyncGetChallengeRecordListCallback(int id, bool ok,
                                                         const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingChallengeRecordList_, id)) {
      cb(ok, answerRecord<std::vector<ChallengeRecordInfo>>(ok, text,
                                                            P::parseChallengeRecordList));
    }
  });
}
void GKIosAndroid::QBAsyncInviteChallengeCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingInviteChallenge_, id)) {
      cb(ok, answerRecord<InviteChallengeInfo>(ok, text, P::parseInviteChallengeInfo));
    }
  });
}
void GKIosAndroid::QBAsyncAcceptChallengeCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingAcceptChallenge_, id)) {
      cb(ok, answerRecord<AcceptChallengeInfo>(ok, text, P::parseAcceptChallengeInfo));
    }
  });
}
void GKIosAndroid::QBAsyncSubmitScoreCallback(int id, bool ok, const std::string& text,
                                              int extra) {
  onMainThread([this, id, ok, text, extra] {
    if (auto cb = takePending(pendingSubmitScore_, id)) {
      cb(ok, answerRecord<SubmitScoreInfo>(ok, text, P::parseSubmitScoreInfo), extra);
    }
  });
}
void GKIosAndroid::QBAsyncGetChallengeRecordCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingChallengeRecord_, id)) {
      cb(ok, answerRecord<ChallengeRecordInfo>(ok, text, P::parseChallengeRecord));
    }
  });
}
void GKIosAndroid::QBAsyncGetRecommendedTargetsCallback(int id, bool ok,
                                                        const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingRecommendedTargets_, id)) {
      cb(ok, answerRecord<std::vector<RecommendedTargetInfo>>(ok, text,
                                                              P::parseRecommendedTargets));
    }
  });
}
void GKIosAndroid::QBShareToSocialCallback(int id, bool ok) {
  onMainThread([this, id, ok] {
    if (auto cb = takePending(pendingShareToSocial_, id)) cb(ok);
  });
}
void GKIosAndroid::QBShareToOneSocialCallback(int id, bool ok) {
  onMainThread([this, id, ok] {
    if (auto cb = takePending(pendingShareToOneSocial_, id)) cb(ok);
  });
}
void GKIosAndroid::QBSharePictureCallback(int id, bool ok) {
  onMainThread([this, id, ok] {
    if (auto cb = takePending(pendingSharePicture_, id)) cb(ok);
  });
}
void GKIosAndroid::QBAsyncGetRecommendGameListCallback(int id, bool ok,
                                                       const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingRecommendGameList_, id)) {
      cb(ok, answerRecord<std::vector<RecommendGame>>(ok, text, P::parseRecommendGameList));
    }
  });
}
void GKIosAndroid::QBAsyncGetADCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingGetAD_, id)) {
      cb(ok, answerRecord<QBAdsData>(ok, text, P::parseAdsData));
    }
  });
}
void GKIosAndroid::QBAsyncGetRemoteTimeCallback(int id, bool ok, const std::string& text) {
  onMainThread([this, id, ok, text] {
    if (auto cb = takePending(pendingRemoteTime_, id)) {
      cb(ok, answerRecord<RemoteTime>(ok, text, P::parseRemoteTime));
    }
  });
}
void GKIosAndroid::QBAsyncLoadURLImageCallback(int id, bool ok, const std::string& path,
                                               const std::string& address) {
  onMainThread([this, id, ok, path, address] {
    if (auto cb = takePending(pendingLoadURLImage_, id)) cb(ok, path, address);
  });
}

// --- Notifications ---------------------------------------------------------------------------

void GKIosAndroid::QBEventCloseUserCenter() {
  onMainThread([this] {
    userCenterOpen_ = false;
    postEvent(Event_CloseQBUserCenter, nullptr);
  });
}
void GKIosAndroid::QBEventLoginStateChanged(int value) {
  onMainThread([value] { postValue(Event_LoginStateChanged, value); });
}
void GKIosAndroid::QBEventCreditChanged(int value) {
  onMainThread([value] { postValue(Event_QBCreditChange, value); });
}
void GKIosAndroid::QBEventCloseLBSByChallenge(int value) {
  onMainThread([value] { postValue(Event_CloseLBSByChallenge, value); });
}
void GKIosAndroid::QBEventShakeFindUser(const std::string& text) {
  onMainThread([text] { postValue(Event_QBShakeFindUser, text); });
}
void GKIosAndroid::QBEventDefaultPageAcceptedChallenge(const std::string& text) {
  onMainThread([text] {
    postValue(Event_QBDefaultPageAcceptedChallenge,
              floe::Value(P::parseAcceptedChallengeEvent(text)));
  });
}
void GKIosAndroid::QBEventDefaultPageInvitedChallenge(const std::string& text) {
  onMainThread([text] {
    postValue(Event_QBDefaultPageInvitedChallenge,
              floe::Value(P::parseInvitedChallengeEvent(text)));
  });
}
void GKIosAndroid::QBEventAcceptMission() {
  onMainThread([] { postEvent(Event_QBAcceptMission, nullptr); });
}
void GKIosAndroid::QBEventReceivePush(const std::string& type, const std::string& data) {
  onMainThread([this, type, data] {
    floe::Value push(P::parsePushEvent(type, data));
    if (!isPushHeld() && heldPushes_.empty()) {
      postPush(push);
      return;
    }
    // Opening another screen now would throw away what the player is doing there.
    floe::log("GKIosAndroid: a push (%s) waits until the player is done", type.c_str());
    heldPushes_.push_back(std::move(push));
    postHeldPushesWhenFree();
  });
}

bool GKIosAndroid::isPushHeld() const {
  return floe::TextInput::getInstance()->isActive() || !pendingConsumeCredit_.empty() ||
         userCenterOpen_;
}

void GKIosAndroid::postPush(const floe::Value& push) { postValue(Event_PushReceive, push); }

void GKIosAndroid::postHeldPushesWhenFree() {
  floe::Scheduler* scheduler = floe::Director::getInstance()->getScheduler();
  scheduler->schedule(
      [this, scheduler](float) {
        if (isPushHeld()) return;
        scheduler->unschedule("HeldPushes", this);
        std::vector<floe::Value> pushes;
        pushes.swap(heldPushes_);
        for (const floe::Value& push : pushes) postPush(push);
      },
      this, "HeldPushes", 0.f, false);
}
void GKIosAndroid::EventUserExitGame() {
  onMainThread([] { postEvent(Event_UserTryExitGame, nullptr); });
}
