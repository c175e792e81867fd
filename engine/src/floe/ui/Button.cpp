#include "floe/ui/Button.h"

#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"

namespace floe {
namespace ui {
namespace {

// Pictures under the title, the title under the children the game adds.
constexpr int kPictureZ = -2;
constexpr int kTitleZ = -1;
constexpr const char* kDefaultFont = "default";

}  // namespace

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType type) {
  return createAutoreleased<Button>(normal, pressed, disabled, type);
}

Button::Button() = default;
Button::~Button() = default;

bool Button::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled, TextureResType type) {
  if (!init()) return false;
  loadTextures(normal, pressed, disabled, type);
  return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  loadPicture(kNormal, name, type);
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
  loadPicture(kPressed, name, type);
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  loadPicture(kDisabled, name, type);
}

void Button::loadPicture(int state, const std::string& name, TextureResType type) {
  Picture& pic = renderers_[state];
  if (pic.node) {
    if (pic.node->getParent() == this) Node::removeChild(pic.node, true);
    pic.node = nullptr;
  }
  pic.name = name;
  pic.type = type;
  if (!name.empty()) {
    Node* node = nullptr;
    if (scale9Enabled_) {
      node = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(name, capInsets_)
                                           : Scale9Sprite::create(name, capInsets_);
    } else {
      node = type == TextureResType::PLIST ? static_cast<Node*>(Sprite::createWithSpriteFrameName(name))
                                           : static_cast<Node*>(Sprite::create(name));
    }
    // The creators log what could not be found.
    if (node) {
      pic.node = node;
      node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
      Node::addChild(node, kPictureZ);
      node->updateDisplayedColor(displayedColor_);
    }
  }
  updateLayout();
  onPressStateChanged();
}

Size Button::getNormalTextureSize() const {
  const Node* n = renderers_[kNormal].node;
  if (!n) return Size::ZERO;
  if (auto* s9 = dynamic_cast<const Scale9Sprite*>(n)) return s9->getOriginalSize();
  return n->getContentSize();
}

void Button::setScale9Enabled(bool enabled) {
  if (enabled == scale9Enabled_) return;
  scale9Enabled_ = enabled;
  if (enabled) {
    // Stretched pictures need a size; start from the picture's own.
    if (customSize_.width <= 0.f || customSize_.height <= 0.f) customSize_ = contentSize_;
    ignoreContentAdapt_ = false;
  }
  for (int s = 0; s < kStates; ++s) {
    const std::string name = renderers_[s].name;
    loadPicture(s, name, renderers_[s].type);
  }
}

void Button::setCapInsets(const Rect& capInsets) {
  capInsets_ = capInsets;
  if (!scale9Enabled_) return;
  for (auto& pic : renderers_)
    if (auto* s9 = dynamic_cast<Scale9Sprite*>(pic.node.get())) s9->setCapInsets(capInsets);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
  if (scale9Enabled_ && ignore) {
    // Nine-slice pictures are made to stretch; their size is the button's.
    ignoreContentAdapt_ = false;
    return;
  }
  ignoreContentAdapt_ = ignore;
  updateLayout();
}

void Button::setContentSize(const Size& size) {
  customSize_ = size;
  if (ignoreContentAdapt_ && renderers_[kNormal].node) {
    updateLayout();
    return;
  }
  Widget::setContentSize(size);
  updateLayout();
}

void Button::updateLayout() {
  Size size = customSize_;
  if (ignoreContentAdapt_ && renderers_[kNormal].node) size = getNormalTextureSize();
  Widget::setContentSize(size);
  const Vec2 centre(size.width * 0.5f, size.height * 0.5f);
  for (auto& pic : renderers_) {
    Node* n = pic.node;
    if (!n) continue;
    n->setPosition(centre);
    if (auto* s9 = dynamic_cast<Scale9Sprite*>(n)) {
      s9->setContentSize(size);
      n->setScale(1.f);
    } else if (ignoreContentAdapt_) {
      n->setScale(1.f);
    } else {
      const Size& own = n->getContentSize();
      n->setScale(own.width > 0.f ? size.width / own.width : 1.f,
                  own.height > 0.f ? size.height / own.height : 1.f);
    }
  }
  if (title_) title_->setPosition(centre);
}

