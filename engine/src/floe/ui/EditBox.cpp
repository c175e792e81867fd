#include "floe/ui/EditBox.h"

#include <algorithm>
#include <cmath>

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/render/Renderer.h"
#include "floe/ui/ClipRenderer.h"
#include "floe/ui/Utf8.h"

namespace floe {
namespace ui {
namespace {

constexpr int kBackgroundZ = -2;
constexpr int kTextZ = -1;
// Sees every touch before anything else, to end editing on a touch elsewhere; claims none.
constexpr int kOutsidePriority = -1000000;
constexpr double kCaretPeriod = 1.0;

bool allowedIn(EditBox::InputMode mode, char c) {
  const bool digit = c >= '0' && c <= '9';
  switch (mode) {
    case EditBox::InputMode::NUMERIC: return digit;
    case EditBox::InputMode::DECIMAL: return digit || c == '.' || c == '-';
    case EditBox::InputMode::PHONE_NUMBER:
      return digit || c == '+' || c == '-' || c == '*' || c == '#' || c == ' ' || c == '(' ||
             c == ')';
    default: return true;
  }
}

std::string withoutLineBreaks(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\n' && c != '\r') out.push_back(c);
  return out;
}

}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed,
                         Scale9Sprite* disabled) {
  return createAutoreleased<EditBox>(size, normal, pressed, disabled);
}

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType type) {
  Scale9Sprite* background = nullptr;
  if (!normalImage.empty()) {
    background = type == TextureResType::PLIST ? Scale9Sprite::createWithSpriteFrameName(normalImage)
                                               : Scale9Sprite::create(normalImage);
  }
  return create(size, background, nullptr, nullptr);
}

EditBox::EditBox() = default;

EditBox::~EditBox() {
  stopWatchingOutside();
  TextInput* hub = TextInput::getInstance();
  if (hub->getFocusedClient() == static_cast<TextInputClient*>(this)) hub->detach(this);
}

bool EditBox::init() {
  if (!Widget::init()) return false;
  textLabel_ = Label::createWithSystemFont("", fontName_, fontSize_);
  placeholderLabel_ = Label::createWithSystemFont("", placeholderFontName_, placeholderFontSize_);
  if (!textLabel_ || !placeholderLabel_) return false;
  for (Label* l : {textLabel_, placeholderLabel_}) {
    l->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
    l->setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER);
    Node::addChild(l, kTextZ);
  }
  textLabel_->setTextColor(fontColor_);
  placeholderLabel_->setTextColor(placeholderColor_);
  setTouchEnabled(true);
  refreshDisplay();
  return true;
}

bool EditBox::init(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed,
                   Scale9Sprite* disabled) {
  if (!init()) return false;
  Scale9Sprite* given[3] = {normal, pressed, disabled};
  for (int i = 0; i < 3; ++i) {
    if (!given[i]) continue;
    if (given[i]->getParent()) {
      log("EditBox: a background that already has a parent is not used");
      continue;
    }
    backgrounds_[i] = given[i];
    given[i]->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    Node::addChild(given[i], kBackgroundZ);
  }
  setContentSize(size);
  onPressStateChanged();
  return true;
}

// --- Text ------------------------------------------------------------------------------

void EditBox::setText(const std::string& text) {
  size_t dropped = 0;
  std::string clean = withoutLineBreaks(utf8::sanitise(text, &dropped));
  if (dropped > 0) log("EditBox: %zu byte(s) of invalid UTF-8 dropped from the text", dropped);
  if (maxLength_ > 0 && utf8::length(clean) > size_t(maxLength_))
    clean = utf8::prefix(clean, size_t(maxLength_));
  text_ = clean;
  refreshDisplay();
}

void EditBox::setMaxLength(int maxLength) {
  maxLength_ = maxLength;
  if (maxLength_ > 0 && utf8::length(text_) > size_t(maxLength_)) {
    text_ = utf8::prefix(text_, size_t(maxLength_));
    refreshDisplay();
  }
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
  setFontName(fontName);
  setFontSize(fontSize);
}

void EditBox::setFontName(const std::string& fontName) {
  fontName_ = fontName.empty() ? "default" : fontName;
  textLabel_->setSystemFontName(fontName_);
  refreshDisplay();
}

