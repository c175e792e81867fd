/*
 * Creates autoreleased skins, either plain, from a sprite frame name or from a file. If loading by
 * name or file fails, the new object is deleted and null is returned.
 */
#include "floe/armature/Skin.h"

namespace floe {
namespace armature {

Skin* Skin::create() { return createAutoreleased<Skin>(); }

Skin* Skin::createWithSpriteFrameName(const std::string& frameName) {
  auto* skin = new Skin();
  if (!skin->initWithSpriteFrameName(frameName)) {
    delete skin;
    return nullptr;
  }
  skin->autorelease();
  return skin;
}

Skin* Skin::create(const std::string& filename) {
  auto* skin = new Skin();
  if (!skin->Sprite::init(filename)) {
    delete skin;
    return nullptr;
  }
  skin->autorelease();
  return skin;
}

}  // namespace armature
}  // namespace floe
