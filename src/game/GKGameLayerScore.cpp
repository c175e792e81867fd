// The game's start and its store keys, the score and its display, the rival at the top of the
// board, the end of a game with the score upload, and the relive offer and its answer.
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
#include "game/GKGameUILayer.h"
#include "game/GKUserDataGameStore.h"
#include "screens/GKRelive.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"

namespace {

// Marks the counting action so that it can be stopped alone, while the slide or the pulse of the
// same label runs on.
constexpr int kCountUpTag = 0x5C0E;
// At one tick every 1/60 second the count takes about 0.4 seconds, whatever the score.
constexpr float kCountUpFrames = 24.f;
constexpr int kWaitZ = 100;

void playSound(const char* path) { GKSoundHelper::GetInstance()->playSound(path, false); }

}  // namespace

// A guide game leaves early and gets neither the store keys nor the event listeners of a normal
// one. Otherwise recoveryData has to run before addScoreAndProp, because the score label and the
// prop prices are built from what it loads.
bool GKGameLayer::init() {
  if (!floe::Layer::init()) return false;
  if (GKGlobal::GetInstance()->getIsGuideTime()) {
    addGuideBase();
    return true;
  }
  recoveryData();
  addEventLis();
  onStartGame();
  addScoreAndProp();
  return true;
}

