/*
 * Builds the layer in two phases, construction and then init(), and holds small helpers that the
 * other board operations share. A layer whose init() fails is deleted and the caller gets null.
 */
#include "game/GKGameLayer.h"

#include <new>

#include "floe/base/Random.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "game/GKColorIce.h"
#include "shell/GKGlobal.h"

GKGameLayer* GKGameLayer::create(GKGameLayerDelegate* delegate, floe::Node* uiLayer) {
  GKGameLayer* layer = new (std::nothrow) GKGameLayer();
  if (!layer) return nullptr;
  layer->_delegate = delegate;
  layer->_uiLayer = uiLayer;
  // Drawn once per game: how far above (or below) the best score the lines start getting hard.
  const float factor = floe::random(0.8f, 1.3f);
  layer->_baseTarget = static_cast<int>(factor * GKGlobal::GetInstance()->getUserBestScore());
  // A best score of 50 draws at most 65, so the floor of 100 applies.
  if (layer->_baseTarget < 100) layer->_baseTarget = 100;
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

GKGameLayer::GKGameLayer() = default;

GKGameLayer::~GKGameLayer() = default;

// The row drives y and the column drives x: cell (2, 3) centres on (315, 225).
floe::Vec2 GKGameLayer::cellCenter(const floe::Vec2& index) {
  return {kCellSize / 2 + kCellSize * index.y, kCellSize / 2 + kCellSize * index.x};
}

void GKGameLayer::enableBoard() {
  if (_gameEnded || !_boardListener) return;
  _boardListener->setEnabled(true);
}
