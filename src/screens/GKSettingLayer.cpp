/*
 * Builds the settings layer in two stages: init installs the touch block and the back key and asks
 * for the atlas, and the buttons are added only once loadingCallBack has registered its frames.
 * _atlasLoaded marks the step between the two and is read by the back handler and the destructor.
 * After that, presses arrive at menuCallback, which tells the buttons apart by node name. The two
 * switches keep their state in GKSoundHelper and GKIosAndroid; the toggles merely show it.
 */
#include "screens/GKSettingLayer.h"

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "floe/base/WeakRef.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "screens/GKModal.h"
#include "screens/GKProductor.h"
#include "shell/GKGameHelper.h"

namespace {
// A path without an extension: the helper derives both the plist name and the image name from it,
// so loading and unloading must start from the same string.
constexpr char kAtlas[] = "UniverImage/SettingLayer/SettingLayerImage";
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpenSound[] = "SoundFiles/Eff_Uiopen.mp3";
constexpr char kMusic[] = "SoundFiles/Eff_Mus.mp3";
const floe::Color4B kCaptionColor(250, 249, 255, 255);
// Toggle faces: the first shows "on".
constexpr unsigned kOn = 0;
// Both values are positions in the list of faces given to createWithCallback, so the "on" face has
// to be passed first.
constexpr unsigned kOff = 1;

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }
}  // namespace

GKSettingLayer* GKSettingLayer::create() { return floe::createAutoreleased<GKSettingLayer>(); }

bool GKSettingLayer::init() {
  if (!floe::Layer::init()) return false;
  // Touches are held back from the menu below while the atlas is still on its way, too.
  swallowAllTouches(this);
  // Back closes, as Close does; before the atlas (and so the button) is there it closes too.
  answerBackKey(this, [this] {
    // Activating the button, rather than removing the layer here, sends Back down the same path as
    // a press, click sound included.
    if (auto* close = dynamic_cast<floe::MenuItem*>(findShownButton(this, "Close"))) {
      // The press takes the layer off its parent, which may drop the last reference; the extra one
      // keeps the layer alive until activate has returned.
      retain();
      close->activate();
      release();
    } else if (!_atlasLoaded) {
      removeFromParent();
    }
  });
  addImage();
  return true;
}

GKSettingLayer::~GKSettingLayer() {
  // The flag is set only after the frames were registered, so a layer closed before that has no
  // frames of its own to take out.
  if (!_atlasLoaded) return;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  floe::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
      helper->rResoucePlistName(kAtlas));
  floe::TextureCache::getInstance()->removeTextureForKey(helper->rResouceImageName(kAtlas));
}

void GKSettingLayer::addImage() {
  // The load can outlast the layer, because Back may close it first. Capturing this does not keep
  // it alive, so the weak reference is tested before any member is touched.
  const auto alive = floe::weakRef(this);
  floe::TextureCache::getInstance()->addImageAsync(
      GKGameHelper::GetInstance()->rResouceImageName(kAtlas),
      [this, alive](floe::Texture2D* texture) {
        if (alive.expired()) return;
        loadingCallBack(texture, kAtlas);
      });
}

void GKSettingLayer::loadingCallBack(floe::Texture2D* texture, const std::string& name) {
  const std::string plist = GKGameHelper::GetInstance()->rResoucePlistName(name);
  if (!texture || !floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture)) {
    // Without its close button the layer would swallow every touch for good.
    floe::log("GKSettingLayer: the atlas \"%s\" cannot be loaded; the settings close again",
              name.c_str());
    removeFromParent();
    // The removal may have freed the layer, so nothing of it is used after that call.
    return;
  }
  // From here on Back works through the Close button, and the destructor clears the atlas from
  // both caches.
  _atlasLoaded = true;
  addUI();
}

floe::MenuItem* GKSettingLayer::face(const std::string& normal, const std::string& pressed,
                                     const std::string& caption) {
  // No callback is given, since the toggle that holds the faces reports the press; the sender
  // whose name menuCallback reads is therefore the toggle.
  floe::MenuItemImage* item = floe::MenuItemImage::createWithSpriteFrameName(normal, pressed);
  if (!item) {
    floe::log("GKSettingLayer: the button picture %s is missing", normal.c_str());
    return nullptr;
  }
  GKGameHelper* helper = GKGameHelper::GetInstance();
  floe::Label* label = floe::Label::createWithTTF(caption, helper->getLanguageFont(),
                                                  helper->isChineseLanguage() ? 30.f : 36.f);
  label->setTextColor(kCaptionColor);
  const floe::Size s = item->getContentSize();
  label->setPosition(s.width * 0.5f, s.height * 0.5f);
  item->addChild(label, 1, "Caption");
  return item;
}

