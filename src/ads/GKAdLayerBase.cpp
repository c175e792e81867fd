/*
 * Carries an ad layer from creation to removal. initAdLayer sets up touches and the back key and
 * asks for the sheet; loadingCallBack takes a hold on it and has the subclass build its window in
 * addUI. Downloaded pictures come back as an event, which onPicture matches through findTarget
 * before place swaps out the placeholder. _holdsSheet and _closed keep building and closing from
 * happening twice. addWindow has to run before the helpers that add to _window, because they use
 * it without a check.
 */
#include "ads/GKAdLayerBase.h"

#include "screens/GKModal.h"

#include <algorithm>
#include <cstdio>

#include "ads/GKAdSheet.h"
#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Log.h"
#include "floe/base/RefPtr.h"
#include "floe/base/Value.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/ui/Utf8.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"

namespace {
constexpr char kPlaceholder[] = "GameScene_AvatarDefault.png";
constexpr char kCloseFrame[] = "GameScene_BtnClose.png";
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kEllipsis[] = "...";
const floe::Color4B kDarken{0, 0, 0, 127};
const floe::Color3B kCloseTint{43, 52, 93};

floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }

// A missing key gives a default Value, so onPicture can test types without looking for each key
// first.
floe::Value field(const floe::ValueMap& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? floe::Value() : it->second;
}

// A side of 0 or less is unlimited: for a room of 300 × 0 only the width is compared.
bool fits(const floe::Label* label, const floe::Size& room) {
  const floe::Size s = label->getContentSize();
  return (room.width <= 0 || s.width <= room.width) && (room.height <= 0 || s.height <= room.height);
}
}  // namespace

bool GKAdLayerBase::initAdLayer() {
  if (!floe::LayerColor::initWithColor(kDarken)) return false;
  // Every touch stops here, also while the sheet is on its way; the menu above is asked first.
  auto* touches = floe::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Claiming the touch here is what makes the dispatcher deliver its end to onTouchEnded.
  touches->onTouchBegan = [](floe::Touch*, floe::Event*) { return true; };
  touches->onTouchEnded = [this](floe::Touch* touch, floe::Event*) { onTouchEnded(touch); };
  dispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
  // The back key closes it like its close button, also before the sheet is there.
  answerBackKey(this, [this] { close(); });
  asyncLoadImage();
  return true;
}

GKAdLayerBase::~GKAdLayerBase() {
  // Only this layer's own listener: another ad layer may still be waiting for its pictures.
  if (_pictureListener) dispatcher()->removeEventListener(_pictureListener);
  dispatcher()->removeEventListenersForTarget(this);
  // A layer whose sheet never arrived was not counted; dropping anyway would use up another
  // layer's hold.
  if (_holdsSheet) GKAdSheet::drop();
}

void GKAdLayerBase::asyncLoadImage() {
  // The callback captures a bare pointer to this layer; the weak reference lets load skip it once
  // the layer is gone.
  GKAdSheet::load(floe::WeakRef<floe::Node>(this),
                  [this](floe::Texture2D* texture) { loadingCallBack(texture, GKAdSheet::kName); });
}

void GKAdLayerBase::loadingCallBack(floe::Texture2D* texture, const std::string& name) {
  // A second run would count this layer twice, while the destructor drops one hold, and would
  // build the children again.
  if (_holdsSheet) return;
  if (!GKAdSheet::hold(texture)) {
    floe::log("%s: the sheet \"%s\" cannot be loaded", ownerName(), name.c_str());
    onSheetMissing();
    return;
  }
  _holdsSheet = true;
  addUI();
}

void GKAdLayerBase::onSheetMissing() {
  // Without its close button the layer would cover the screen for good: it closes at once.
  if (_closed) return;
  _closed = true;
  // Removal may release the last reference, so this one keeps the object alive until the function
  // returns.
  const floe::RefPtr<GKAdLayerBase> hold(this);
  GKGameHelper::GetInstance()->pushEvent(Event_OnCloseAdsLayer, nullptr);
  removeFromParent();
}

void GKAdLayerBase::addEventLis() {
  if (_pictureListener) return;
  // A fixed-priority listener belongs to no node, so the destructor has to remove it by hand; its
  // callback uses this layer.
  _pictureListener =
      floe::EventListenerCustom::create(Event_LoadGameAvatar, [this](floe::EventCustom* event) { onPicture(event); });
  dispatcher()->addEventListenerWithFixedPriority(_pictureListener, 1);
}

