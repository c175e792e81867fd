/*
 * Plays a GIF as a sprite by turning its decoded frames into textures up front and swapping them
 * as time passes. Loading fills frames_ and delaysMs_ in step, one entry each per frame, with
 * totalMs_ as the sum of the delays. While the node is scheduled, update() adds the time step to
 * elapsed_, which counts from the start of the current frame, and moves on by as many frames as
 * that covers.
 */
#include "floe/nodes/GifSprite.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/GifDecoder.h"
#include "floe/render/ImageFormat.h"
#include "floe/render/Texture2D.h"

namespace floe {
namespace {
// Sums of float frame steps land a hair either side of a delay.
constexpr double kTimeEpsilon = 1e-4;

}  // namespace

GifSprite* GifSprite::create(const std::string& path) {
  auto* sprite = new GifSprite();
  if (!sprite->initWithGifFile(path)) {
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
  // The engine's own decoder: it checks every size the file claims before allocating for it.
  GifLimits limits;
  limits.maxSide = kMaxSide;
  limits.maxTotalPixels = kMaxTotalPixels;
  GifPicture picture;
  std::string why;
  if (!decodeGif(data.data(), data.size(), limits, false, picture, why)) {
    log("GifSprite: cannot decode \"%s\": it %s", path.c_str(), why.c_str());
    return false;
  }
  if (!why.empty()) log("GifSprite: \"%s\" %s", path.c_str(), why.c_str());
  bool ok = true;
  for (GifFrame& frame : picture.frames) {
    auto* texture = new Texture2D();
    if (!texture->initWithPixels(std::move(frame.rgba), picture.width, picture.height)) {
      texture->release();
      log("GifSprite: cannot make a texture of a frame of \"%s\"", path.c_str());
      ok = false;
      break;
    }
    // The list takes over the reference from `new`. If a later frame fails, create() deletes the
    // sprite and the destructor releases the textures made so far.
    frames_.push_back(texture);
    delaysMs_.push_back(frame.delayMs <= kShortDelayMs ? kShortDelayReplacementMs : frame.delayMs);
    totalMs_ += delaysMs_.back();
  }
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
  // The flag keeps a node that enters again without a cleanup() from scheduling twice; cleanup()
  // resets it so the next entry schedules anew.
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
  size_t index = current_;
  // With three delays of 100 ms, 0.75 s was cut to 0.15 s above; this loop takes off 0.1, moves
  // one frame on and keeps 0.05. The tolerance can leave elapsed_ slightly negative, and that
  // carries over, so no time is lost.
  while (elapsed_ + kTimeEpsilon >= delaysMs_[index] / 1000.0) {
    elapsed_ -= delaysMs_[index] / 1000.0;
    index = (index + 1) % frames_.size();
  }
  if (index != current_) showFrame(index);
}

}  // namespace floe
