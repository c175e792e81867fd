/*
 * Builds one block sprite from its colour number and swaps its picture later. Creation and
 * recolouring share the same order: check the range, get the picture, and only then store the
 * number, so a refusal on either path never leaves a new number beside an old picture.
 */
#include "game/GKColorIce.h"

#include <array>
#include <cstdio>
#include <string>

#include "floe/base/Log.h"
#include "floe/render/Texture2D.h"
#include "floe/render/TextureCache.h"

namespace {

// The picture of a valid colour (1 to 5); the names are made once, as every new block asks.
const std::string& picturePath(int color) {
  static const std::array<std::string, 5> names = [] {
    std::array<std::string, 5> made;
    for (size_t i = 0; i < made.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "GameScene_Color%zu.png", i + 1);
      made[i] = name;
    }
    return made;
  }();
  static const std::string none;
  // Colours start at 1 and the array at 0, so colour 3 reads names[2], "GameScene_Color3.png"; the
  // range check must come first, as colour 0 would index before the array.
  return GKColorIce::isValidColor(color) ? names[static_cast<size_t>(color - 1)] : none;
}

}  // namespace

GKColorIce* GKColorIce::create(int color, const floe::Vec2& index) {
  return floe::createAutoreleased<GKColorIce>(color, index);
}

bool GKColorIce::init(int color, const floe::Vec2& index) {
  if (!isValidColor(color)) {
    floe::log("GKColorIce: colour %d has no picture (1 to 5 exist); no block made", color);
    return false;
  }
  if (!floe::Sprite::init(picturePath(color))) {
    floe::log("GKColorIce: picture of colour %d cannot be loaded; no block made", color);
    return false;
  }
  _colorType = color;
  _iceIndex = index;
  return true;
}

void GKColorIce::changeColor(int color) {
  if (!isValidColor(color)) {
    floe::log("GKColorIce: colour %d has no picture (1 to 5 exist); block keeps colour %d",
              color, _colorType);
    return;
  }
  floe::Texture2D* texture = floe::TextureCache::getInstance()->addImage(picturePath(color));
  if (!texture) {
    floe::log("GKColorIce: picture of colour %d cannot be loaded; block keeps colour %d", color,
              _colorType);
    return;
  }
  setTexture(texture);
  // Stored last, so both early returns above leave picture and number as they were.
  _colorType = color;
}
