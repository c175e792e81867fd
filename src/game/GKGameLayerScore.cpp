// Score and its display, the rival at the top of the board, the end of a game with the score
// upload, the relive hook, and saving and restoring an unfinished game.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/actions/Actions.h"
#include "floe/armature/Armature.h"
#include "floe/armature/ArmatureAnimation.h"
#include "floe/base/Log.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "game/GKGameLayerDelegate.h"
#include "screens/GKRelive.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"

namespace {

constexpr int kCountUpTag = 0x5C0E;
constexpr float kCountUpFrames = 24.f;
constexpr float kRestoreRiseDelay = 0.2f;
constexpr float kRestoreRiseTime = 0.2f;
constexpr float kRestoreCandidatesDelay = 0.4f;
constexpr int kWaitZ = 100;

std::string cellKey(int row, int col) {
  char key[24];
  std::snprintf(key, sizeof key, "%d%d_CT", row, col);
  return key;
}

std::string candidateKey(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "ColorIce_%d", i);
  return key;
}

void playSound(const char* path) { GKSoundHelper::GetInstance()->playSound(path, false); }

}  // namespace

bool GKGameLayer::init() {
  if (!floe::Layer::init()) return false;
  if (GKGlobal::GetInstance()->getIsGuideTime()) {
    addGuideBase();
    return true;
  }
  _priceLadder = {2, 7, 18, 50, 100};
  recoveryData();
  addEventLis();
  onStartGame();
  addScoreAndProp();
  return true;
}

void GKGameLayer::recoveryData() {
  GKGlobal* global = GKGlobal::GetInstance();
  GKUserData* store = GKUserData::GetInstance();
  const int firstPrice = _priceLadder.empty() ? 2 : _priceLadder.front();
  if (global->getIsRecovery()) {
    int score = store->getIntForKey("GameScore", 0);
    if (score < 0 || score > GKGlobal::kMaxPlausibleScore) {
      floe::log("GKGameLayer: saved score %d cannot come from a game; the game resumes at 0", score);
      score = 0;
    }
    global->setCurrentScore(score);
    global->setUsedRelive(store->getBoolForKey("UsedRelive", false));
    _resetPrice = store->getIntForKey("BuyReset", firstPrice);
    _cutPrice = store->getIntForKey("BuyCut", firstPrice);
    for (int* price : {&_resetPrice, &_cutPrice}) {
      if (*price < 0) {
        floe::log("GKGameLayer: saved prop price %d is negative; %d is used", *price, firstPrice);
        *price = firstPrice;
      }
    }
  } else {
    global->setCurrentScore(0);
    GKIosAndroid::GetInstance()->QBTriggerBattleStart();
    _resetPrice = store->getBoolForKey("UsedReset", false) ? firstPrice : 0;
    _cutPrice = store->getBoolForKey("UsedCut", false) ? firstPrice : 0;
    global->setUsedRelive(false);
  }
}

void GKGameLayer::addEventLis() {
  floe::EventDispatcher* dispatcher = floe::Director::getInstance()->getEventDispatcher();
  // Fixed priority 1: the scene removes them by name when the layer goes.
  dispatcher->addCustomEventListener(Event_SaveGameData, [this](floe::EventCustom*) { saveGameData(); });
  dispatcher->addCustomEventListener(Event_UseRelive, [this](floe::EventCustom*) { handlerRelive(); });
  dispatcher->addCustomEventListener(Event_FreshGameTarget, [this](floe::EventCustom*) { freshTarget(); });
  dispatcher->addCustomEventListener(Event_UserTryExitGame, [this](floe::EventCustom*) { saveGameData(); });
}

void GKGameLayer::addScoreAndProp() {
  const float right = GKGameHelper::GetInstance()->getScreenRight();
  _scoreLabel = floe::Label::createWithTTF(std::to_string(GKGlobal::GetInstance()->getCurrentScore()),
                                           "FontFiles/AGENCYB.TTF", 70);
  _scoreLabel->setColor(floe::Color3B(250, 249, 255));
  _scoreLabel->setPosition(right * 1.1f, 831);
  addChild(_scoreLabel, 2);
  _scoreLabel->runAction(floe::MoveTo::create(0.2f, floe::Vec2(right * 0.8672f, 831)));
  addPropButtons();
}

void GKGameLayer::addScore(int points, bool animate) {
  if (_gameEnded) {
    floe::log("GKGameLayer: %d points after the end of the game are not counted", points);
    return;
  }
  GKGlobal* global = GKGlobal::GetInstance();
  const int score = global->getCurrentScore() + points;
  global->setCurrentScore(score);
  freshScoreLabel(animate);
  if (_targetScore > 0 && score >= _targetScore && _targetScore >= score - points) freshTarget();
  GKIosAndroid::GetInstance()->QBTriggerScoreChange(score, points);
}

