#include "shell/AppDelegate.h"

#include "ads/GKOnlineADHelper.h"
#include "audio/GKSoundHelper.h"
#include "floe/core/Director.h"
#include "floe/nodes/Label.h"
#include "floe/render/Image.h"
#include "logger.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "shell/GKLaunchScene.h"

AppDelegate* AppDelegate::createApplication() {
  static AppDelegate* application = new AppDelegate();
  return application;
}

// The loop makes its drawing target before the launch, under the application's title and from
// its design size (the headless target, the window's shape), so both are set here rather than
// when launching has finished; the fallback font too, before any label exists.
AppDelegate::AppDelegate() {
  setWindowTitle("Tumblo");
  setDesignSize(int(GKGameHelper::kDesignWidth), int(GKGameHelper::kDesignHeight));
  floe::Label::setFallbackFontFile(GKGameHelper::kFallbackFont);
}

void AppDelegate::initGLContextAttrs() {
  floe::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  floe::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  floe::Director* director = floe::Director::getInstance();
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60.0);

  GKGlobal::GetInstance()->initGame();

  logger_enableCrashReport();
  logger_enableOnlineConfig();

  GKOnlineADHelper::getInstance()->updateADData();

  // Set before the first scene runs, because the flag affects how PVR pictures are treated when
  // they are loaded, and the screens' atlases are .pvr.ccz files.
  floe::Image::setPVRImagesHavePremultipliedAlpha(true);
  director->runWithScene(GKLaunchScene::createScene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  floe::Director::getInstance()->stopAnimation();
  GKGlobal::GetInstance()->onAddNotify();
  // The event is dispatched within this call, so its listeners have run before the method returns.
  // It carries no data.
  GKGameHelper::GetInstance()->pushEvent(Event_SaveGameData, nullptr);
  GKSoundHelper::GetInstance()->pauseBackGroundSound();
}

void AppDelegate::applicationWillEnterForeground() {
  floe::Director::getInstance()->startAnimation();
  GKOnlineADHelper::getInstance()->updateADData();
  GKGlobal::GetInstance()->onClearNotify();
  GKSoundHelper::GetInstance()->resumeBackGroundSound();
}
