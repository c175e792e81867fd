/*
 * Decodes a whole GIF up front into one texture per frame and plays it by swapping the sprite's
 * texture. Loading fills frames_ and delaysMs_ in step, so one index serves both, and totalMs_
 * holds the length of a loop. Entering the scene schedules update(), which moves through the
 * delays; cleanup() lets a later entry schedule it again.
 */
#include "floe/nodes/GifSprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/ImageFormat.h"
#include "floe/render/Texture2D.h"

namespace floe {
namespace {
// Sums of float frame steps land a hair either side of a delay.
constexpr double kTimeEpsilon = 1e-4;

// The caller owns the returned texture's one reference. Null when conversion fails or the frame's
// size differs from the animation's.
Texture2D* textureOf(SDL_Surface* frame, int width, int height) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  if (rgba->w != width || rgba->h != height) {
    SDL_FreeSurface(rgba);
    return nullptr;
  }
  const size_t rowBytes = size_t(width) * 4;
  std::vector<uint8_t> pixels(rowBytes * size_t(height));
  if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  // Copied row by row because a surface's pitch may be wider than its pixels.
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels.data() + size_t(y) * rowBytes, src + size_t(y) * size_t(rgba->pitch), rowBytes);
  if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  auto* texture = new Texture2D();
  if (!texture->initWithPixels(std::move(pixels), width, height)) {
    texture->release();
    return nullptr;
  }
  return texture;
}
}  // namespace

GifSprite* GifSprite::create(const std::string& path) {
  auto* sprite = new GifSprite();
  if (!sprite->initWithGifFile(path)) {
    // The destructor releases whatever frames were loaded before the failure.
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

GifSprite::~GifSprite() {
  for (Texture2D* t : frames_) t->release();
}

bool GifSprite::initWithGifFile(const std::string& path) {
  const std::vector<uint8_t> data = FileUtils::getInstance()->getDataFromFile(path);
  if (data.empty()) {
    log("GifSprite: \"%s\" is missing or empty", path.c_str());
    return false;
  }
  const ImageFormat format = detectImageFormat(data.data(), data.size());
  if (format != ImageFormat::GIF) {
    log("GifSprite: \"%s\" is not a GIF (%s)", path.c_str(),
        format == ImageFormat::UNKNOWN ? "unknown content" : imageFormatName(format));
    return false;
  }
  // The logical screen size, checked before anything is decoded.
  if (data.size() >= 10) {
    // Width and height are little-endian 16-bit values: bytes 0x40, 0x01 give 64 + 256 = 320.
    const int w = data[6] | (data[7] << 8), h = data[8] | (data[9] << 8);
    if (w > kMaxSide || h > kMaxSide) {
      log("GifSprite: \"%s\" is %dx%d, larger than %d on a side", path.c_str(), w, h, kMaxSide);
      return false;
    }
  }
  if (data.size() > size_t(INT_MAX)) {
    log("GifSprite: \"%s\" is too large", path.c_str());
    return false;
  }
  // The stream reads data in place, so data must outlive the decoding. The 1 passed below makes
  // the loader close the stream.
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
  IMG_Animation* anim = rw ? IMG_LoadAnimationTyped_RW(rw, 1, "GIF") : nullptr;
  if (!anim) {
    log("GifSprite: cannot decode \"%s\": %s", path.c_str(), IMG_GetError());
    return false;
  }
  bool ok = anim->count > 0 && anim->w > 0 && anim->h > 0 && anim->w <= kMaxSide &&
            anim->h <= kMaxSide;
  if (!ok) {
    log("GifSprite: \"%s\" has no usable frames (%d of %dx%d)", path.c_str(), anim->count, anim->w,
        anim->h);
  } else if (size_t(anim->count) * size_t(anim->w) * size_t(anim->h) > kMaxTotalPixels) {
    log("GifSprite: \"%s\" has %d frames of %dx%d, more than %zu pixels in all", path.c_str(),
        anim->count, anim->w, anim->h, kMaxTotalPixels);
    ok = false;
  }
  for (int i = 0; ok && i < anim->count; ++i) {
    Texture2D* texture = textureOf(anim->frames[i], anim->w, anim->h);
    if (!texture) {
      log("GifSprite: cannot convert frame %d of \"%s\": %s", i, path.c_str(), SDL_GetError());
      ok = false;
      break;
    }
    frames_.push_back(texture);
    const int delay = anim->delays ? anim->delays[i] : 0;
    // The replaced delay is also what totalMs_ adds up, so the loop length matches the delays
    // update() steps through.
    delaysMs_.push_back(delay <= kShortDelayMs ? kShortDelayReplacementMs : delay);
    totalMs_ += delaysMs_.back();
  }
  IMG_FreeAnimation(anim);
  // When ok holds, count was above 0 and every frame was stored, so frames_[0] exists; testing ok
  // first guards that access.
  if (!ok || !Sprite::init(frames_[0])) return false;
  path_ = path;
  return true;
}

int GifSprite::getFrameDelay(size_t index) const {
  return index < delaysMs_.size() ? delaysMs_[index] : 0;
}

void GifSprite::showFrame(size_t index) {
  current_ = index;
  Sprite::setTexture(frames_[index]);
}

void GifSprite::onEnter() {
  Sprite::onEnter();
  // The flag stops a node that re-enters without cleanup from being scheduled twice.
  if (frames_.size() > 1 && !updateScheduled_) {
    scheduleUpdate();
    updateScheduled_ = true;
  }
}

void GifSprite::cleanup() {
  Sprite::cleanup();
  updateScheduled_ = false;
}

void GifSprite::update(float dt) {
  if (frames_.size() < 2) return;
  elapsed_ += double(dt);
  const double total = totalMs_ / 1000.0;
  // Whole loops change nothing; skipping them bounds the work after a long step.
  if (elapsed_ >= total) elapsed_ = std::fmod(elapsed_, total);
  // elapsed_ counts from the start of the current frame, not of the loop. With delays of 100 and
  // 50 ms, 0.12 s on frame 0 moves to frame 1 with 0.02 s left over. A frame ended early by the
  // tolerance leaves a tiny negative remainder, so no time is lost.
  size_t index = current_;
  while (elapsed_ + kTimeEpsilon >= delaysMs_[index] / 1000.0) {
    elapsed_ -= delaysMs_[index] / 1000.0;
    index = (index + 1) % frames_.size();
  }
  // A long step may pass several frames, but only the last is shown.
  if (index != current_) showFrame(index);
}

}  // namespace floe
