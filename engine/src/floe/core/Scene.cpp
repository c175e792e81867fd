/*
 * Sets up scenes and layers at the Director's win size as read in init; they scale and rotate
 * about the middle, while their position places the lower-left corner.
 */
#include "floe/core/Scene.h"

#include "floe/core/Director.h"
#include "floe/core/Layer.h"

namespace floe {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace floe
