#pragma once
// A small application on floe: a coloured background, blocks and a ball moving with actions, a
// title, a tap counter, a button pausing the blocks, and a spark spawned wherever the screen is
// touched. It proves the window loop, the headless runner and the Java entry without the game.
#include <string>

#include "floe/app/Application.h"
#include "floe/core/Scene.h"

namespace floe {
class Label;
}

namespace floe_demo {

class DemoScene : public floe::Scene {
 public:
  static DemoScene* create();
  bool init() override;
  const char* getTypeName() const override { return "DemoScene"; }

  int getTapCount() const { return taps_; }

 private:
  void spawnSpark(const floe::Vec2& at);
  floe::Label* counter_ = nullptr;
  int taps_ = 0;
  int sparks_ = 0;
  bool paused_ = false;
};

class DemoApp : public floe::Application {
 public:
  DemoApp();
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  int getBackgroundCount() const { return backgroundCount_; }
  int getForegroundCount() const { return foregroundCount_; }

 private:
  int backgroundCount_ = 0;
  int foregroundCount_ = 0;
};

}  // namespace floe_demo
