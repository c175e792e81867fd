// Armature files (engine/src/floe/armature/ArmatureFormat.md) as text. A file that reads is then
// loaded through the data manager, and each of its armatures plays each movement for a few
// updates of different lengths, so the playback of what the reader accepted runs too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "floe/armature/Armature.h"
#include "floe/armature/ArmatureAnimation.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/armature/ArmatureDataReader.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"

namespace arm = floe::armature;

// Displays named "a.png" and "b.png" find a frame (one of them rotated); others show nothing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  const uint8_t pixels[16 * 8 * 4] = {};
  auto* texture = new floe::Texture2D();
  if (!texture->initWithData(pixels, 16, 8)) __builtin_trap();
  floe::SpriteFrameCache* cache = floe::SpriteFrameCache::getInstance();
  cache->addSpriteFrame(floe::SpriteFrame::createWithTexture(texture, floe::Rect(0, 0, 8, 8)),
                        "a.png");
  cache->addSpriteFrame(floe::SpriteFrame::createWithTexture(texture, floe::Rect(8, 0, 8, 4), true,
                                                             floe::Vec2(1, 1), floe::Size(6, 10)),
                        "b.png");
  fuzz::endFrame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  arm::ArmatureFileData file;
  if (!arm::readArmatureFile(fuzz::text(data, size), "fuzz.ExportJson", file)) return 0;
  if (size > 16384) return 0;  // playback of large files costs more than it finds

  const std::string path = fuzz::writeTemp("fuzz.ExportJson", data, size);
  arm::ArmatureDataManager* manager = arm::ArmatureDataManager::getInstance();
  if (!manager->addArmatureFileInfo_GK(path, false)) __builtin_trap();  // it read just now
  const size_t armatures = std::min<size_t>(file.armatures.size(), 4);
  for (size_t a = 0; a < armatures; ++a) {
    arm::Armature* armature = arm::Armature::create(file.armatures[a]->name);
    if (!armature) continue;
    armature->retain();
    auto animation = manager->getAnimationData(file.armatures[a]->name);
    const int movements = animation ? static_cast<int>(std::min<size_t>(animation->movements.size(), 4)) : 1;
    for (int m = 0; m < movements; ++m) {
      armature->getAnimation()->playWithIndex(m, m == 1 ? 10 : -1, m == 2 ? 1 : -1);
      for (float dt : {0.f, 1.f / 60.f, 0.5f, 1.f / 60.f, 30.f}) armature->update(dt);
    }
    armature->release();
  }
  manager->removeArmatureFileInfo(path);
  fuzz::endFrame();
  return 0;
}
