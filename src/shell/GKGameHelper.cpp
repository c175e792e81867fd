/*
 * Holds the screen geometry, language, localised strings and resource names that screens ask for,
 * and passes on events and scene changes. initData() has to run first: it fixes the design
 * resolution, then copies the visible area, language, write path and string table into fields the
 * getters read. The two overlay count maps are keyed by node address; the overlay methods in
 * GKGameHelperVisual.cpp fill them, and the code here reads them and drops the entries of
 * destroyed nodes.
 */
#include "shell/GKGameHelper.h"

#include "bridge/GKIosAndroid.h"
#include "floe/app/AppLoop.h"
#include "floe/base/Log.h"
#include "floe/base/RefPtr.h"
#include "floe/core/Director.h"
#include "floe/core/Node.h"
#include "floe/core/Scene.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventDispatcher.h"
#include "floe/nodes/Label.h"
#include "floe/platform/FileUtils.h"
#include "shell/GKConstants.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"

GKGameHelper* GKGameHelper::GetInstance() {
  static GKGameHelper* instance = [] {
    auto* helper = new GKGameHelper();
    floe::Ref::excludeFromLeakReport(1);
    return helper;
  }();
  return instance;
}

GKGameHelper::GKGameHelper() {
  // An entry must not outlive its node: a later node at the same address starts from zero.
  _destructionObserver = floe::Node::addDestructionObserver([this](floe::Node* node) {
    // Runs for every node destroyed, so the two map lookups are skipped while no overlay is
    // counted.
    if (!_noTouchCounts.empty() || !_waitCounts.empty()) forgetNode(node);
  });
}

void GKGameHelper::forgetNode(floe::Node* node) {
  _noTouchCounts.erase(node);
  _waitCounts.erase(node);
}

void GKGameHelper::initData() {
  floe::Director* director = floe::Director::getInstance();
  director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                    floe::ResolutionPolicy::FIT_DESIGN);
  // Labels whose font is missing draw with the game's own font before the machine's.
  floe::Label::setFallbackFontFile(kFallbackFont);
  // Read only after setDesignResolutionSize(), since the visible area is measured in the units
  // that call sets.
  _visibleOrigin = director->getVisibleOrigin();
  _visibleSize = director->getVisibleSize();
  _designSize = director->getDesignResolutionSize();
  _imageFolder = "GameImage/";
  _imageScale = 1.f;
  initLocalLanguage();
  setWriteFilePath();
  _languageStrings =
      floe::FileUtils::getInstance()->getValueMapFromFile("GameData/LanguageString.plist");
  if (_languageStrings.empty()) {
    floe::log("GKGameHelper: GameData/LanguageString.plist holds no strings; texts stay empty");
  }
}

void GKGameHelper::initLocalLanguage() {
  // 1 is the value isChineseLanguage() tests for; 2 selects the "_EN" texts and images.
  _language = GKIosAndroid::GetInstance()->QBGetLanguage() ? 1 : 2;
}

void GKGameHelper::setWriteFilePath() {
  _writePath = GKIosAndroid::GetInstance()->QBGetWriteFilePath();
}

floe::Vec2 GKGameHelper::getScreenLeftBottom() const { return _visibleOrigin; }
floe::Vec2 GKGameHelper::getScreenLeftTop() const {
  return {_visibleOrigin.x, _visibleOrigin.y + _visibleSize.height};
}
floe::Vec2 GKGameHelper::getScreenRightBottom() const {
  return {_visibleOrigin.x + _visibleSize.width, _visibleOrigin.y};
}
floe::Vec2 GKGameHelper::getScreenRightTop() const {
  return {_visibleOrigin.x + _visibleSize.width, _visibleOrigin.y + _visibleSize.height};
}
floe::Vec2 GKGameHelper::getScreenCenter() const {
  return {_visibleOrigin.x + _visibleSize.width / 2, _visibleOrigin.y + _visibleSize.height / 2};
}
float GKGameHelper::getScreenLeft() const { return _visibleOrigin.x; }
float GKGameHelper::getScreenRight() const { return _visibleOrigin.x + _visibleSize.width; }
float GKGameHelper::getScreenBottom() const { return _visibleOrigin.y; }
// On a screen whose visible area is 1386 units high, the centred 1136 design leaves 125 above and
// below: the origin's y is -125 and the top is -125 + 1386 = 1261, while getDesignTop() stays
// 1136.
float GKGameHelper::getScreenTop() const { return _visibleOrigin.y + _visibleSize.height; }

