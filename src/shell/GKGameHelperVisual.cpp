// The GKGameHelper services that make nodes: text shortening, avatars, overlays, share
// pictures.
#include "shell/GKGameHelper.h"

#include <map>
#include <vector>

#include "bridge/GKImageHelper.h"
#include "floe/base/Log.h"
#include "floe/core/Node.h"
#include "floe/nodes/GifSprite.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/Texture2D.h"
#include "screens/GKNoTouchLayer.h"
#include "screens/GKWaitLayer.h"
#include "shell/GKConstants.h"

namespace {

constexpr char kNoTouchName[] = "GKNoTouchLayer";
constexpr char kWaitName[] = "GKWaitingLayer";
constexpr char kDefaultAvatar[] = "GameScene_AvatarDefault.png";

// A still picture with a texture of its own, outside the texture cache: a file downloaded again
// under the same name shows its new content, and the pixels go with the last sprite using them.
floe::Sprite* stillPicture(const std::string& path) {
  floe::Image* image = floe::Image::create();
  if (!image->initWithImageFile(path)) return nullptr;
  floe::Texture2D* texture = floe::Texture2D::create(image);
  return texture ? floe::Sprite::createWithTexture(texture) : nullptr;
}

using OverlayCounts = std::map<floe::Node*, int>;

// One more request for the overlay `name` on node; the first one adds the layer `make` builds.
template <typename Make>
void addCounted(OverlayCounts& counts, floe::Node* node, int z, const char* name, Make make) {
  if (!node) {
    floe::log("GKGameHelper: no node given for the %s overlay", name);
    return;
  }
  auto it = counts.find(node);
  if (it != counts.end()) {
    ++it->second;
    return;
  }
  floe::Node* layer = make();
  if (!layer) return;
  counts[node] = 1;
  node->addChild(layer, z, name);
}

// One request fewer; the last one removes the overlay. A node without requests: nothing.
void removeCounted(OverlayCounts& counts, floe::Node* node, const char* name) {
  auto it = counts.find(node);
  if (it == counts.end()) return;
  if (--it->second > 0) return;
  counts.erase(it);
  node->removeChildByName(name);
}

}  // namespace

floe::Sprite* GKGameHelper::getUserIcon(const std::string& path) {
  floe::Sprite* avatar = floe::Sprite::createWithSpriteFrameName(kDefaultAvatar);
  if (!avatar) {
    floe::log("GKGameHelper::getUserIcon: default avatar %s is not loaded", kDefaultAvatar);
    avatar = floe::Sprite::create();
  }
  floe::Sprite* picture = nullptr;
  switch (GKImageHelper::GetImageFileType(path)) {
    case GKImageHelper::kGif:
      picture = floe::GifSprite::create(path);
      break;
    case GKImageHelper::kPngOrJpeg:
      picture = stillPicture(path);
      break;
    default:
      if (!path.empty()) {
        floe::log("GKGameHelper::getUserIcon: %s is no GIF, PNG or JPEG picture", path.c_str());
      }
      return avatar;
  }
  const floe::Size size = picture ? picture->getContentSize() : floe::Size();
  if (size.width <= 0 || size.height <= 0) {
    floe::log("GKGameHelper::getUserIcon: %s cannot be shown; the default avatar stays",
              path.c_str());
    return avatar;
  }
  const floe::Size target = avatar->getContentSize();
  if (target.width > 0 && target.height > 0) {
    picture->setScale(target.width / size.width, target.height / size.height);
  }
  return picture;
}

std::string GKGameHelper::getLimitedLabel(const std::string& text, float maxWidth,
                                          float fontSize) const {
  if (maxWidth <= 0) return "";
  // The start of every character (whole characters come off the end, so a Chinese name is never
  // cut inside one), at most kMaxMeasuredCharacters of them: no name shown in a row gets near
  // that, and a longer one is never laid out whole.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size() && starts.size() <= kMaxMeasuredCharacters; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  const bool capped = starts.size() > kMaxMeasuredCharacters;
  floe::Label* label = floe::Label::createWithSystemFont(
      capped ? text.substr(0, starts.back()) : text, DEFAULT_FONT_NAME, fontSize);
  if (label->getContentSize().width <= maxWidth) {
    if (!capped) return text;
    // Room for more than the measured part: only then is the whole name laid out.
    label->setString(text);
    if (label->getContentSize().width <= maxWidth) return text;
    // A very small font: the cut lies beyond the measured part.
    for (size_t i = starts.back() + 1; i < text.size(); ++i) {
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
  } else if (capped) {
    starts.pop_back();  // the measured part did not fit, nor will anything longer
  }
  // The longest prefix of whole characters that fits with "...": widths grow with the prefix,
  // so a binary search over the character count finds the cut the one-by-one loop found.
  auto fits = [&](size_t characters) {
    const size_t end = characters < starts.size() ? starts[characters] : text.size();
    label->setString(text.substr(0, end) + "...");
    const float width = label->getContentSize().width;
    return width > 0 && width <= maxWidth;
  };
  // Candidates keep 0 .. starts.size() - 1 characters (never the whole name, which did not fit).
  size_t low = 0, high = starts.size();  // fits(c) for c < low is known true; c >= high false
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (fits(mid)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low == 0) return "";
  return text.substr(0, starts[low - 1]) + "...";
}

void GKGameHelper::addNoTouchLayer(floe::Node* node, int z) {
  addCounted(_noTouchCounts, node, z, kNoTouchName, [] {
    GKNoTouchLayer* layer = GKNoTouchLayer::create();
    if (layer) {
      layer->setVisible(false);
      layer->enableTouch();
    }
    return layer;
  });
}

void GKGameHelper::deleteNoTouchLayer(floe::Node* node) {
  removeCounted(_noTouchCounts, node, kNoTouchName);
}

void GKGameHelper::addWaitLayerNode(floe::Node* node, int z) {
  addCounted(_waitCounts, node, z, kWaitName, [] {
    GKWaitLayer* layer = GKWaitLayer::create();
    if (layer) layer->showSelf();
    return layer;
  });
}

void GKGameHelper::deleteWaitLayerNode(floe::Node* node) {
  removeCounted(_waitCounts, node, kWaitName);
}

void GKGameHelper::saveLayerAsImage(floe::Node* node,
                                    const std::function<void(const std::string&)>& done) {
  if (!node) {
    floe::log("GKGameHelper::saveLayerAsImage: no node given");
    return;
  }
  const floe::Size size = node->getContentSize();
  floe::RenderTexture* target = floe::RenderTexture::create(static_cast<int>(size.width + 0.5f),
                                                            static_cast<int>(size.height + 0.5f));
  if (!target) {
    floe::log("saveLayerAsImage: cannot make a %.0f x %.0f picture", size.width, size.height);
    return;
  }
  // The picture shows the node's own content rectangle, wherever the node stands.
  const floe::AffineTransform intoPicture = node->getNodeToParentTransform().inverse();
  target->begin();
  target->visit(node, intoPicture);
  for (floe::Node* child : node->getChildren()) target->visit(child);
  target->end();
  const std::string path = _writePath + "ShareImage.png";
  target->retain();
  const bool started = target->saveToFile(path, [target, done](bool ok, const std::string& full) {
    if (ok) {
      floe::log("saveLayerAsImage:%s", full.c_str());
      if (done) done(full);
    } else {
      floe::log("saveLayerAsImage: writing %s failed", full.c_str());
    }
    target->release();
  });
  if (!started) {
    floe::log("saveLayerAsImage: nothing to save for %s", path.c_str());
    target->release();
  }
}