// Lets the model start from the store and then copies its score and relive flag to GKGlobal, where
// the label, the upload and the relive answer read them.
void GKGameLayer::recoveryData() {
  GKGlobal* global = GKGlobal::GetInstance();
  const bool resume = global->getIsRecovery();
  const bool fresh = _model->startScore(GKUserDataGameStore::instance(), resume);
  global->setCurrentScore(_model->score());
  // A resumed game brings back whether its relive is spent and does not report another battle
  // start to the platform.
  if (resume) {
    global->setUsedRelive(_model->usedRelive());
  } else {
    GKIosAndroid::GetInstance()->QBTriggerBattleStart();
    global->setUsedRelive(false);
  }
  (void)fresh;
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

// The model decides whether points still count. After the end it refuses them, and then label,
// target and platform hear nothing.
void GKGameLayer::addScore(int points, bool animate) {
  bool scored = false;
  const bool passedTarget = _model->addScore(points, &scored);
  if (scored) showScore(points, animate, passedTarget);
}

// Shows points the model has already added, so it must not be used to add any. GKGlobal gets the
// score first because freshScoreLabel reads it from there.
void GKGameLayer::showScore(int points, bool animate, bool passedTarget) {
  const int score = _model->score();
  GKGlobal::GetInstance()->setCurrentScore(score);
  freshScoreLabel(animate);
  if (passedTarget) freshTarget();
  GKIosAndroid::GetInstance()->QBTriggerScoreChange(score, points);
}

void GKGameLayer::freshScoreLabel(bool animate) {
  if (!_scoreLabel) return;
  const int score = GKGlobal::GetInstance()->getCurrentScore();
  if (!animate) {
    // A count still running would write its own smaller number over this text on its next tick.
    _scoreLabel->stopActionByTag(kCountUpTag);
    _scoreLabel->setString(std::to_string(score));
    return;
  }

  // The count starts from 0 and not from the number shown before. For a score of 1200 the step is
  // 50, so the label passes 50, 100, 150 and reaches 1200 on the 24th tick.
  _countShown = 0.f;
  _countStep = static_cast<float>(score) / kCountUpFrames;
  _scoreLabel->setString("0");
  _scoreLabel->runAction(
      floe::Sequence::create(floe::ScaleTo::create(0.3f, 1.5f), floe::ScaleTo::create(0.1f, 1.0f)));
  // Two counts at once would both advance _countShown and finish too early, so the old one goes
  // before the new one starts.
  _scoreLabel->stopActionByTag(kCountUpTag);
  floe::Action* count = floe::RepeatForever::create(floe::Sequence::create(
      floe::DelayTime::create(1.f / 60.f), floe::CallFunc::create([this] {
        // The target is read again on each tick, so the count ends on the score that holds at that
        // moment.
        const int target = GKGlobal::GetInstance()->getCurrentScore();
        _countShown += _countStep;
        const int shown = static_cast<int>(_countShown);
        if (shown < target) {
          _scoreLabel->setString(std::to_string(shown));
        } else {
          // Writes the target itself and not the running sum, which may lie above it or carry a
          // rounding error.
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
          // The dash removes itself when its movement is complete; the callback captures nothing
          // and so does not depend on the layer.
          if (type == floe::armature::MovementEventType::COMPLETE && armature->getName() == "DashArm") {
            armature->removeFromParent();
          }
        });
    arm->getAnimation()->playWithIndex(1);
  }
}

// Picks the next player to chase and shows the result on the board. The entries are copied in the
// order of the ranking, which is what lets rival.index be used on `ranks` further down.
void GKGameLayer::freshTarget() {
  const std::vector<RankUserInfo> ranks = GKGlobal::GetInstance()->getRankData();
  std::vector<GKGameModel::RankEntry> entries;
  entries.reserve(ranks.size());
  for (const RankUserInfo& r : ranks) entries.push_back({r.uid, r.score});
  const GKGameModel::Rival rival =
      _model->chooseRival(entries, GKGlobal::GetInstance()->getMyUserID());
  // Without a ranking the board keeps what it shows, though chooseRival has already set the
  // model's target score back to 0.
  if (rival.kind == GKGameModel::RivalKind::NoRanking) {
    floe::log("没有--缓存--的排行数据");
    return;
  }
  floe::Node* scoreLabel = _board ? _board->getChildByName("TargetScore") : nullptr;
  floe::Node* nameLabel = _board ? _board->getChildByName("TargetName") : nullptr;
  floe::Node* firstRank = _board ? _board->getChildByName("FisrtRank") : nullptr;
  auto setVisible = [](floe::Node* node, bool on) {
    if (node) node->setVisible(on);
  };
  // All three nodes are hidden first, so each outcome below only has to switch on what belongs to
  // it.
  setVisible(scoreLabel, false);
  setVisible(nameLabel, false);
  setVisible(firstRank, false);
  if (rival.kind == GKGameModel::RivalKind::NotListed) {
    floe::log("排行数据里面---没有----当前玩家");
    return;
  }
  if (rival.kind == GKGameModel::RivalKind::First) {
    setVisible(firstRank, true);
    return;
  }
  setVisible(scoreLabel, true);
  setVisible(nameLabel, true);
  if (auto* label = dynamic_cast<floe::Label*>(scoreLabel))
    label->setString(std::to_string(_model->targetScore()));
  // A long nickname is shortened to end before the board's right edge (the props column).
  if (auto* label = dynamic_cast<floe::Label*>(nameLabel)) {
    // The room runs from the label's own position to 12 short of the board's edge: a board 480
    // wide with the label at 300 leaves 168.
    const float room = _board ? _board->getContentSize().width - label->getPositionX() - 12.f : 0.f;
    label->setString(GKGameHelper::GetInstance()->getLimitedLabel(
        ranks[static_cast<size_t>(rival.index)].name, room, label->getSystemFontSize()));
  }
}

// The cap itself is still a valid score; only a score above it ends the game.
void GKGameLayer::maybeGoDie() {
  if (_model->score() > GKGlobal::kScoreCap) GameOver();
}

void GKGameLayer::GameOver() {
  // Several steps may find the game lost (an erase step, each block of a Cut); it ends once.
  _model->end();
  if (_gameEnded) return;
  // Set before anything else is done, so that a second call returns above and the score is saved
  // and uploaded once. Props, the relive offer and its answer check the same flag.
  _gameEnded = true;
  if (_boardListener) _boardListener->setEnabled(false);
  if (_candidateListener) _candidateListener->setEnabled(false);
  GKGlobal* global = GKGlobal::GetInstance();
  // From here on saveGameData clears the Recovery key instead of storing the board, so a finished
  // game is not offered for resuming.
  global->setIsGameOver(true);
  global->saveUserScore();
  // On disk before the score leaves: a platform checking it reads the record.
  keepRecord();
  uploadScore();
}

// Submits the score under a wait layer and opens the result through the delegate, whether the
// upload worked or not. Only a good answer refreshes the user id by which freshTarget finds the
// player in the ranking.
void GKGameLayer::uploadScore() {
  GKGlobal* global = GKGlobal::GetInstance();
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  global->setIsRankingOpen(platform->QBIsRankingOpened());
  floe::Node* waitParent = _uiLayer ? _uiLayer : this;
  GKGameHelper::GetInstance()->addWaitLayerNode(waitParent, kWaitZ);
  const auto alive = floe::weakRef(this);
  platform->QBAsyncSubmitScore(global->getCurrentScore(), [this, alive, waitParent](bool ok, const SubmitScoreInfo&, int) {
    // As with the coin payment, the weak reference is tested before any call on the layer; if the
    // screen has closed, neither the wait layer nor the delegate is touched.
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

// Opens the offer at most once, guarded by the child's name. The answer comes back as
// Event_UseRelive and is handled in handlerRelive.
void GKGameLayer::addReliveLayer() {
  if (_gameEnded) return;
  if (getChildByName("ReliveLayer")) {
    floe::log("GKGameLayer: the relive offer is already open");
    return;
  }
  // Here the flag means "waiting for the answer", not yet the end: _gameEnded stays false.
  // handlerRelive accepts an answer only while the flag is set, and saveGameData meanwhile marks
  // the game as not to be resumed.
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
  // The HUD lies above this layer: its pause button must not open over the offer.
  if (auto* hud = dynamic_cast<GKGameUILayer*>(_uiLayer)) hud->setCovered(true);
}

// The event carries no answer of its own; the relive flag in GKGlobal holds it, true for a relive
// and false for a refusal.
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
  // Closes the offer for both answers, so a second event is ignored. On a refusal GameOver sets
  // the flag again.
  global->setIsGameOver(false);
  if (!global->getUsedRelive()) {
    // The model has to hear the refusal before GameOver, because relive() does nothing, and
    // records nothing, once the game has ended.
    _model->relive(false);
    GameOver();
    return;
  }
  if (auto* hud = dynamic_cast<GKGameUILayer*>(_uiLayer)) hud->setCovered(false);

  playSound("SoundFiles/Eff_Sclear.mp3");
  const GKGameModel::Removal removal = _model->relive(true);
  playRemoval(removal);
  // relive(true) has already added the points, so only showScore follows; going through addScore
  // would count them twice.
  if (removal.scored) showScore(removal.points, false, removal.passedTarget);
}

void GKGameLayer::freshReliveCoinNum(int coins) {
  if (auto* relive = getChildByName<GKRelive*>("ReliveLayer")) relive->freshCoinNum(coins);
}

// Stores a running game for resuming. A finished game, an open relive offer or a guide game only
// gets Recovery set to false; the other keys stay as they are and are not cleared.
void GKGameLayer::saveGameData() {
  GKGlobal* global = GKGlobal::GetInstance();
  GKUserData* store = GKUserData::GetInstance();
  if (global->getIsGameOver() || _gameEnded || global->getIsGuideTime()) {
    store->setBoolForKey("Recovery", false);
    store->flush();
    return;
  }
  // save() writes the model's copy of the flag, so the one in GKGlobal has to be carried over
  // first.
  _model->setUsedRelive(global->getUsedRelive());
  _model->save(GKUserDataGameStore::instance());
  store->flush();
}
