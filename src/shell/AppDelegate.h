#pragma once
// The game's application object: start-up, background and foreground work. One per process;
// the application loop (floe/app/AppLoop.h) runs it.
#include "floe/app/Application.h"

class AppDelegate : public floe::Application {
 public:
  // The process's application, made and registered on the first call and kept for the whole
  // process; the library's load entry calls this so the loop finds it.
  static AppDelegate* createApplication();

  AppDelegate();

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
