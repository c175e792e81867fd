/*
 * Every asynchronous request follows one path: addPending files a delivery closure under a new id,
 * the host call carries that id, and an entry point later brings the answer back with it. Answers
 * and notifications may arrive on another thread, so they are copied into closures and queued to
 * the main thread, where the request table, the time-out queue and the held pushes are touched
 * without locks. A frame timer counts engine time and fails overdue requests. Named scheduler
 * timers double as state flags, because they vanish when the engine restarts while this singleton
 * and its tables live on.
 */
#include "bridge/GKIosAndroid.h"

#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/GKAndroidCpp.h"
#include "bridge/GKRecordParser.h"
#include "bridge/GKRefValue.h"
#include "floe/app/Application.h"
#include "floe/base/Log.h"
#include "floe/base/Value.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "floe/ui/TextInput.h"
#include "logger.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"

namespace {

// Fetched anew for each call, so no pointer to the forwarder is kept here.
GKAndroidCpp* host() { return GKAndroidCpp::toIns(); }

// The engine's queue is the only way from a host thread to game state.
void onMainThread(std::function<void()> work) {
  // The closure runs later, after the caller has returned, so it must own copies of whatever it
  // uses; a captured reference to a host argument would dangle.
  floe::Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

// Main thread only; the payload may be null for events that carry no data. Code on a host thread
// has to go through onMainThread first.
void postEvent(const char* name, floe::Ref* payload) {
  GKGameHelper::GetInstance()->pushEvent(name, payload);
}

// Wraps a plain value in a reference-counted holder, since an event payload must be a floe::Ref. T
// decides the holder's type, so a listener has to read back the same type: int, std::string or
// floe::Value in the calls below.
template <typename T>
void postValue(const char* name, const T& value) {
  postEvent(name, GKRefValue<T>::create(value));
}

// The answer's record: parsed only when the host reports success with some text.
template <typename Parse>
auto answerRecord(bool ok, const std::string& text, Parse parse) {
  using Record = std::decay_t<decltype(parse(text))>;
  // The record type is taken from the parser's return type, so a failed or empty answer gives a
  // default record: an empty list for the list parsers, false for the flag parsers. Callbacks must
  // look at their ok flag to tell this from real data.
  if (!ok || text.empty()) return Record{};
  return parse(text);
}

// Deliveries of the common shapes; a request without a callback delivers to nobody.
template <typename Callback>
auto flagOnly(Callback callback) {
  return [callback = std::move(callback)](const HostAnswer& a) {
    if (callback) callback(a.ok);
  };
}
// Passes the text on even when ok is false, unlike parsedRecord, which hides the text of a failed
// answer behind a default record.
template <typename Callback>
auto textAsReceived(Callback callback) {
  return [callback = std::move(callback)](const HostAnswer& a) {
    if (callback) callback(a.ok, a.text);
  };
}
// Parsing happens inside the returned closure, so it runs at delivery on the main thread and is
// skipped when there is no callback. A time-out takes the same path with ok false and thus
// delivers a default record.
template <typename Callback, typename Parse>
auto parsedRecord(Callback callback, Parse parse) {
  return [callback = std::move(callback), parse](const HostAnswer& a) {
    if (callback) callback(a.ok, answerRecord(a.ok, a.text, parse));
  };
}

// Name of an answer kind for the log. The array and the AnswerKind enum are both expanded from
// TUMBLO_HOST_ANSWERS, so the enum value is the array index; they stay in step as long as both use
// that table.
const char* answerName(int kind) {
  static const char* const names[] = {
#define TUMBLO_ANSWER_NAME(java, forwarder, facade, shape) #facade,
      TUMBLO_HOST_ANSWERS(TUMBLO_ANSWER_NAME)
#undef TUMBLO_ANSWER_NAME
  };
  return kind >= 0 && kind < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[kind] : "?";
}

// Timers are looked up by this name together with the target object. Whether this one is scheduled
// also tells armTimeouts and isPushHeld if the recorded deadlines belong to the current run of the
// engine.
constexpr char kTimeoutTimer[] = "GKIosAndroid.requestTimeouts";

floe::Scheduler* scheduler() { return floe::Director::getInstance()->getScheduler(); }

}  // namespace

// The initializer runs once, on the first call, and the object is kept for the life of the
// process, which is why it is taken out of the leak report. If the allocation fails, null is
// stored and returned from then on.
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

// The first id is 1, because the counter starts at 0 and is raised before use. The addition is
// done unsigned since signed overflow is undefined: 2147483647 is followed by -2147483648, so ids
// can be negative and must not be tested for sign.
int GKIosAndroid::nextRequestId() {
  // Wraps instead of overflowing after 2^31 requests.
  lastRequestId = static_cast<int>(static_cast<unsigned>(lastRequestId) + 1u);
  return lastRequestId;
}

// Callers use the result as an argument of the host call, so the request is in the table before
// the host hears of it and even an immediate answer finds it. Main thread only, as the table has
// no lock.
int GKIosAndroid::addPending(AnswerKind kind, Delivery deliver, HostAnswer failure) {
  const int id = nextRequestId();
  // Must come before the new deadline is recorded: after an engine restart armTimeouts clears the
  // queue and marks the filed requests as having no deadline, which would otherwise hit this
  // request too.
  armTimeouts();
  const double deadline = clock_ + kRequestTimeoutSeconds;
  // The deadline is stored both here and in the queue; expireRequests compares the two to see
  // whether a queue entry still speaks for the request under that id.
  pendingCallbacks[id] = PendingRequest{kind, std::move(deliver), std::move(failure), deadline};
  deadlines_.emplace_back(deadline, id);
  return id;
}

// Makes sure the frame timer runs. It has three cases: already running, so nothing to do; stopped
// with an empty queue, the normal idle state; stopped with entries left, which means the engine
// dropped it.
void GKIosAndroid::armTimeouts() {
  floe::Scheduler* s = scheduler();
  if (s->isScheduled(kTimeoutTimer, this)) return;
  // expireRequests removes the timer only once the queue is empty, so leftover entries without a
  // timer can come only from a reset.
  if (!deadlines_.empty()) {
    // The engine's timers were reset (a new run of the engine): the deadlines counted on the
    // old clock are dropped and those requests wait as long as the host takes.
    if (!pendingCallbacks.empty()) {
      floe::log(
          "GKIosAndroid: the engine's timers were reset; %zu waiting requests no longer "
          "time out",
          pendingCallbacks.size());
    }
    deadlines_.clear();
    // -1 marks a request without a deadline. Real deadlines are at least 30, since clock_ starts
    // at 0 and does not run backwards, so the two cannot be confused. Such a request can still be
    // answered through deliver.
    for (auto& entry : pendingCallbacks) entry.second.deadline = -1.0;
  }
  // Interval 0 runs the check on every frame, which also makes clock_ advance by each frame's dt.
  s->schedule([this](float dt) { expireRequests(dt); }, this, kTimeoutTimer, 0.f, false);
}

// Looks only at the front of the queue: the wait is the same for every request and clock_ never
// decreases, so filing order is deadline order. An answered request leaves its entry behind until
// that is due, so the timer may run up to 30 seconds after the last answer.
void GKIosAndroid::expireRequests(float dt) {
  // The clock advances nowhere else and stands still while no timer runs. That does no harm, as
  // deadlines are set relative to it: a request filed at 12.0 is due at 42.0, however long the
  // idle time before it was.
  clock_ += dt;
  // A quarter frame of slack, so that N seconds of frames reach a deadline N seconds away.
  const double now = clock_ + 1.0 / 240;
  // `now` is fixed before the loop, so a request filed by a failure callback, due 30 seconds after
  // clock_, is not reached in this pass.
  while (!deadlines_.empty() && deadlines_.front().first <= now) {
    // Copied rather than referenced, because pop_front destroys the entry while both values are
    // still needed.
    const auto [deadline, id] = deadlines_.front();
    deadlines_.pop_front();
    auto it = pendingCallbacks.find(id);
    // Comparing doubles exactly is right here, as both are copies of one computed value. A
    // difference means that the id has been given to another request after the counter wrapped.
    if (it == pendingCallbacks.end() || it->second.deadline != deadline) continue;  // answered
    PendingRequest request = std::move(it->second);
    // Removed before the callback runs, so a late answer finds nothing and the callback cannot run
    // twice. It also lets the callback file new requests without disturbing an entry in use.
    pendingCallbacks.erase(it);
    floe::log("GKIosAndroid: request %d had no %s within %.0f s; it fails", id,
              answerName(static_cast<int>(request.kind)), kRequestTimeoutSeconds);
    request.deliver(request.failure);
  }
  // Checked after the callbacks: if one of them filed a request, the queue is no longer empty and
  // the timer, which armTimeouts saw as still running, stays.
  if (deadlines_.empty()) scheduler()->unschedule(kTimeoutTimer, this);
}

// Touches no member on the calling thread; the table lookup waits until deliver runs on the main
// thread. The answer is moved into the closure, which then owns its texts.
void GKIosAndroid::answer(int id, AnswerKind kind, HostAnswer answer) {
  onMainThread([this, id, kind, answer = std::move(answer)] { deliver(id, kind, answer); });
}

// Decides on the main thread whether the answer still has a taker. The matching entry in
// deadlines_ is left alone and skipped by expireRequests when its time comes.
void GKIosAndroid::deliver(int id, AnswerKind kind, const HostAnswer& answer) {
  auto it = pendingCallbacks.find(id);
  if (it == pendingCallbacks.end()) {
    floe::log(
        "GKIosAndroid: %s for request %d, which waits no more (answered, timed out or "
        "never made); ignored",
        answerName(static_cast<int>(kind)), id);
    return;
  }
  // A mismatch leaves the request filed, so the right answer or the time-out can still complete
  // it.
  if (it->second.kind != kind) {
    floe::log("GKIosAndroid: %s for request %d, which waits for %s; ignored",
              answerName(static_cast<int>(kind)), id,
              answerName(static_cast<int>(it->second.kind)));
    return;
  }
  // Out of the table before it runs: the callback may file new requests.
  PendingRequest request = std::move(it->second);
  pendingCallbacks.erase(it);
  request.deliver(answer);
}

// --- Synchronous -----------------------------------------------------------------------------

std::string GKIosAndroid::QBGetVersionString() { return host()->QBVersionSting(); }
void GKIosAndroid::QBOnGameLoaded() { host()->QBOnGameLoaded(); }
// The user center counts as open while this marker timer runs: a new run of the engine (its
// timers reset) starts with it closed.
constexpr char kUserCenterMarker[] = "UserCenterOpen";
// Runs while pushes are held; QBEventReceivePush takes its absence as the sign that held pushes
// stem from an earlier run of the engine.
constexpr char kHeldPushesTimer[] = "HeldPushes";

void GKIosAndroid::QBShowUserCenter() {
  // The timer's function does nothing and its interval does not matter; isPushHeld asks only
  // whether it is scheduled. It is set before the host call, so pushes are already held when the
  // host starts to act.
  scheduler()->schedule([](float) {}, this, kUserCenterMarker, 3600.f, false);
  host()->QBShowUserCenter();
}
void GKIosAndroid::QBHideUserCenter() {
  // QBEventCloseUserCenter clears the same marker, for when the host reports the closing itself.
  scheduler()->unschedule(kUserCenterMarker, this);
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

// An empty text is not handed to the parser; the caller gets a default record and no separate sign
// of failure.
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

// A case-sensitive search anywhere in the string: "zh-CN" gives true, "en-US" gives false, and so
// does an empty string.
bool GKIosAndroid::QBGetLanguage() {
  return host()->QBGetLanguage().find("zh") != std::string::npos;
}

int GKIosAndroid::QBGetTimeZone() { return host()->QBGetTimeZone(); }
void GKIosAndroid::QBGotoGame(int gameId) { host()->QBGotoGame(gameId); }
std::string GKIosAndroid::QBGetWriteFilePath() { return host()->QBGetWriteFilePath(); }
void GKIosAndroid::EvaluationGame() { host()->EvaluationGame(); }
void GKIosAndroid::showTipMessage(const std::string& text) { host()->showTipMessage(text); }

// Goes through the engine's application object rather than the host forwarder, and does nothing
// but log when there is none.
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
  // The first call passes no buffer and serves to learn the length. A positive result is used as
  // the text's length, -1 as a missing parameter, and 0 or another negative value ends in an empty
  // string.
  const int n = logger_getParamValue(key.c_str(), nullptr, 0, nullptr);
  if (n > 0) {
    // One byte more than the length for the terminator: a length of 5 needs 6 bytes. The zero fill
    // keeps the buffer terminated even if less is written, and the string is read up to the first
    // zero.
    std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
    logger_getParamValue(key.c_str(), buffer.data(), n + 1, defaultValue.c_str());
    return std::string(buffer.data());
  }
  if (n == -1) return defaultValue;
  return std::string();
}

// --- Asynchronous requests -------------------------------------------------------------------

namespace P = GKRecordParser;

void GKIosAndroid::QBAsyncOtherUserInfo(int uid, OtherUserInfoCallback callback) {
  host()->QBAsyncOtherUserInfo(addPending(AnswerKind::QBAsyncOtherUserInfoCallback,
                                          parsedRecord(std::move(callback), P::parseOtherUserInfo)),
                               uid);
}
// isPushHeld looks for this answer kind, so incoming pushes are held from this call until the
// answer or the time-out.
void GKIosAndroid::QBAsyncConsumeCredit(int amount, const std::string& reason,
                                        BoolCallback callback) {
  host()->QBAsyncConsumeCredit(
      addPending(AnswerKind::QBAsyncConsumeCreditCallback, flagOnly(std::move(callback))), amount,
      reason);
}
void GKIosAndroid::QBAsyncSetUserKV(const std::string& key, const std::string& value,
                                    TextCallback callback) {
  host()->QBAsyncSetUserKV(
      addPending(AnswerKind::QBAsyncSetUserKVCallback, textAsReceived(std::move(callback))), key,
      value);
}
void GKIosAndroid::QBAsyncGetUserKV(const std::string& key, TextCallback callback) {
  host()->QBAsyncGetUserKV(
      addPending(AnswerKind::QBAsyncGetUserKVCallback, textAsReceived(std::move(callback))), key);
}
void GKIosAndroid::QBAsyncIsUsedFreeRevive(FlagCallback callback) {
  host()->QBAsyncIsUsedFreeRevive(
      addPending(AnswerKind::QBAsyncIsUsedFreeReviveCallback,
                 parsedRecord(std::move(callback), P::parseIsUsedFreeRevive)));
}
void GKIosAndroid::QBAsyncMarkFreeReviveUsed(FlagCallback callback) {
  host()->QBAsyncMarkFreeReviveUsed(
      addPending(AnswerKind::QBAsyncMarkFreeReviveUsedCallback,
                 parsedRecord(std::move(callback), P::parseMarkFreeReviveUsed)));
}
void GKIosAndroid::QBAsyncRefreshUserBrief(UserBriefCallback callback) {
  host()->QBAsyncRefreshUserBrief(
      addPending(AnswerKind::QBAsyncRefreshUserBriefCallback,
                 parsedRecord(std::move(callback), P::parseFreshUserBrief)));
}
// Has its own closure because the callback also takes the answer's second flag, which is passed on
// whatever ok says.
void GKIosAndroid::QBAsyncRankList(RankListCallback callback) {
  host()->QBAsyncRankList(addPending(
      AnswerKind::QBAsyncRankListCallback, [callback = std::move(callback)](const HostAnswer& a) {
        if (callback) callback(a.ok, a.second, answerRecord(a.ok, a.text, P::parseRankInfo));
      }));
}
void GKIosAndroid::QBAsyncDrawRankReward(DrawRankRewardCallback callback) {
  host()->QBAsyncDrawRankReward(
      addPending(AnswerKind::QBAsyncDrawRankRewardCallback,
                 parsedRecord(std::move(callback), P::parseAllRankingRewardInfo)));
}
void GKIosAndroid::QBAsyncGetRankingAward(int rank, RankingAwardCallback callback) {
  host()->QBAsyncGetRankingAward(
      addPending(AnswerKind::QBAsyncGetRankingAwardCallback,
                 parsedRecord(std::move(callback), P::parseRankingAwardInfo)),
      rank);
}
void GKIosAndroid::QBAsyncGetRankingBetterAward(int rank, RankingBetterAwardCallback callback) {
  // Parsed only when the second flag says there is a better award.
  host()->QBAsyncGetRankingBetterAward(
      addPending(AnswerKind::QBAsyncGetRankingBetterAwardCallback,
                 [callback = std::move(callback)](const HostAnswer& a) {
                   // With ok true and the second flag false the callback still runs, with a
                   // default record, so it must test both flags before using the award.
                   if (callback) {
                     callback(
                         a.ok, a.second,
                         answerRecord(a.ok && a.second, a.text, P::parseRankingBetterAwardInfo));
                   }
                 }),
      rank);
}
void GKIosAndroid::QBAsyncTakeAwardsAndGetRankingList(AwardsAndRankingCallback callback) {
  host()->QBAsyncTakeAwardsAndGetRankingList(
      addPending(AnswerKind::QBAsyncTakeAwardsAndGetRankingListCallback,
                 parsedRecord(std::move(callback), P::parseAwardAndRankingList)));
}
void GKIosAndroid::QBAsyncGetChallengeRecordList(ChallengeRecordListCallback callback) {
  host()->QBAsyncGetChallengeRecordList(
      addPending(AnswerKind::QBAsyncGetChallengeRecordListCallback,
                 parsedRecord(std::move(callback), P::parseChallengeRecordList)));
}
void GKIosAndroid::QBAsyncInviteChallenge(int targetUid, const std::string& manifesto, int stake,
                                          InviteChallengeCallback callback) {
  host()->QBAsyncIntiveChallenge(
      addPending(AnswerKind::QBAsyncInviteChallengeCallback,
                 parsedRecord(std::move(callback), P::parseInviteChallengeInfo)),
      targetUid, manifesto, stake);
}
void GKIosAndroid::QBAsyncAcceptChallenge(int challengeId, AcceptChallengeCallback callback) {
  host()->QBAsyncAcceptChallenge(
      addPending(AnswerKind::QBAsyncAcceptChallengeCallback,
                 parsedRecord(std::move(callback), P::parseAcceptChallengeInfo)),
      challengeId);
}
// The answer's extra number is handed over unparsed beside the record, which is why parsedRecord
// does not fit. It is passed on failure too.
void GKIosAndroid::QBAsyncSubmitScore(int score, SubmitScoreCallback callback) {
  host()->QBAsyncSubmitScore(
      addPending(AnswerKind::QBAsyncSubmitScoreCallback,
                 [callback = std::move(callback)](const HostAnswer& a) {
                   if (callback) {
                     callback(a.ok, answerRecord(a.ok, a.text, P::parseSubmitScoreInfo), a.extra);
                   }
                 }),
      score);
}
void GKIosAndroid::QBAsyncGetChallengeRecord(int challengeId, ChallengeRecordCallback callback) {
  host()->QBAsyncGetChallengeRecord(
      addPending(AnswerKind::QBAsyncGetChallengeRecordCallback,
                 parsedRecord(std::move(callback), P::parseChallengeRecord)),
      challengeId);
}
void GKIosAndroid::QBAsyncGetRecommendedTargets(RecommendedTargetsCallback callback) {
  host()->QBAsyncGetRecommendedTargets(
      addPending(AnswerKind::QBAsyncGetRecommendedTargetsCallback,
                 parsedRecord(std::move(callback), P::parseRecommendedTargets)));
}
void GKIosAndroid::QBShareToSocial(const std::string& a, const std::string& b, const std::string& c,
                                   BoolCallback callback) {
  host()->QBShareToSocial(
      addPending(AnswerKind::QBShareToSocialCallback, flagOnly(std::move(callback))), a, b, c);
}
void GKIosAndroid::QBShareToOneSocial(const std::string& a, const std::string& b,
                                      const std::string& c, const std::string& d,
                                      BoolCallback callback) {
  host()->QBShareToOneSocial(
      addPending(AnswerKind::QBShareToOneSocialCallback, flagOnly(std::move(callback))), a, b, c,
      d);
}
void GKIosAndroid::QBSharePicture(const std::string& channel, const std::string& picturePath,
                                  BoolCallback callback) {
  host()->QBSharePicture(
      addPending(AnswerKind::QBSharePictureCallback, flagOnly(std::move(callback))), channel,
      picturePath);
}
void GKIosAndroid::QBAsyncGetRecommendGameList(int value, RecommendGameListCallback callback) {
  host()->QBAsyncGetRecommendGameList(
      addPending(AnswerKind::QBAsyncGetRecommendGameListCallback,
                 parsedRecord(std::move(callback), P::parseRecommendGameList)),
      value);
}
void GKIosAndroid::QBAsyncGetAD(const std::string& slot, AdsDataCallback callback) {
  host()->QBAsyncGetAD(addPending(AnswerKind::QBAsyncGetADCallback,
                                  parsedRecord(std::move(callback), P::parseAdsData)),
                       slot);
}
void GKIosAndroid::QBAsyncGetRemoteTime(RemoteTimeCallback callback) {
  host()->QBAsyncGetRemoteTime(addPending(AnswerKind::QBAsyncGetRemoteTimeCallback,
                                          parsedRecord(std::move(callback), P::parseRemoteTime)));
}
void GKIosAndroid::QBAsyncLoadURLImage(const std::string& address, URLImageCallback callback) {
  // A failed picture answer names its address, as the host's own failures do.
  host()->QBAsyncLoadURLImage(addPending(
                                  AnswerKind::QBAsyncLoadURLImageCallback,
                                  [callback = std::move(callback)](const HostAnswer& a) {
                                    // On a time-out the failure answer filed below is used, so the
                                    // callback gets false, an empty path and the requested
                                    // address.
                                    if (callback) callback(a.ok, a.text, a.secondText);
                                  },
                                  HostAnswer{false, false, std::string(), address, 0}),
                              address);
}

// --- Answers: copied here, delivered on the main thread --------------------------------------

#define TUMBLO_DEFINE_FACADE_ANSWER(java, forwarder, facade, shape) \
  void GKIosAndroid::facade TUMBLO_SHAPE(shape, PARAMS) {           \
    answer(id, AnswerKind::facade, TUMBLO_SHAPE(shape, ANSWER));    \
  }
// Defines one entry point per table row. Each packs its arguments into a HostAnswer as the row's
// shape says and fixes the answer kind by its own name, which deliver then checks against the
// waiting request.
TUMBLO_HOST_ANSWERS(TUMBLO_DEFINE_FACADE_ANSWER)
#undef TUMBLO_DEFINE_FACADE_ANSWER

// --- Notifications ---------------------------------------------------------------------------

void GKIosAndroid::QBEventCloseUserCenter() {
  // The marker goes before the event is posted, so a listener that asks isPushHeld no longer sees
  // the user center as open.
  onMainThread([this] {
    scheduler()->unschedule(kUserCenterMarker, this);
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
  // The text is captured by copy because the parameter is a reference that may be gone when the
  // closure runs; parsing waits for the main thread as well.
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
  // The whole decision is made on the main thread, since isPushHeld reads the request table and
  // heldPushes_ has no lock.
  onMainThread([this, type, data] {
    floe::Value push(P::parsePushEvent(type, data));
    if (!heldPushes_.empty() && !scheduler()->isScheduled(kHeldPushesTimer, this)) {
      // Held in an earlier run of the engine, whose screens are gone.
      floe::log("GKIosAndroid: %zu pushes held before the engine restarted are dropped",
                heldPushes_.size());
      heldPushes_.clear();
    }
    // The list must be empty too: a push that comes when nothing blocks any more, but before the
    // timer has emptied the list, has to queue behind the earlier ones to keep the order.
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

// Computed afresh from the text field, the marker timer and the request table, so no separate flag
// has to be kept up to date.
bool GKIosAndroid::isPushHeld() const {
  floe::Scheduler* s = scheduler();
  if (floe::TextInput::getInstance()->isActive() || s->isScheduled(kUserCenterMarker, this))
    return true;
  // Payments of this run of the engine only: its time-out timer runs while they wait.
  if (!s->isScheduled(kTimeoutTimer, this)) return false;
  // The deadline test leaves out payments from an earlier run, which armTimeouts set to -1 once a
  // new request restarted the timer. Before that, their old deadlines still stand, and the missing
  // timer checked above rules them out.
  for (const auto& entry : pendingCallbacks)
    if (entry.second.kind == AnswerKind::QBAsyncConsumeCreditCallback && entry.second.deadline >= 0)
      return true;
  return false;
}

void GKIosAndroid::postPush(const floe::Value& push) { postValue(Event_PushReceive, push); }

// Polls every frame, since the end of text editing or of a payment is not reported here. The timer
// removes itself once the pushes are posted.
void GKIosAndroid::postHeldPushesWhenFree() {
  floe::Scheduler* timers = scheduler();
  timers->schedule(
      [this, timers](float) {
        if (isPushHeld()) return;
        timers->unschedule(kHeldPushesTimer, this);
        std::vector<floe::Value> pushes;
        // The list is emptied before the first push is posted, so the loop walks a local vector
        // that stays intact even if a listener causes heldPushes_ to change.
        pushes.swap(heldPushes_);
        for (const floe::Value& push : pushes) postPush(push);
      },
      this, kHeldPushesTimer, 0.f, false);
}
// Only announces the wish to leave, as an event without payload; nothing is closed here.
void GKIosAndroid::EventUserExitGame() {
  onMainThread([] { postEvent(Event_UserTryExitGame, nullptr); });
}