void GKGameLayer::freshScoreLabel(bool animate) {
  if (!_scoreLabel) return;
  const int score = GKGlobal::GetInstance()->getCurrentScore();
  if (!animate) {
    _scoreLabel->stopActionByTag(kCountUpTag);
    _scoreLabel->setString(std::to_string(score));
    return;
  }

  _countShown = 0.f;
  _countStep = static_cast<float>(score) / kCountUpFrames;
  _scoreLabel->setString("0");
  _scoreLabel->runAction(
      floe::Sequence::create(floe::ScaleTo::create(0.3f, 1.5f), floe::ScaleTo::create(0.1f, 1.0f)));
  _scoreLabel->stopActionByTag(kCountUpTag);
  floe::Action* count = floe::RepeatForever::create(floe::Sequence::create(
      floe::DelayTime::create(1.f / 60.f), floe::CallFunc::create([this] {
        const int target = GKGlobal::GetInstance()->getCurrentScore();
        _countShown += _countStep;
        const int shown = static_cast<int>(_countShown);
        if (shown < target) {
          _scoreLabel->setString(std::to_string(shown));
        } else {
          _scoreLabel->setString(std::to_string(target));
          // Only the count stops here; the pulse of the label ends back at scale 1 by itself.
          _scoreLabel->stopActionByTag(kCountUpTag);
        }
      })));
  count->setTag(kCountUpTag);
  _scoreLabel->runAction(count);

  if (floe::armature::Armature* arm = floe::armature::Armature::create("loading")) {
    arm->setName("DashArm");
    // Where the label rests: a dash starts in the frame the label ends its slide.
    arm->setPosition(GKGameHelper::GetInstance()->getScreenRight() * 0.8672f, _scoreLabel->getPositionY());
    addChild(arm, 3);
    arm->getAnimation()->setMovementEventCallFunc(
        [](floe::armature::Armature* armature, floe::armature::MovementEventType type, const std::string&) {
          if (type == floe::armature::MovementEventType::COMPLETE && armature->getName() == "DashArm") {
            armature->removeFromParent();
          }
        });
    arm->getAnimation()->playWithIndex(1);
  }
}

void GKGameLayer::freshTarget() {
  _targetScore = 0;
  const std::vector<RankUserInfo> ranks = GKGlobal::GetInstance()->getRankData();
  if (ranks.empty()) {
    floe::log("没有--缓存--的排行数据");
    return;
  }
  floe::Node* scoreLabel = _board ? _board->getChildByName("TargetScore") : nullptr;
  floe::Node* nameLabel = _board ? _board->getChildByName("TargetName") : nullptr;
  floe::Node* firstRank = _board ? _board->getChildByName("FisrtRank") : nullptr;
  auto setVisible = [](floe::Node* node, bool on) {
    if (node) node->setVisible(on);
  };

  const int myId = GKGlobal::GetInstance()->getMyUserID();
  int me = -1;
  for (size_t i = 0; i < ranks.size(); ++i) {
    if (ranks[i].uid == myId) {
      me = static_cast<int>(i);
      break;
    }
  }
  setVisible(scoreLabel, false);
  setVisible(nameLabel, false);
  setVisible(firstRank, false);
  if (me < 0) {
    floe::log("排行数据里面---没有----当前玩家");
    return;
  }
  if (me == 0) {
    setVisible(firstRank, true);
    return;
  }

  const int score = GKGlobal::GetInstance()->getCurrentScore();
  int rival = -1;
  if (ranks[me].score > score) {
    rival = me - 1;
  } else {
    for (int i = me - 1; i >= 0; --i) {
      if (ranks[i].score > score) {
        rival = i;
        break;
      }
    }
  }
  if (rival < 0) {
    setVisible(firstRank, true);
    return;
  }

  _targetScore = ranks[rival].score;
  setVisible(scoreLabel, true);
  setVisible(nameLabel, true);
  if (auto* label = dynamic_cast<floe::Label*>(scoreLabel)) label->setString(std::to_string(_targetScore));
  if (auto* label = dynamic_cast<floe::Label*>(nameLabel)) label->setString(ranks[rival].name);
}

void GKGameLayer::maybeGoDie() {
  if (GKGlobal::GetInstance()->getCurrentScore() > GKGlobal::kScoreCap) GameOver();
}

void GKGameLayer::GameOver() {
  // Several steps may find the game lost (an erase step, each block of a Cut); it ends once.
  if (_gameEnded) return;
  _gameEnded = true;
  if (_boardListener) _boardListener->setEnabled(false);
  if (_candidateListener) _candidateListener->setEnabled(false);
  GKGlobal* global = GKGlobal::GetInstance();
  global->setIsGameOver(true);
  global->saveUserScore();
  uploadScore();
}

void GKGameLayer::uploadScore() {
  GKGlobal* global = GKGlobal::GetInstance();
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  global->setIsRankingOpen(platform->QBIsRankingOpened());
  floe::Node* waitParent = _uiLayer ? _uiLayer : this;
  GKGameHelper::GetInstance()->addWaitLayerNode(waitParent, kWaitZ);
  const auto alive = floe::weakRef(this);
  platform->QBAsyncSubmitScore(global->getCurrentScore(), [this, alive, waitParent](bool ok, const SubmitScoreInfo&, int) {
    if (alive.expired() || !isRunning()) {
      floe::log("GKGameLayer: score upload answered after the game screen closed");
      return;
    }
    GKGameHelper::GetInstance()->deleteWaitLayerNode(waitParent);
    if (ok) {
      GKGlobal::GetInstance()->setMyUserID(GKIosAndroid::GetInstance()->QBGetMyUserDetailInfo().uid);
    } else {
      floe::log("GKGameLayer: score upload failed; the result is shown all the same");
    }
    if (_delegate) _delegate->GKGLDelegateShowResultLayer();
  });
}

