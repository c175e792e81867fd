#pragma once
// One ice block: a sprite showing "GameScene_Color%d.png" for its colour (1 to 5), with the
// board cell it stands in, held as (row, column).
#include "floe/base/Geometry.h"
#include "floe/nodes/Sprite.h"

class GKColorIce : public floe::Sprite {
 public:
  static constexpr int kMinColor = 1;
  static constexpr int kMaxColor = 5;
  static bool isValidColor(int color) { return color >= kMinColor && color <= kMaxColor; }

  // Null (and a log line) for a colour outside 1 to 5 or a picture that cannot be loaded.
  static GKColorIce* create(int color, const floe::Vec2& index);
  using floe::Sprite::init;
  bool init(int color, const floe::Vec2& index);

  // Replaces the picture too, keeping size and position; a colour outside 1 to 5 is refused
  // (logged) and the block stays as it is.
  void changeColor(int color);

  // Plain accessors: setColorType does not change the picture.
  virtual int getColorType() const { return _colorType; }
  virtual void setColorType(int color) { _colorType = color; }
  virtual floe::Vec2 getIceIndex() const { return _iceIndex; }
  virtual void setIceIndex(const floe::Vec2& index) { _iceIndex = index; }

  int getRow() const { return static_cast<int>(_iceIndex.x); }
  int getColumn() const { return static_cast<int>(_iceIndex.y); }

  const char* getTypeName() const override { return "GKColorIce"; }

 private:
  int _colorType = 0;
  floe::Vec2 _iceIndex;
};