std::string GKGameHelper::getLanguageFont() const {
  return isChineseLanguage() ? "FontFiles/Chinese.TTF" : "FontFiles/AGENCYB.TTF";
}

std::string GKGameHelper::getPlistString(const std::string& key) {
  const std::string fullKey = key + (isChineseLanguage() ? "_CN" : "_EN");
  auto it = _languageStrings.find(fullKey);
  if (it == _languageStrings.end()) {
    // Storing the blank entry is why this method cannot be const.
    _languageStrings.emplace(fullKey, floe::Value(""));
    return "";
  }
  std::string text = it->second.asString();
  const size_t pair = text.find("\\n");
  // Two characters, a backslash and an "n", give way to one line break; a second such pair in the
  // text stays as it is.
  if (pair != std::string::npos) text.replace(pair, 2, "\n");
  return text;
}

std::string GKGameHelper::getLanguageImage(const std::string& name) const {
  return name + (isChineseLanguage() ? "_CN.png" : "_EN.png");
}

std::string GKGameHelper::rResouceImageName(const std::string& name) const {
  return "GameImage/" + name + ".pvr.ccz";
}
std::string GKGameHelper::rResoucePlistName(const std::string& name) const {
  return "GameImage/" + name + ".plist";
}
std::string GKGameHelper::rResouceArmName(const std::string& name) const {
  return "GameImage/" + name + ".ExportJson";
}
std::string GKGameHelper::rResouceTmxName(const std::string& name) const {
  return "GameImage/" + name + ".tmx";
}

// The event lives on this call's stack, so a listener must not keep a pointer to it. `data` may be
// null, as it is for events that carry only their name.
void GKGameHelper::pushEvent(const std::string& name, floe::Ref* data) {
  floe::EventCustom event(name);
  event.setUserData(data);
  // Held for the dispatch: a listener may drop the last other reference.
  const floe::RefPtr<floe::Ref> hold(data);
  floe::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GKGameHelper::goToNextScene(floe::Scene* scene) {
  // sceneWithLayer() returns null on failure, so its result can be passed straight in and a screen
  // that could not be built leaves the player where they are.
  if (!scene) {
    floe::log("GKGameHelper::goToNextScene: no scene given; the running scene stays");
    return;
  }
  floe::Director::getInstance()->replaceScene(scene);
}

void GKGameHelper::exitGame() {
  floe::log("GKGameHelper: the player leaves the game");
  GKGlobal::GetInstance()->onAddNotify();
  // Sent before flush(), so that whatever the listeners put into the store during the dispatch is
  // part of the write that precedes quitting.
  pushEvent(Event_SaveGameData, nullptr);
  GKUserData::GetInstance()->flush();
  floe::AppLoop::quit();
}

floe::Scene* GKGameHelper::sceneWithLayer(floe::Node* layer, const char* what) {
  floe::Scene* scene = floe::Scene::create();
  if (!scene || !layer) {
    floe::log("%s cannot be built", what);
    return nullptr;
  }
  scene->addChild(layer);
  return scene;
}

int GKGameHelper::getNoTouchCount(const floe::Node* node) const {
  // The cast only matches the map's key type; the node itself is not touched. find() is used
  // because a lookup must not create an entry: addCounted() takes the mere presence of one as an
  // overlay already in place.
  auto it = _noTouchCounts.find(const_cast<floe::Node*>(node));
  return it == _noTouchCounts.end() ? 0 : it->second;
}

int GKGameHelper::getWaitCount(const floe::Node* node) const {
  auto it = _waitCounts.find(const_cast<floe::Node*>(node));
  return it == _waitCounts.end() ? 0 : it->second;
}