floe::Scale9Sprite* GKAdLayerBase::addWindow(const floe::Size& size, const floe::Vec2& position) {
  _window = floe::Scale9Sprite::createWithSpriteFrameName("ADL_Base.png");
  if (!_window) {
    floe::log("%s: the window picture ADL_Base.png is missing; drawn without its frame", ownerName());
    // An empty window still gives the children a parent and a coordinate space, so the layer stays
    // usable.
    _window = floe::Scale9Sprite::create();
  }
  _window->setContentSize(size);
  _window->setPosition(position);
  addChild(_window, 0, "BG");
  return _window;
}

floe::MenuItem* GKAdLayerBase::addCloseButton(const floe::Vec2& position, bool tinted) {
  _menu = floe::Menu::create();
  // With the menu at the window's origin, the button's position can be given in window
  // coordinates.
  _menu->setPosition(0, 0);
  _window->addChild(_menu, 1, "Menu");
  floe::MenuItemImage* button =
      floe::MenuItemImage::createWithSpriteFrameName(kCloseFrame, "", [this](floe::Ref*) { close(); });
  // Without the button the layer can still be closed with the back key.
  if (!button) {
    floe::log("%s: the close button picture %s is missing", ownerName(), kCloseFrame);
    return nullptr;
  }
  if (tinted) button->setColor(kCloseTint);
  button->setName("Close");
  button->setPosition(position);
  _menu->addChild(button);
  return button;
}

floe::Sprite* GKAdLayerBase::addPlaceholder(const std::string& name, int tag, float side,
                                            const floe::Vec2& position, int z) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(kPlaceholder);
  if (!sprite) {
    floe::log("%s: the placeholder %s is missing", ownerName(), kPlaceholder);
    sprite = floe::Sprite::create();
    // The empty sprite gets the full size, so its scale below comes out as 1 and its bounding box
    // still covers the picture's place.
    sprite->setContentSize(floe::Size(side, side));
  }
  const floe::Size s = sprite->getContentSize();
  // Each axis is scaled on its own, so a picture that is not square is stretched: 100 × 50 with
  // side 74 gets 0.74 and 1.48. The check avoids dividing by zero.
  if (s.width > 0 && s.height > 0) sprite->setScale(side / s.width, side / s.height);
  sprite->setPosition(position);
  // For a game picture the tag is the game id that onTouchEnded hands to the platform.
  sprite->setTag(tag);
  _window->addChild(sprite, z, name);
  return sprite;
}

floe::Sprite* GKAdLayerBase::addFrame(floe::Node* parent, const std::string& frame, const floe::Vec2& position,
                                      int z) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) {
    floe::log("%s: the picture %s is missing", ownerName(), frame.c_str());
    return nullptr;
  }
  sprite->setPosition(position);
  parent->addChild(sprite, z);
  return sprite;
}

floe::Label* GKAdLayerBase::addText(floe::Node* parent, const std::string& text, float fontSize,
                                    const floe::Vec2& anchor, const floe::Vec2& position, const floe::Size& room,
                                    float lineSpacing, const floe::Color4B& color) {
  floe::Label* label = floe::Label::createWithTTF(text, GKGameHelper::GetInstance()->getLanguageFont(), fontSize);
  // Wrapping needs both limits. With a height of 0, as for the game name in GKAdLayer, no line
  // width is set and text that is too wide is cut instead.
  if (room.width > 0 && room.height > 0) label->setMaxLineWidth(room.width);
  label->setLineSpacing(lineSpacing);
  label->setTextColor(color);
  label->setAnchorPoint(anchor);
  label->setPosition(position);
  if (!fits(label, room)) {
    // The platform's texts are not ours to size: cut by whole characters, ending with "...".
    std::string kept = floe::utf8::sanitise(text);
    // Drops one character per pass and measures again. Trailing spaces go too, so "Big red" is
    // tried as "Big re...", "Big r..." and then "Big...".
    while (!kept.empty()) {
      kept = floe::utf8::dropLast(kept);
      while (!kept.empty() && kept.back() == ' ') kept.pop_back();
      label->setString(kept + kEllipsis);
      if (fits(label, room)) break;
    }
    // No character was left to keep: the dots stand alone if they fit, otherwise the label is
    // blank.
    if (kept.empty()) label->setString(fits(label, room) ? kEllipsis : "");
  }
  if (parent) parent->addChild(label, 2);
  return label;
}

