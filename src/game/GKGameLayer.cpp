// The layer's life: making it with its model, the game's start, the model's blocks and their
// sprites, and the record kept when the game ends.
#include "game/GKGameLayer.h"

#include <algorithm>
#include <new>

#include "floe/base/Log.h"
#include "floe/base/Random.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "game/GKColorIce.h"
#include "game/GKGameMtRandom.h"
#include "game/GKGameRandom.h"
#include "game/GKGameRecordShelf.h"
#include "shell/GKGlobal.h"

static_assert(GKGameModel::kScoreCap == GKGlobal::kScoreCap,
              "the model ends games where the game does");
static_assert(GKGameModel::kMaxPlausibleScore == GKGlobal::kMaxPlausibleScore,
              "same plausible score");

namespace {

// The engine's generator, which the rest of the game shares: drawing from it keeps today's
// boards for a seed. Someone else drawing between two of the game's draws is noted in the
// record with the state the game's next draw starts from.
class EngineRandom : public GKGameRandom {
 public:
  void attach(GKGameModel* model) {
    _model = model;
    _expected = floe::randomCount();
  }
  int next(int lo, int hi) override {
    noteOtherDraws();
    const int value = floe::random(lo, hi);
    _expected = floe::randomCount();
    return value;
  }
  float nextFloat(float lo, float hi) override {
    noteOtherDraws();
    const float value = floe::random(lo, hi);
    _expected = floe::randomCount();
    return value;
  }

 private:
  void noteOtherDraws() {
    if (!_model || floe::randomCount() == _expected) return;
    _model->recordDrawState(GKGameMtRandom::stateText(floe::randomEngine()));
  }
  GKGameModel* _model = nullptr;
  uint64_t _expected = 0;
};

}  // namespace

GKGameLayer* GKGameLayer::create(GKGameLayerDelegate* delegate, floe::Node* uiLayer) {
  GKGameLayer* layer = new (std::nothrow) GKGameLayer();
  if (!layer) return nullptr;
  layer->_delegate = delegate;
  layer->_uiLayer = uiLayer;
  GKGlobal* global = GKGlobal::GetInstance();
  if (!global->getIsGuideTime()) {
    layer->_model->startRecord(GKGameMtRandom::stateText(floe::randomEngine()),
                               global->getUserBestScore(), global->getIsInDash(),
                               global->getIsRecovery());
    static_cast<EngineRandom*>(layer->_random.get())->attach(layer->_model.get());
  }
  // Drawn once per game: how far above (or below) the best score the lines start getting hard.
  layer->_model->drawBaseTarget(global->getUserBestScore());
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

GKGameLayer::GKGameLayer()
    : _random(std::make_unique<EngineRandom>()),
      _model(std::make_unique<GKGameModel>(_random.get())) {
  _model->setLogSink([](const std::string& line) { floe::log("%s", line.c_str()); });
}

GKGameLayer::~GKGameLayer() = default;

// The row drives y and the column drives x: cell (2, 3) centres on (315, 225).
floe::Vec2 GKGameLayer::cellCenter(const floe::Vec2& index) {
  return {kCellSize / 2 + kCellSize * index.y, kCellSize / 2 + kCellSize * index.x};
}

void GKGameLayer::enableBoard() {
  if (_gameEnded || !_boardListener) return;
  _boardListener->setEnabled(true);
}

GKColorIce* GKGameLayer::spriteOf(int id) const {
  auto it = _sprites.find(id);
  return it == _sprites.end() ? nullptr : it->second;
}

GKColorIce* GKGameLayer::addSpriteFor(int id) {
  const GKGameModel::Block* block = _model->blockById(id);
  if (!block) return nullptr;
  const floe::Vec2 cell(static_cast<float>(block->row), static_cast<float>(block->col));
  GKColorIce* ice = GKColorIce::create(block->color, cell);
  if (!ice) {
    floe::log("GKGameLayer: no block of colour %d for cell (%d, %d); the cell stays free",
              block->color, block->row, block->col);
    return nullptr;
  }
  ice->setPosition(cellCenter(cell));
  if (_board) _board->addChild(ice);
  _sprites[id] = ice;
  _ices.push_back(ice);
  return ice;
}

void GKGameLayer::syncIces() {
  _ices.clear();
  for (const GKGameModel::Block& block : _model->blocks()) {
    if (GKColorIce* ice = spriteOf(block.id)) _ices.push_back(ice);
  }
  if (_sprites.size() == _ices.size()) return;
  for (auto it = _sprites.begin(); it != _sprites.end();) {
    if (_model->blockById(it->first)) {
      ++it;
    } else {
      it = _sprites.erase(it);
    }
  }
}

const std::vector<floe::Vec2>& GKGameLayer::getFreeCells() const {
  _freeCells.clear();
  for (int row = -1; row <= kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      if (_model->isFree(row, col))
        _freeCells.emplace_back(static_cast<float>(row), static_cast<float>(col));
    }
  }
  return _freeCells;
}

void GKGameLayer::keepRecord() {
  if (!_model->isRecording()) return;
  _model->finishRecord();
  GKGameRecordShelf::keep(_model->record());
}
