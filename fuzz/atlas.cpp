// Atlas frame lists (property lists of the packer formats 0 to 3) against a 64x48 texture;
// the first frames are then drawn as sprites, so rectangles outside the texture, rotations and
// trims reach the renderer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "floe/nodes/Sprite.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/SpriteFrame.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"

namespace {

// Both are made once at start-up and shared by all inputs; only the cached frames are cleared
// between runs.
floe::Texture2D* sheet = nullptr;
floe::RenderTexture* target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  std::vector<uint8_t> pixels(64 * 48 * 4);
  // Gives neighbouring bytes different values, wrapping at 256: byte 36 is 252 and byte 37 is 3.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  sheet = new floe::Texture2D();
  if (!sheet->initWithData(pixels.data(), 64, 48)) __builtin_trap();
  target = new floe::RenderTexture();
  if (!target->init(32, 32)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  floe::SpriteFrameCache* cache = floe::SpriteFrameCache::getInstance();
  const floe::ValueMap dict = floe::FileUtils::getInstance()->getValueMapFromData(data, size);
  if (dict.empty()) return 0;
  if (cache->addSpriteFramesWithDictionary(dict, sheet, "fuzz.plist")) {
    int drawn = 0;
    auto frames = dict.find("frames");
    // The input decides what type "frames" has, so it is checked before being read as a map.
    if (frames != dict.end() && frames->second.getType() == floe::Value::Type::MAP) {
      for (const auto& entry : frames->second.asValueMap()) {
        // Counts entries looked at, not sprites drawn: names without a frame use up the limit too,
        // and the ninth entry ends the loop.
        if (drawn++ == 8) break;
        floe::SpriteFrame* frame = cache->getSpriteFrameByName(entry.first);
        if (!frame) continue;
        if (floe::Sprite* sprite = floe::Sprite::createWithSpriteFrame(frame)) {
          // The middle of the 32x32 target.
          sprite->setPosition(floe::Vec2(16.f, 16.f));
          target->render(sprite);
        }
      }
    }
  }
  // The cache outlives this call, so frames left in it could answer a later input's lookups and
  // make its result depend on earlier ones.
  cache->removeSpriteFrames();
  fuzz::endFrame();
  return 0;
}
