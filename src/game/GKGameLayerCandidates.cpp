// The three candidate colours beside the board: sliding in, the marker on the chosen one, a
// new colour after each move, and the spin of a Reset.
#include <vector>

#include "audio/GKSoundHelper.h"
#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"
#include "floe/nodes/Sprite.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "game/GKUserDataGameStore.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace {

// Sets up and changes the candidate colours, whose sprites in _candidates mirror the model's list
// by position. addThreeIce() brings them in from the right edge, and the callback at the end of
// the marker's slide starts play: it opens the candidates for touch, then either begins the dash
// or opens the board. From then on a touch only moves _chosenCandidate and the marker, and the
// board's move reads that index, after which addOneRemindIce() renews the colour in the same slot.
constexpr float kSlideTime = 0.2f;
// Lets handlerReset() find and stop its own animation without touching other actions on the block.
constexpr int kResetAnimationTag = 0x5E7;

void playSound(const char* path) { GKSoundHelper::GetInstance()->playSound(path, false); }

}  // namespace

void GKGameLayer::addThreeIce() {
  const float right = GKGameHelper::GetInstance()->getScreenRight();
  const float restX = right * 0.8672f;
  // Beyond the right edge of the screen, so the candidates start out of sight.
  const float outX = right * 1.1f;
  if (GKGlobal::GetInstance()->getIsRecovery()) {
    _model->restoreCandidates(GKUserDataGameStore::instance());
  } else {
    _model->drawCandidates();
  }

  const std::vector<int>& colors = _model->candidates();
  for (size_t i = 0; i < colors.size(); ++i) {
    GKColorIce* candidate = GKColorIce::create(colors[i], floe::Vec2::ZERO);
    if (!candidate) {
      floe::log("GKGameLayer: candidate %d cannot be shown", static_cast<int>(i));
      continue;
    }
    // The blocks stand 129 apart from the top down: 702, 573, 444.
    candidate->setPosition(outX, 702.f - 129.f * static_cast<float>(i));
    if (auto* ring = floe::Sprite::createWithSpriteFrameName("GameScene_NormalBase.png")) {
      const floe::Size size = candidate->getContentSize();
      ring->setPosition(size.width / 2, size.height / 2);
      candidate->addChild(ring, -1);
    }
    addChild(candidate);
    _candidates.push_back(candidate);
    candidate->runAction(
        floe::MoveTo::create(kSlideTime, floe::Vec2(restX, candidate->getPositionY())));
  }

  _chooseMarker = floe::Sprite::createWithSpriteFrameName("GameScene_ChooseBase.png");
  // An empty sprite stands in for a missing picture, because the callback that starts play runs on
  // the marker.
  if (!_chooseMarker) _chooseMarker = floe::Sprite::create();
  const float markerY = _candidates.empty() ? 702.f : _candidates.front()->getPositionY();
  _chooseMarker->setPosition(outX, markerY);
  addChild(_chooseMarker, -1);
  _chooseMarker->runAction(floe::Sequence::create(
      floe::MoveTo::create(kSlideTime, floe::Vec2(restX, markerY)), floe::CallFunc::create([this] {
        // Cleared only now, after both the board and the candidates have used it.
        GKGlobal::GetInstance()->setIsRecovery(false);
        if (_gameEnded) return;
        _candidateListener->setEnabled(true);
        if (GKGlobal::GetInstance()->getIsInDash()) {
          addDashAction();
        } else {
          enableBoard();
        }
      })));
}

// A touch outside the blocks leaves the choice as it was.
bool GKGameLayer::chooseCandidate(floe::Touch* touch, floe::Event*) {
  const floe::Vec2 location = convertTouchToNodeSpace(touch);
  for (size_t i = 0; i < _candidates.size(); ++i) {
    if (_candidates[i]->getBoundingBox().containsPoint(location)) {
      playSound("SoundFiles/Eff_Switch.mp3");
      _chosenCandidate = static_cast<int>(i);
      _chooseMarker->setPosition(_candidates[i]->getPosition());
      break;
    }
  }
  return true;
}

void GKGameLayer::addOneRemindIce() {
  if (_chosenCandidate < 0 || _chosenCandidate >= static_cast<int>(_candidates.size())) return;
  const int color = _model->redrawCandidate(_chosenCandidate);
  // On a negative colour the block keeps the one it shows.
  if (color >= 0) _candidates[static_cast<size_t>(_chosenCandidate)]->changeColor(color);
}

void GKGameLayer::handlerReset() {
  if (_gameEnded) return;
  const std::vector<int> colors = _model->reset();
  // Bounded by both lists, so a slot without a sprite or without a new colour is passed over.
  for (size_t i = 0; i < _candidates.size() && i < colors.size(); ++i) {
    GKColorIce* candidate = _candidates[i];
    candidate->changeColor(colors[i]);

    // A second Reset before the first one's spin ended starts from the block's rest pose.
    candidate->stopActionByTag(kResetAnimationTag);
    // A spin stopped midway can leave the block turned, at a tenth of its size and fully
    // transparent, so all three are put back by hand.
    candidate->setRotation(0);
    candidate->setScale(1.f);
    candidate->setOpacity(255);
    auto* spin = floe::EaseInOut::create(floe::Sequence::create({floe::RotateTo::create(0.15f, 45),
                                                                 floe::RotateTo::create(0.05f, 60),
                                                                 floe::RotateTo::create(0.2f, 0)}),
                                         1.f);
    // Runs beside the flash: the block shrinks to 0.1 by 0.2 s, stays small and transparent until
    // 0.4 s, then fades in as it grows to 1.2 and settles at 1 by 0.6 s.
    auto* pulse = floe::Sequence::create(
        {floe::ScaleTo::create(0.2f, 0.1f), floe::DelayTime::create(0.2f),
         floe::ScaleTo::create(0.05f, 1.2f), floe::ScaleTo::create(0.15f, 1.f)});
    auto* flash =
        floe::Sequence::create({floe::DelayTime::create(0.15f), floe::FadeOut::create(0.05f),
                                floe::DelayTime::create(0.2f), floe::FadeIn::create(0.05f)});
    // Each block starts 0.05 s after the one before, so the third ends at 0.7 s.
    floe::Action* animation =
        floe::Sequence::create(floe::DelayTime::create(0.05f * static_cast<float>(i)),
                               floe::Spawn::create({spin, pulse, flash}));
    animation->setTag(kResetAnimationTag);
    candidate->runAction(animation);
  }
}