// The callback captures nothing, so an answer may arrive after the asking layer is gone.
void GKAdLayerBase::requestPicture(const std::string& address) {
  GKIosAndroid::GetInstance()->QBAsyncLoadURLImage(
      address, [](bool ok, const std::string& path, const std::string& source) {
        floe::ValueMap answer;
        answer["Result"] = floe::Value(ok);
        answer["Path"] = floe::Value(path);
        answer["sourceURL"] = floe::Value(source);
        // Whichever ad layer still shows a placeholder for this address takes it; none: nothing.
        GKGameHelper::GetInstance()->pushEvent(Event_LoadGameAvatar,
                                               GKRefValue<floe::Value>::create(floe::Value(std::move(answer))));
      });
}

void GKAdLayerBase::onPicture(floe::EventCustom* event) {
  auto* holder =
      event ? dynamic_cast<GKRefValue<floe::Value>*>(static_cast<floe::Ref*>(event->getUserData())) : nullptr;
  // An event without a holder of the expected type becomes a default Value here and is turned away
  // by the type check below.
  const floe::Value payload = holder ? holder->getRefValue() : floe::Value();
  if (payload.getType() != floe::Value::Type::MAP) {
    floe::log("%s: a picture answer without its fields is ignored", ownerName());
    return;
  }
  const floe::ValueMap& map = payload.asValueMap();
  if (!field(map, "Result").asBool()) return;  // the placeholder stays
  const floe::Value source = field(map, "sourceURL");
  const floe::Value path = field(map, "Path");
  if (source.getType() != floe::Value::Type::STRING || path.getType() != floe::Value::Type::STRING) {
    floe::log("%s: a picture answer without address or path is ignored", ownerName());
    return;
  }
  Target target;
  // An address unknown to this layer is normal, since the same event also carries answers meant
  // for another ad layer.
  if (!_window || !findTarget(source.asString(), target)) return;
  place(target, path.asString());
}

void GKAdLayerBase::place(const Target& target, const std::string& path) {
  floe::Node* old = _window->getChildByName(target.name);
  if (!old) return;  // already replaced by an earlier answer for the same address
  floe::Sprite* picture = GKGameHelper::GetInstance()->getUserIcon(path);
  const float width = picture->getContentSize().width;
  // One factor for both axes keeps the proportions: a picture 772 wide with a target of 386 is
  // scaled by 0.5, and its height follows.
  if (width > 0) picture->setScale(target.size / width);
  picture->setPosition(old->getPosition());
  // The picture is added without the placeholder's name, so a repeated answer finds no child of
  // that name and stops above.
  _window->addChild(picture, old->getLocalZOrder());
  if (target.game) {
    picture->setTag(old->getTag());
    // _touchables holds bare pointers, so the entry has to be exchanged before the old sprite is
    // removed and possibly freed.
    std::replace(_touchables.begin(), _touchables.end(), static_cast<floe::Sprite*>(old), picture);
  }
  old->removeFromParent();
}

void GKAdLayerBase::onTouchEnded(floe::Touch* touch) {
  if (!_window || _closed) return;
  // Bounding boxes are in the parent's coordinates, so the point is converted to window space
  // first. Where the touch ends decides, and the first sprite hit wins.
  const floe::Vec2 point = _window->convertToNodeSpace(touch->getLocation());
  for (floe::Sprite* sprite : _touchables) {
    if (!sprite->getBoundingBox().containsPoint(point)) continue;
    GKIosAndroid::GetInstance()->QBGotoGame(sprite->getTag());
    return;
  }
}

void GKAdLayerBase::close() {
  if (_closed) return;
  // Set before the event goes out, so a listener that leads back here finds the layer already
  // closing and the event is not posted twice.
  _closed = true;
  // A listener of the closing event may take the screen below away as well.
  const floe::RefPtr<GKAdLayerBase> hold(this);
  GKSoundHelper::GetInstance()->playSound(kBtnSound, false);
  GKGameHelper::GetInstance()->pushEvent(Event_OnCloseAdsLayer, nullptr);
  removeFromParent();
}

std::string GKAdLayerBase::numberedName(const char* format, size_t k) {
  // Room for 15 characters and the terminator; snprintf cuts anything longer. The format must take
  // exactly one int: "Pic_%d" with k = 1 gives "Pic_1".
  char name[16];
  std::snprintf(name, sizeof name, format, static_cast<int>(k));
  return name;
}
