#pragma once
// A picture a bone shows: a sprite frame from the cache (or a picture file). A bone's display
// list may hold any node; skins are what armature data makes.
#include <string>

#include "floe/nodes/Sprite.h"

namespace floe {
namespace armature {

class Skin : public Sprite {
 public:
  // Shows nothing.
  static Skin* create();
  // Null (and a log line) for an unknown frame or an unreadable file.
  static Skin* createWithSpriteFrameName(const std::string& frameName);
  static Skin* create(const std::string& filename);

  const char* getTypeName() const override { return "Skin"; }
};

}  // namespace armature
}  // namespace floe
