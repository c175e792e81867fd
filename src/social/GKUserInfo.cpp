/*
 * Shows one user as an avatar in a frame with a name and, if asked for at creation, a score. init
 * builds the node with the default avatar, and the update methods fill in the data afterwards. A
 * loaded picture does not replace the default sprite: it is added beside it under kAvatarTag while
 * the default is hidden. shareAvatar and getAvatarTexture find the loaded picture through that
 * tag, so its absence means that the default shows.
 */
#include "social/GKUserInfo.h"

#include "floe/base/Log.h"
#include "floe/nodes/GifSprite.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"

namespace {
constexpr char kDefaultAvatar[] = "GameScene_AvatarDefault.png";
constexpr int kDefaultAvatarTag = 101;
constexpr int kAvatarTag = 102;
constexpr float kNameWidth = 164.f;
constexpr float kNameFontSize = 27.f;
// The name is shortened for a slightly smaller font, leaving room for the wider glyphs of the
// label's own size.
constexpr float kNameLimitFontSize = 24.f;
const floe::Color4B kNameColor{65, 67, 87, 255};
const floe::Color4B kMeColor{252, 172, 0, 255};
const floe::Color4B kScoreColor{126, 133, 157, 255};
}  // namespace

GKUserInfo* GKUserInfo::create(bool showScore) {
  auto* node = new GKUserInfo();
  if (node->init(showScore)) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

GKUserInfo::~GKUserInfo() = default;

bool GKUserInfo::init(bool showScore) {
  if (!floe::Node::init()) return false;
  _showScore = showScore;
  _nickname = "QuillBox";
  _avatar = floe::Sprite::createWithSpriteFrameName(kDefaultAvatar);
  if (!_avatar) {
    floe::log("GKUserInfo: the default avatar %s is not loaded", kDefaultAvatar);
    // An empty sprite stands in, because the avatar methods use _avatar without a null check.
    _avatar = floe::Sprite::create();
  }
  _avatar->setPosition(0, 0);
  addChild(_avatar, 0, kDefaultAvatarTag);
  if (floe::Sprite* frame = floe::Sprite::createWithSpriteFrameName("GameScene_AvatarBg.png")) {
    frame->setPosition(0, 0);
    // Drawn above the avatar; loaded pictures are also added at order 0 and so stay under the
    // frame.
    addChild(frame, 1);
  } else {
    floe::log("GKUserInfo: the avatar frame GameScene_AvatarBg.png is not loaded");
  }
  _nameLabel = floe::Label::createWithSystemFont("", DEFAULT_FONT_NAME, kNameFontSize);
  _nameLabel->setTextColor(kNameColor);
  _nameLabel->setAnchorPoint(floe::Vec2(0, 0));
  _nameLabel->setPosition(63, 0);
  addChild(_nameLabel);
  if (_showScore) {
    _scoreLabel = floe::Label::createWithTTF("0", "FontFiles/AGENCYB.TTF", 30);
    _scoreLabel->setTextColor(kScoreColor);
    _scoreLabel->setAnchorPoint(floe::Vec2(0, 0));
    _scoreLabel->setPosition(63, -38);
    addChild(_scoreLabel);
  }
  return true;
}

void GKUserInfo::updateUid(int uid) { _uid = uid; }

// _nickname keeps the full name even when the label shows a shortened one or the player's own
// caption. Both branches set the colour, so a node can switch from one user kind to the other.
void GKUserInfo::updateNickName(const std::string& name, bool isMe) {
  _nickname = name;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  if (isMe) {
    _nameLabel->setString(helper->getPlistString("Global_Me"));
    _nameLabel->setTextColor(kMeColor);
  } else {
    _nameLabel->setString(helper->getLimitedLabel(name, kNameWidth, kNameLimitFontSize));
    _nameLabel->setTextColor(kNameColor);
  }
}

void GKUserInfo::updateScore(int score) {
  // Without a score there is no label to write to, and getScore() stays at 0.
  if (!_showScore) return;
  _score = score;
  _scoreLabel->setString(std::to_string(score));
}

void GKUserInfo::updateGuestInfo(bool guest) { _guest = guest; }

void GKUserInfo::updateAvatar(const std::string& path) {
  // The old picture goes and the default returns before anything can fail, so the early returns
  // below leave a complete avatar.
  removeChildByTag(kAvatarTag);
  _avatar->setVisible(true);
  if (path.empty()) return;
  floe::Sprite* icon = GKGameHelper::GetInstance()->getUserIcon(path);
  // The helper answers with the default avatar for a file it cannot show: keep ours then, so that
  // no sheet texture passes for a downloaded picture.
  if (!icon || icon->getTexture() == nullptr || icon->getTexture() == _avatar->getTexture()) {
    floe::log("GKUserInfo: the avatar %s cannot be shown; the default avatar stays", path.c_str());
    return;
  }
  _avatar->setVisible(false);
  icon->setPosition(_avatar->getPosition());
  addChild(icon, 0, kAvatarTag);
}

// `source` must have its avatar set before this call, since the result depends on the picture it
// holds at this moment. A null source, a GIF or a failed copy falls back to loading from `path`.
void GKUserInfo::shareAvatar(GKUserInfo* source, const std::string& path) {
  if (!source) {
    updateAvatar(path);
    return;
  }
  auto* icon = dynamic_cast<floe::Sprite*>(source->getChildByTag(kAvatarTag));
  if (!icon || !icon->getTexture()) {
    updateAvatar("");  // the picture could not be shown there: the default avatar here too
    return;
  }
  // A GIF's frames belong to its own sprite; only a still picture's texture can be shared.
  if (dynamic_cast<floe::GifSprite*>(icon)) {
    updateAvatar(path);
    return;
  }
  // updateAvatar clears the old picture itself; this path adds its own sprite and has to do the
  // same, or two would share the tag.
  removeChildByTag(kAvatarTag);
  floe::Sprite* copy = floe::Sprite::createWithTexture(icon->getTexture());
  if (!copy) {
    updateAvatar(path);
    return;
  }
  // A sprite made from the texture alone does not carry the scale that the source's sprite has.
  copy->setScale(icon->getScaleX(), icon->getScaleY());
  copy->setPosition(_avatar->getPosition());
  _avatar->setVisible(false);
  addChild(copy, 0, kAvatarTag);
}

floe::Texture2D* GKUserInfo::getAvatarTexture() {
  auto* icon = dynamic_cast<floe::Sprite*>(getChildByTag(kAvatarTag));
  return icon ? icon->getTexture() : nullptr;
}