void EditBox::setFontSize(float fontSize) {
  fontSize_ = fontSize;
  textLabel_->setSystemFontSize(fontSize);
  refreshDisplay();
}

void EditBox::setFontColor(const Color4B& color) {
  fontColor_ = color;
  textLabel_->setTextColor(color);
}

void EditBox::setPlaceHolder(const std::string& text) {
  placeholder_ = withoutLineBreaks(utf8::sanitise(text));
  refreshDisplay();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize) {
  setPlaceholderFontName(fontName);
  setPlaceholderFontSize(fontSize);
}

void EditBox::setPlaceholderFontName(const std::string& fontName) {
  placeholderFontName_ = fontName.empty() ? "default" : fontName;
  placeholderLabel_->setSystemFontName(placeholderFontName_);
  refreshDisplay();
}

void EditBox::setPlaceholderFontSize(float fontSize) {
  placeholderFontSize_ = fontSize;
  placeholderLabel_->setSystemFontSize(fontSize);
  refreshDisplay();
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
  placeholderColor_ = color;
  placeholderLabel_->setTextColor(color);
}

void EditBox::setInputFlag(InputFlag flag) {
  inputFlag_ = flag;
  refreshDisplay();
}

bool EditBox::isPlaceholderShown() const { return text_.empty() && composition_.empty(); }

std::string EditBox::getDisplayText() const {
  return isPlaceholderShown() ? placeholderLabel_->getString() : textLabel_->getString();
}

float EditBox::padding() const { return std::min(8.f, contentSize_.width * 0.05f); }

void EditBox::refreshDisplay() {
  if (!textLabel_ || !placeholderLabel_) return;
  std::string shown = inputFlag_ == InputFlag::PASSWORD
                          ? std::string(utf8::length(text_), '*')
                          : text_;
  shown += composition_;
  const bool empty = shown.empty();
  textLabel_->setString(shown);
  textLabel_->setVisible(!empty);
  placeholderLabel_->setString(placeholder_);
  placeholderLabel_->setVisible(empty);

  const float pad = padding();
  const float midY = contentSize_.height * 0.5f;
  placeholderLabel_->setPosition(pad, midY);
  // While editing, a text wider than the box shows its end (where typing goes).
  float x = pad;
  const float room = contentSize_.width - 2.f * pad;
  const float width = textLabel_->getContentSize().width;
  if (editing_ && width > room) x = pad + room - width;
  textLabel_->setPosition(x, midY);
}

// --- Editing ---------------------------------------------------------------------------

void EditBox::openKeyboard() {
  if (editing_ || !enabled_) return;
  retain();
  editing_ = true;
  editStart_ = Director::getInstance()->getTotalTime();
  if (!outsideListener_) {
    outsideListener_ = EventListenerTouchOneByOne::create();
    outsideListener_->retain();
    outsideListener_->onTouchBegan = [this](Touch* touch, Event*) {
      if (editing_ && !isTouchInside(touch->getLocation()))
        endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN, true);
      return false;
    };
  }
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
      outsideListener_, kOutsidePriority);
  TextInput::getInstance()->attach(this);
  refreshDisplay();
  if (editing_ && delegate_) delegate_->editBoxEditingDidBegin(this);
  release();
}

void EditBox::closeKeyboard() { endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN, true); }

void EditBox::stopWatchingOutside() {
  if (!outsideListener_) return;
  Director::getInstance()->getEventDispatcher()->removeEventListener(outsideListener_);
  outsideListener_->release();
  outsideListener_ = nullptr;
}

void EditBox::endEditing(EditBoxDelegate::EditBoxEndAction action, bool detach) {
  if (!editing_) return;
  retain();
  editing_ = false;
  composition_.clear();
  stopWatchingOutside();
  if (detach) TextInput::getInstance()->detach(this);
  refreshDisplay();
  if (delegate_) {
    delegate_->editBoxEditingDidEnd(this);
    delegate_->editBoxEditingDidEndWithAction(this, action);
    if (action == EditBoxDelegate::EditBoxEndAction::RETURN) delegate_->editBoxReturn(this);
  }
  release();
}

std::string EditBox::filtered(const std::string& text) const {
  if (inputMode_ != InputMode::NUMERIC && inputMode_ != InputMode::DECIMAL &&
      inputMode_ != InputMode::PHONE_NUMBER)
    return text;
  std::string out;
  for (char c : text)
    if (allowedIn(inputMode_, c)) out.push_back(c);
  return out;
}

