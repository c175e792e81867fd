/*
 * Builds a half-dark colour layer and registers its touch listener during creation, before it has
 * a parent.
 */
#include "screens/GKNoTouchLayer.h"

GKNoTouchLayer* GKNoTouchLayer::create() { return floe::createAutoreleased<GKNoTouchLayer>(); }

bool GKNoTouchLayer::init() {
  if (!floe::LayerColor::initWithColor(floe::Color4B(0, 0, 0, 150))) return false;
  addUI();
  return true;
}

void GKNoTouchLayer::addUI() { addTouchListener(); }
