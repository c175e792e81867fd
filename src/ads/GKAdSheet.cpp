/*
 * Counts the layers that use the shared sheet, so its frames and texture leave the caches with the
 * last of them. A layer calls load, passes the texture it receives to hold, and owes one drop for
 * each hold that returned true.
 */
#include "ads/GKAdSheet.h"

#include <utility>

#include "floe/base/Log.h"
#include "floe/base/WeakRef.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "shell/GKGameHelper.h"

int GKAdSheet::_holders = 0;

namespace {
std::string imagePath() { return GKGameHelper::GetInstance()->rResouceImageName(GKAdSheet::kName); }
std::string listPath() { return GKGameHelper::GetInstance()->rResoucePlistName(GKAdSheet::kName); }
}  // namespace

void GKAdSheet::load(const floe::WeakRef<floe::Node>& alive,
                     std::function<void(floe::Texture2D*)> done) {
  floe::TextureCache::getInstance()->addImageAsync(
      imagePath(), [alive, done = std::move(done)](floe::Texture2D* texture) {
        if (alive.expired()) {
          // The layer that asked is gone: the cache would keep the picture for nobody.
          if (_holders == 0) floe::TextureCache::getInstance()->removeTextureForKey(imagePath());
          return;
        }
        if (done) done(texture);
      });
}

bool GKAdSheet::hold(floe::Texture2D* texture) {
  if (!texture) {
    floe::log("GKAdSheet: the picture %s cannot be read", imagePath().c_str());
    return false;
  }
  if (!floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(listPath(), texture)) {
    floe::log("GKAdSheet: the frame list %s cannot be read", listPath().c_str());
    // Another holder's frames still draw from this texture, so it goes only when nobody holds it.
    if (_holders == 0) floe::TextureCache::getInstance()->removeTextureForKey(imagePath());
    return false;
  }
  ++_holders;
  return true;
}

void GKAdSheet::drop() {
  // A count below zero would make a later hold look like no holder at all.
  if (_holders <= 0) return;
  // With two holders, the first drop leaves 1 and stops here; the second reaches 0 and clears both
  // caches.
  if (--_holders > 0) return;
  floe::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(listPath());
  floe::TextureCache::getInstance()->removeTextureForKey(imagePath());
}
