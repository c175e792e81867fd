/*
 * Keeps the state that outlives a single screen: the current score, the player's ID and avatar,
 * and one-time flags. initGame() loads it from GKUserData and the platform bridge; later changes
 * to the stored flags and best score are written back and flushed at once. Changes that other
 * screens must react to go out through GKGameHelper::pushEvent(). The return reminder is also
 * scheduled and cleared here.
 */
#include "shell/GKGlobal.h"

#include <ctime>
#include <random>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "store/GKToolString.h"
#include "store/GKUserData.h"

namespace {

// These texts are the keys in the player's stored data. Changing one makes existing values
// unreachable, and the reads fall back to their defaults.
constexpr char kUserScore[] = "UserScore";
constexpr char kRecovery[] = "Recovery";
constexpr char kGameScore[] = "GameScore";
constexpr char kGuideTime[] = "GuideTime";
constexpr char kDashOpen[] = "DashOpen";
constexpr char kUsedShake[] = "UsedShake";
constexpr char kUsedRate[] = "UsedRate";
constexpr char kRankHelp[] = "RankHelp";
constexpr char kChallengeHelp[] = "ChallengeHelp";
constexpr char kChallengeResult[] = "ChallengeResult";

}  // namespace

GKGlobal* GKGlobal::GetInstance() {
  static GKGlobal* instance = new GKGlobal();
  return instance;
}

GKGlobal::GKGlobal() {
  std::random_device device;
  // The low bit is forced on so the mask is never 0 and the masked field always differs from the
  // score. With mask 0x2B, score 10 (0x0A) is held as 0x21, and 0x21 ^ 0x2B gives 0x0A back.
  _scoreMask = device() | 1u;
  // Needs the mask in place: the field has to hold 0 ^ mask for getCurrentScore() to return 0.
  setCurrentScore(0);
}

int GKGlobal::getCurrentScore() const { return static_cast<int>(_maskedScore ^ _scoreMask); }

void GKGlobal::setCurrentScore(int score) {
  _maskedScore = static_cast<uint32_t>(score) ^ _scoreMask;
}

void GKGlobal::initGame() {
  GKGameHelper::GetInstance()->initData();
  GKSoundHelper::GetInstance()->initData();
  // The store has to be loaded before initMyUserData() reads the flags and scores from it.
  GKUserData::GetInstance()->initData();
  initMyUserData();
}

void GKGlobal::initMyUserData() {
  GKUserData* data = GKUserData::GetInstance();
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  _isRecovery = data->getBoolForKey(kRecovery, false);
  // Defaults to true, unlike the other flags: a player with nothing stored gets the guide.
  _isGuideTime = data->getBoolForKey(kGuideTime, true);
  _dashOpen = data->getBoolForKey(kDashOpen, false);
  _usedShake = data->getBoolForKey(kUsedShake, false);
  _usedRate = data->getBoolForKey(kUsedRate, false);
  _acountIn = platform->QBIsAccountLoggin();
  // A stored game score counts only while the recovery flag is set; otherwise the game starts from
  // 0.
  setCurrentScore(_isRecovery ? data->getIntForKey(kGameScore, 0) : 0);
  const UserDetailInfo me = platform->QBGetMyUserDetailInfo();
  _myUserID = me.uid;
  _userUrl = me.avatar;
  // Drops the reminder that onAddNotify() scheduled when the game was last left.
  onClearNotify();
}

int GKGlobal::getUserBestScore() const {
  const int best = GKUserData::GetInstance()->getIntForKey(kUserScore, 0);
  // An implausible value, such as -5, is read as 0 but stays in the store until saveUserScore()
  // records a score above 0 over it.
  if (best >= 0 && best <= kMaxPlausibleScore) return best;
  // Read often: the log line once per stored value.
  if (!_badBestLogged || _badBestSeen != best) {
    floe::log("GKGlobal: stored best score %d cannot come from a game; read as 0", best);
    _badBestLogged = true;
    _badBestSeen = best;
  }
  return 0;
}

void GKGlobal::saveUserScore() {
  const int score = getCurrentScore();
  // Recording such a score would be useless, as getUserBestScore() would read it back as 0.
  if (score > kMaxPlausibleScore) {
    floe::log("GKGlobal: score %d is beyond what a game can reach; not recorded", score);
    _isHighScore = false;
    return;
  }
  // Equalling the best is no record: with 120 stored, 120 leaves it alone and 121 replaces it.
  if (score > getUserBestScore()) {
    _isHighScore = true;
    GKUserData::GetInstance()->setIntForKey(kUserScore, score);
    GKUserData::GetInstance()->flush();
  } else {
    _isHighScore = false;
  }
}

