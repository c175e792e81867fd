// The dash start: the base board flies off row by row, half the best score is counted at once,
// and a fresh base board rises into place.
#include <vector>

#include "audio/GKSoundHelper.h"
#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "shell/GKGlobal.h"

namespace {

constexpr int kBaseRows = 5;
constexpr float kRowInterval = 0.1f;
constexpr float kRefillDelay = 0.6f;
constexpr float kRiseDelay = 0.2f;
constexpr float kRiseTime = 0.2f;
constexpr float kBoardOpenDelay = 0.2f;

}  // namespace

void GKGameLayer::addDashAction() {
  if (_gameEnded) return;
  GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Dstart.mp3", false);

  for (int row = kBaseRows - 1; row >= 0; --row) {
    const float delay = static_cast<float>(kBaseRows - 1 - row) * kRowInterval;
    for (auto it = _ices.begin(); it != _ices.end();) {
      GKColorIce* ice = *it;
      if (ice->getRow() != row) {
        ++it;
        continue;
      }
      it = _ices.erase(it);
      if (ice == _lastTouched) _lastTouched = nullptr;
      _freeCells.push_back(ice->getIceIndex());
      // The block stays on the board (which keeps it alive) until its row's turn to fly.
      ice->runAction(floe::Sequence::create(floe::DelayTime::create(delay),
                                            floe::CallFunc::create([this, ice] { runUpDownAction(ice); })));
    }
  }

  addScore(GKGlobal::GetInstance()->getUserBestScore() / 2, true);
  changeDropNum();
  runAction(floe::Sequence::create(floe::DelayTime::create(kRefillDelay),
                                   floe::CallFunc::create([this] { newIceAfterDash(); })));
}

void GKGameLayer::newIceAfterDash() {
  if (_gameEnded) return;
  for (int row = kBaseRows - 1; row >= 0; --row) {
    for (int col = 0; col < kColumns; ++col) {
      const floe::Vec2 cell(static_cast<float>(row), static_cast<float>(col));
      if (!isThisIndexAvilable(cell)) {
        floe::log("GKGameLayer: cell (%d, %d) is taken; the dash leaves it as it is", row, col);
        continue;
      }
      addOneIce(getWantedColor(cell), cell);
    }
  }

  const float rise = kCellSize * kBaseRows;
  for (GKColorIce* ice : _ices) {
    ice->setPositionY(ice->getPositionY() - rise);
    ice->runAction(floe::Sequence::create(floe::DelayTime::create(kRiseDelay),
                                          floe::MoveBy::create(kRiseTime, floe::Vec2(0, rise))));
  }
  // The player may move while the blocks are still rising.
  runAction(floe::Sequence::create(floe::DelayTime::create(kBoardOpenDelay),
                                   floe::CallFunc::create([this] { enableBoard(); })));
}