void GKSettingLayer::addUI() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float right = helper->getScreenRight();
  auto callback = [this](floe::Ref* sender) { menuCallback(sender); };

  const std::string baseName = helper->getLanguageImage("Setting_Base");
  if (floe::Sprite* base = floe::Sprite::createWithSpriteFrameName(baseName)) {
    const floe::Size s = base->getContentSize();
    // Width and height are scaled separately, so the backdrop fills the view whatever its
    // proportions: a 640 by 960 picture in a 640 by 1136 view gets 1 and about 1.18. The test
    // avoids a division by zero.
    if (s.width > 0 && s.height > 0)
      base->setScale(right / s.width, helper->getVisibleSize().height / s.height);
    base->setPosition(helper->getScreenCenter());
    addChild(base, -1, "BG");
  } else {
    floe::log("GKSettingLayer: the backdrop %s is missing", baseName.c_str());
  }

  // Under the backdrop: over it, the dimmer turned the title grey on navy.
  addModalDimmer(this, -2, "GrayLayer");

  _menu = floe::Menu::create();
  // With the menu at the origin, the button positions below can be read as positions in the layer.
  _menu->setPosition(0, 0);
  addChild(_menu, 1);

  if (auto* close = floe::MenuItemImage::createWithSpriteFrameName(
          "Setting_BtnClose.png", "Setting_BtnClose_click.png", callback)) {
    close->setName("Close");
    close->setPosition(right * 0.5f, 257);
    _menu->addChild(close);
  } else {
    floe::log("GKSettingLayer: the close button picture is missing");
  }

  floe::MenuItem* soundOn = face("GameScene_BtnRedBase.png", "GameScene_BtnRedBase_click.png",
                                 helper->getPlistString("Setting_SoundOn"));
  floe::MenuItem* soundOff = face("Setting_BtnBase.png", "Setting_BtnBase_click.png",
                                  helper->getPlistString("Setting_SoundOff"));
  // A toggle needs both faces; if either is missing the pointer stays null, which switchSound
  // allows for.
  if (soundOn && soundOff) {
    _soundToggle = floe::MenuItemToggle::createWithCallback(callback, soundOn, soundOff);
    _soundToggle->setName("Sound");
    _soundToggle->setPosition(right * 0.5f, 868);
    _soundToggle->setSelectedIndex(GKSoundHelper::GetInstance()->getMusicOn() ? kOn : kOff);
    _menu->addChild(_soundToggle);
  }

  floe::MenuItem* pushOn =
      face("GameScene_BtnRedBase_click.png", "GameScene_BtnRedBase_click.png",
           helper->getPlistString("Setting_NotificationOn"));
  floe::MenuItem* pushOff = face("Setting_BtnBase.png", "Setting_BtnBase_click.png",
                                 helper->getPlistString("Setting_NotificationOff"));
  if (pushOn && pushOff) {
    _messageToggle = floe::MenuItemToggle::createWithCallback(callback, pushOn, pushOff);
    _messageToggle->setName("Message");
    _messageToggle->setPosition(right * 0.5f, 722);
    // The face shown first comes from what the device reports, not from a value kept in this
    // class.
    _messageToggle->setSelectedIndex(GKIosAndroid::GetInstance()->QBIsDevicePushOpened() ? kOn
                                                                                         : kOff);
    _menu->addChild(_messageToggle);
  }

  floe::MenuItemImage* staff = floe::MenuItemImage::createWithSpriteFrameName(
      "Setting_BtnBase.png", "Setting_BtnBase_click.png", callback);
  if (staff) {
    floe::Label* label = floe::Label::createWithTTF(
        helper->isChineseLanguage() ? "制作人员" : "Staff List", helper->getLanguageFont(),
        helper->isChineseLanguage() ? 30.f : 36.f);
    label->setTextColor(kCaptionColor);
    const floe::Size s = staff->getContentSize();
    label->setPosition(s.width * 0.5f, s.height * 0.5f);
    staff->addChild(label, 1, "Caption");
    staff->setName("AboutUs");
    staff->setPosition(right * 0.5f, 430);
    _menu->addChild(staff);
  }
}

void GKSettingLayer::menuCallback(floe::Ref* sender) {
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (!node) return;
  const std::string& name = node->getName();
  if (name == "Close") {
    play(kBtnSound);
    // This must stay the last step of the branch: the layer may be freed here, and name is a
    // reference into the button, which can go with it.
    removeFromParent();
  } else if (name == "Sound") {
    play(kBtnSound);
    switchSound();
  } else if (name == "Message") {
    play(kBtnSound);
    switchNotifications();
  } else {
    play(kOpenSound);
    if (name == "AboutUs") addChild(GKProductor::create(), 10, "GKProductor");
  }
}

// The stored switch decides, not the face the toggle has just turned to, so the two can never
// drift apart; the toggle is then set to show the outcome.
void GKSettingLayer::switchSound() {
  GKSoundHelper* sound = GKSoundHelper::GetInstance();
  if (sound->getMusicOn()) {
    sound->stopBackGroundSound();
    sound->stopAllSound();
    sound->setMusicOn(false);
    sound->saveSoundState();
  } else {
    sound->setMusicOn(true);
    sound->saveSoundState();
    sound->playBackGroundSound(kMusic);
  }
  if (_soundToggle) _soundToggle->setSelectedIndex(sound->getMusicOn() ? kOn : kOff);
}

void GKSettingLayer::switchNotifications() {
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  bool on = false;
  // Three outcomes: already on, it is switched off; off and accepted, it ends on; off and refused,
  // it ends off. Only the second sets the local flag.
  if (platform->QBIsDevicePushOpened()) {
    platform->QBSetDevicePushOnOff(false);
  } else {
    platform->QBSetDevicePushOnOff(true);
    // The request alone proves nothing, so the state is read back before the toggle may show "on".
    on = platform->QBIsDevicePushOpened();
    // The device refused: leave them off and say so.
    if (!on) platform->QBSetDevicePushOnOff(false);
  }
  if (_messageToggle) _messageToggle->setSelectedIndex(on ? kOn : kOff);
}
