// Animated GIFs through the sprite that plays them (every frame decoded into a texture), read
// from a file as the game reads downloaded avatars.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "floe/nodes/GifSprite.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::writeTemp("avatar.gif", data, size);
  if (floe::GifSprite* sprite = floe::GifSprite::create(path)) {
    for (size_t i = 0; i < sprite->getFrameCount(); ++i) {
      if (sprite->getFrameDelay(i) <= 0) __builtin_trap();
    }
    sprite->update(0.05f);
  }
  fuzz::endFrame();
  return 0;
}
