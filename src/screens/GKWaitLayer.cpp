/*
 * Shows a centred loading animation over the screen and blocks touches meanwhile. init makes a
 * fully transparent colour layer and addUI adds the listener and the animation; afterwards
 * showSelf and hideSelf change visibility and blocking together, so a hidden overlay does not hold
 * touches back.
 */
#include "screens/GKWaitLayer.h"

#include "floe/armature/Armature.h"
#include "floe/armature/ArmatureAnimation.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"

namespace {
constexpr char kImage[] = "GameImage/UniverImage/WaitLayer/QB_loading0.png";
constexpr char kPlist[] = "GameImage/UniverImage/WaitLayer/QB_loading0.plist";
constexpr char kData[] = "GameImage/UniverImage/WaitLayer/QB_loading.ExportJson";
constexpr char kArmature[] = "QB_loading";
}  // namespace

GKWaitLayer* GKWaitLayer::create() { return floe::createAutoreleased<GKWaitLayer>(); }

bool GKWaitLayer::init() {
  if (!floe::LayerColor::initWithColor(floe::Color4B(0, 0, 0, 0))) return false;
  addUI();
  return true;
}

void GKWaitLayer::addUI() {
  addTouchListener();
  // Needs the listener registered just above. Hiding before the animation is loaded means the
  // early return below still leaves the overlay closed.
  hideSelf();

  auto* manager = floe::armature::ArmatureDataManager::getInstance();
  // The armature data must be registered before create can find the armature by name.
  manager->addArmatureFileInfo(kImage, kPlist, kData);
  floe::armature::Armature* loading = floe::armature::Armature::create(kArmature);
  if (!loading) {
    floe::log("GKWaitLayer: the loading animation is missing; the overlay shows nothing");
    return;
  }
  floe::Director* director = floe::Director::getInstance();
  const floe::Vec2 origin = director->getVisibleOrigin();
  const floe::Size size = director->getVisibleSize();
  loading->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
  addChild(loading);
  loading->getAnimation()->play(kArmature);
}

void GKWaitLayer::showSelf() {
  enableTouch();
  setVisible(true);
}

void GKWaitLayer::hideSelf() {
  disEnableTouch();
  setVisible(false);
}