void EditBox::insertText(const std::string& utf8Text) {
  if (!editing_) return;
  std::string piece = filtered(withoutLineBreaks(utf8::sanitise(utf8Text)));
  if (piece.empty()) return;
  if (maxLength_ > 0) {
    const size_t have = utf8::length(text_);
    if (have >= size_t(maxLength_)) return;  // full: refused
    piece = utf8::prefix(piece, size_t(maxLength_) - have);
  }
  text_ += piece;
  composition_.clear();
  refreshDisplay();
  if (delegate_) {
    retain();
    delegate_->editBoxTextChanged(this, text_);
    release();
  }
}

void EditBox::deleteBackward() {
  // While composing, the input method edits its own text.
  if (!editing_ || !composition_.empty() || text_.empty()) return;
  text_ = utf8::dropLast(text_);
  refreshDisplay();
  if (delegate_) {
    retain();
    delegate_->editBoxTextChanged(this, text_);
    release();
  }
}

void EditBox::returnKey() {
  if (!editing_) return;
  endEditing(EditBoxDelegate::EditBoxEndAction::RETURN, true);
}

void EditBox::setComposition(const std::string& utf8Text) {
  if (!editing_) return;
  composition_ = withoutLineBreaks(utf8::sanitise(utf8Text));
  refreshDisplay();
}

void EditBox::inputFocusLost() { endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN, false); }

Rect EditBox::getInputRect() const {
  return getNodeToWorldTransform().apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// --- Node / Widget ---------------------------------------------------------------------

void EditBox::setContentSize(const Size& size) {
  Widget::setContentSize(size);
  for (Node* bg : backgrounds_) {
    if (!bg) continue;
    bg->setContentSize(size);
    bg->setPosition(size.width * 0.5f, size.height * 0.5f);
  }
  refreshDisplay();
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
  const bool wasTracking = tracking_;
  retain();
  Widget::onTouchEnded(touch, event);
  if (wasTracking && enabled_ && isRunning() && isTouchInside(touchEndPosition_)) openKeyboard();
  release();
}

void EditBox::setEnabled(bool enabled) {
  Widget::setEnabled(enabled);
  if (!enabled) closeKeyboard();
}

void EditBox::onPressStateChanged() {
  int state = 0;
  if (!enabled_ || !bright_) {
    state = 2;
  } else if (highlighted_) {
    state = 1;
  }
  if (!backgrounds_[state]) state = 0;
  for (int i = 0; i < 3; ++i)
    if (backgrounds_[i]) backgrounds_[i]->setVisible(i == state);
}

void EditBox::visit(Renderer* renderer, const AffineTransform& parentTransform) {
  if (!visible_) return;
  const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  Renderer* target = nullptr;
  Rect clip;
  if (!renderer ||
      !ClipRenderer::nest(renderer,
                          world.apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height)),
                          target, clip)) {
    Widget::visit(renderer, parentTransform);
    return;
  }
  if (!clipper_) clipper_ = std::make_unique<ClipRenderer>();
  clipper_->setTarget(target, clip);
  Widget::visit(clipper_.get(), parentTransform);

  // The caret blinks after the text while editing.
  if (!editing_) return;
  const double phase =
      std::fmod(Director::getInstance()->getTotalTime() - editStart_, kCaretPeriod);
  if (phase >= kCaretPeriod * 0.5) return;
  const bool empty = isPlaceholderShown();
  const float x = empty ? padding()
                        : textLabel_->getPositionX() + textLabel_->getContentSize().width;
  const float h = std::min(fontSize_ * 1.2f, contentSize_.height);
  const uint8_t alpha = static_cast<uint8_t>(fontColor_.a * getDisplayedOpacity() / 255);
  clipper_->drawSolidRect(world, Rect(x + 1.f, (contentSize_.height - h) * 0.5f, 2.f, h),
                          Color4B(fontColor_.r, fontColor_.g, fontColor_.b, alpha));
}

void EditBox::onExit() {
  // The field is going away with its screen: let go of the keyboard without delegate calls.
  if (editing_) {
    editing_ = false;
    composition_.clear();
    stopWatchingOutside();
    TextInput::getInstance()->detach(this);
    refreshDisplay();
  }
  Widget::onExit();
}

}  // namespace ui
}  // namespace floe