void GKGlobal::usedShake() {
  _usedShake = true;
  GKUserData::GetInstance()->setBoolForKey(kUsedShake, true);
  GKUserData::GetInstance()->flush();
}

void GKGlobal::usedRate() {
  _usedRate = true;
  GKUserData::GetInstance()->setBoolForKey(kUsedRate, true);
  GKUserData::GetInstance()->flush();
}

void GKGlobal::unlockDash() {
  _dashOpen = true;
  GKUserData::GetInstance()->setBoolForKey(kDashOpen, true);
  GKUserData::GetInstance()->flush();
  // Sent last, so listeners already find the dash open in both the field and the store.
  GKGameHelper::GetInstance()->pushEvent(Event_LoginUnlockDash, nullptr);
}

void GKGlobal::freshMyUserID() {
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  const UserDetailInfo me = platform->QBGetMyUserDetailInfo();
  if (me.uid != _myUserID) {
    // Set before the event, whose listeners run inside pushEvent() and may ask for the ID.
    _myUserID = me.uid;
    GKGameHelper::GetInstance()->pushEvent(Event_FreshGameTarget, nullptr);
  }
  _userUrl = me.avatar;
  _acountIn = platform->QBIsAccountLoggin();
}

bool GKGlobal::isShowOpenRankLayer() const {
  return GKIosAndroid::GetInstance()->QBIsRankingOpened() && !_isRankingOpen;
}

// Asking is what marks the key as seen, so call this only when the help will really be shown: the
// first call returns true, later ones false.
bool GKGlobal::firstTimeFor(const char* key) {
  GKUserData* data = GKUserData::GetInstance();
  if (data->getBoolForKey(key, false)) return false;
  data->setBoolForKey(key, true);
  data->flush();
  return true;
}

bool GKGlobal::firstShowRankHelp() { return firstTimeFor(kRankHelp); }

bool GKGlobal::firstsShowChallengeHelp() { return firstTimeFor(kChallengeHelp); }

bool GKGlobal::isFirstLookResult(int challengeId) {
  GKUserData* data = GKUserData::GetInstance();
  const std::string stored = data->getStringForKey(kChallengeResult, "");
  const std::string id = std::to_string(challengeId);
  std::string split = stored;
  for (const std::string& piece : GKToolString::DivideStringBy(split, ",")) {
    // Whole pieces are compared, so 1 does not match a stored 12. With "12,7" stored, 7 returns
    // false, while 9 returns true and leaves "12,7,9".
    if (piece == id) return false;
  }
  // Appended to the stored text itself, not to the split copy, which ends in a separator.
  data->setStringForKey(kChallengeResult, stored.empty() ? id : stored + "," + id);
  data->flush();
  return true;
}

// Keeps the stored IDs that are still in knownIds, in their stored order: "12,7,9" with 7 and 9
// known becomes "7,9". A list of fewer than two pieces is not filtered.
void GKGlobal::clearResultLocalData(const std::vector<int>& knownIds) {
  GKUserData* data = GKUserData::GetInstance();
  std::string stored = data->getStringForKey(kChallengeResult, "");
  std::vector<std::string> pieces = GKToolString::DivideStringBy(stored, ",");
  if (pieces.size() >= 2) {
    std::vector<std::string> kept;
    for (const std::string& piece : pieces) {
      for (int known : knownIds) {
        if (piece == std::to_string(known)) {
          kept.push_back(piece);
          // Without this, an ID listed twice in knownIds would be kept twice.
          break;
        }
      }
    }
    pieces.swap(kept);
  }
  std::string joined;
  for (const std::string& piece : pieces) {
    // Empty pieces, such as one from a trailing separator, would otherwise put stray commas into
    // the joined text.
    if (piece.empty()) continue;
    if (!joined.empty()) joined += ",";
    joined += piece;
  }
  data->setStringForKey(kChallengeResult, joined);
  data->flush();
}

void GKGlobal::onAddNotify() {
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  if (!platform->QBIsDevicePushOpened()) return;
  const std::string text = GKGameHelper::GetInstance()->isChineseLanguage()
                               ? "回来创造更高记录？"
                               : "Come back and beat your best score!";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[16];
  // Zero-padded to eight characters, as in "09:05:03", which fits the buffer with its terminator.
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  // tm_wday counts from 0 for Sunday, so the weekday passed runs from 1 to 7; a Wednesday gives 3
  // + 1 = 4.
  platform->QBRepeatedPush("ComeBack", text, 0, local.tm_wday + 1, false, time);
}

void GKGlobal::onClearNotify() { GKIosAndroid::GetInstance()->QBCleanAllPush(); }