void GKGameLayer::addReliveLayer() {
  if (_gameEnded) return;
  if (getChildByName("ReliveLayer")) {
    floe::log("GKGameLayer: the relive offer is already open");
    return;
  }
  GKGlobal::GetInstance()->setIsGameOver(true);
  GKRelive* relive = GKRelive::createSelf();
  if (!relive) {
    // Without the offer the player could never answer it: the game ends here.
    floe::log("GKGameLayer: the relive offer cannot be built; the game ends");
    GameOver();
    return;
  }
  relive->setName("ReliveLayer");
  addChild(relive, 10);
}

void GKGameLayer::handlerRelive() {
  if (_gameEnded) {
    floe::log("GKGameLayer: relive answer after the end of the game ignored");
    return;
  }
  GKGlobal* global = GKGlobal::GetInstance();
  if (!global->getIsGameOver()) {
    // Only an open offer marks the game over; an answer without one changes nothing.
    floe::log("GKGameLayer: relive answer without an open offer ignored");
    return;
  }
  global->setIsGameOver(false);
  if (!global->getUsedRelive()) {
    GameOver();
    return;
  }

  playSound("SoundFiles/Eff_Sclear.mp3");
  int cleared = removeBlocksFromRow(6);
  addScore(cleared, false);
}

void GKGameLayer::freshReliveCoinNum(int coins) {
  if (auto* relive = getChildByName<GKRelive*>("ReliveLayer")) relive->freshCoinNum(coins);
}

void GKGameLayer::saveGameData() {
  GKGlobal* global = GKGlobal::GetInstance();
  GKUserData* store = GKUserData::GetInstance();
  if (global->getIsGameOver() || _gameEnded || global->getIsGuideTime()) {
    store->setBoolForKey("Recovery", false);
    store->flush();
    return;
  }
  store->setBoolForKey("UsedRelive", global->getUsedRelive());
  store->setBoolForKey("Recovery", true);
  store->setIntForKey("GameScore", global->getCurrentScore());
  for (int i = 0; i < 3; ++i) {
    // Before the candidates exist a 0 is stored; the restore then draws a fresh colour.
    const int color = i < static_cast<int>(_candidates.size()) ? _candidates[i]->getColorType() : 0;
    store->setIntForKey(candidateKey(i), color);
  }
  store->setIntForKey("BuyReset", _resetPrice);
  store->setIntForKey("BuyCut", _cutPrice);
  for (const floe::Vec2& cell : _freeCells) {
    store->setIntForKey(cellKey(static_cast<int>(cell.x), static_cast<int>(cell.y)), 0);
  }
  for (const GKColorIce* ice : _ices) {
    // Blocks entering from below or pushed off the top have no cell to keep.
    if (ice->getRow() < 0 || ice->getRow() >= kRows) continue;
    store->setIntForKey(cellKey(ice->getRow(), ice->getColumn()), ice->getColorType());
  }
  store->flush();
}

void GKGameLayer::addRecoveryIce() {
  GKUserData* store = GKUserData::GetInstance();
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const int color = store->getIntForKey(cellKey(row, col), 0);
      if (color == 0) continue;
      if (!GKColorIce::isValidColor(color)) {
        floe::log("GKGameLayer: saved cell (%d, %d) holds colour %d; it is left free", row, col, color);
        continue;
      }
      addOneIce(color, floe::Vec2(static_cast<float>(row), static_cast<float>(col)));
    }
  }

  const float drop = kCellSize * static_cast<float>(getMaxX()) + kCellSize;
  for (GKColorIce* ice : _ices) {
    ice->setPositionY(ice->getPositionY() - drop);
    ice->runAction(floe::Sequence::create(floe::DelayTime::create(kRestoreRiseDelay),
                                          floe::MoveBy::create(kRestoreRiseTime, floe::Vec2(0, drop))));
  }
  runAction(floe::Sequence::create(floe::DelayTime::create(kRestoreCandidatesDelay),
                                   floe::CallFunc::create([this] { addThreeIce(); })));
}

int GKGameLayer::removeBlocksFromRow(int firstRow) {
  int removed = 0;
  for (auto it = _ices.begin(); it != _ices.end();) {
    GKColorIce* ice = *it;
    if (ice->getRow() < firstRow) {
      ++it;
      continue;
    }
    it = _ices.erase(it);
    // A chain in progress may still blink its last touched block; it must not be this one.
    if (ice == _lastTouched) _lastTouched = nullptr;
    if (ice->getRow() < kRows) _freeCells.push_back(ice->getIceIndex());
    runUpDownAction(ice);
    ++removed;
    maybeGoDie();
    changeDropNum();
  }
  return removed;
}