void Button::setPressedActionEnabled(bool enabled) {
  pressedActionEnabled_ = enabled;
  onPressStateChanged();
}

void Button::setZoomScale(float scale) {
  zoomScale_ = scale;
  onPressStateChanged();
}

int Button::shownState() const {
  if (!enabled_ || !bright_) return kDisabled;
  return highlighted_ ? kPressed : kNormal;
}

void Button::onPressStateChanged() {
  const int state = shownState();
  Node* shown = renderers_[state].node ? renderers_[state].node : renderers_[kNormal].node;
  for (auto& pic : renderers_)
    if (pic.node) pic.node->setVisible(pic.node == shown);
  Node* normal = renderers_[kNormal].node;
  if (!normal) return;
  // Reset the normal picture's scale, then zoom it when it stands in for a missing pressed one.
  const float zoom =
      (state == kPressed && !renderers_[kPressed].node && pressedActionEnabled_) ? 1.f + zoomScale_
                                                                                : 1.f;
  float sx = 1.f, sy = 1.f;
  if (!ignoreContentAdapt_ && !dynamic_cast<Scale9Sprite*>(normal)) {
    const Size& own = normal->getContentSize();
    if (own.width > 0.f) sx = contentSize_.width / own.width;
    if (own.height > 0.f) sy = contentSize_.height / own.height;
  }
  normal->setScale(sx * zoom, sy * zoom);
}

void Button::updateDisplayedColor(const Color3B& parentColor) {
  Widget::updateDisplayedColor(parentColor);
  for (auto& pic : renderers_)
    if (pic.node) pic.node->updateDisplayedColor(displayedColor_);
}

std::string Button::getResourceName() const {
  for (const auto& pic : renderers_)
    if (pic.node && pic.node->isVisible()) return pic.node->getResourceName();
  return {};
}

// --- Title -----------------------------------------------------------------------------

Label* Button::ensureTitle() {
  if (!title_) {
    title_ = Label::createWithSystemFont("", titleFontName_.empty() ? kDefaultFont : titleFontName_,
                                         titleFontSize_);
    if (!title_) return nullptr;
    title_->setTextColor(Color4B(titleColor_));
    title_->setPosition(contentSize_.width * 0.5f, contentSize_.height * 0.5f);
    Node::addChild(title_, kTitleZ);
  }
  return title_;
}

void Button::setTitleText(const std::string& text) {
  if (text.empty() && !title_) return;
  if (Label* t = ensureTitle()) t->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleColor(const Color3B& color) {
  titleColor_ = color;
  if (title_) title_->setTextColor(Color4B(color));
}

Color3B Button::getTitleColor() const { return titleColor_; }

void Button::setTitleFontSize(float size) {
  titleFontSize_ = size;
  if (title_) title_->setSystemFontSize(size);
}

float Button::getTitleFontSize() const { return titleFontSize_; }

void Button::setTitleFontName(const std::string& fontName) {
  titleFontName_ = fontName;
  if (title_) title_->setSystemFontName(fontName.empty() ? kDefaultFont : fontName);
}

std::string Button::getTitleFontName() const { return titleFontName_; }

void Button::setTitleLabel(Label* label) {
  if (label == title_) return;
  if (title_) {
    if (title_->getParent() == this) Node::removeChild(title_, true);
  }
  title_ = label;
  if (!label) return;
  if (label->getParent()) label->removeFromParentAndCleanup(false);
  label->setPosition(contentSize_.width * 0.5f, contentSize_.height * 0.5f);
  Node::addChild(label, kTitleZ);
}

}  // namespace ui
}  // namespace floe
