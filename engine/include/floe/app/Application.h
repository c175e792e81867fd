#pragma once
// The application a program (or the game library) provides: one instance per process,
// registered by its constructor, run by the application loop (floe/app/AppLoop.h).
#include <string>

#include "floe/app/RunOptions.h"
#include "floe/core/Director.h"

namespace floe {

// What the application asks of the drawing surface. The SDL renderers need none of it; it is
// kept so an application states its needs in one place, as it would for a GPU context.
struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
};

class Application {
 public:
  // The registered application, or null.
  static Application* getInstance();

  // Registers this instance; while another one is registered, this one is not (logged).
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Called first by the loop, before the target exists; typically calls setGLContextAttrs.
  virtual void initGLContextAttrs() {}
  // The target exists and the Director knows its size: set the design resolution, run the
  // first scene. Returning false ends the run with a failure.
  virtual bool applicationDidFinishLaunching() = 0;
  // The platform sent the application away (window minimised, activity paused); the loop stops
  // the Director's frames after this returns.
  virtual void applicationDidEnterBackground() = 0;
  // The application is coming back; the loop starts the frames again after this returns.
  virtual void applicationWillEnterForeground() = 0;

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static const GLContextAttrs& getGLContextAttrs();

  // The options of the current (or last) run: headless, seed, language, folders.
  const RunOptions& getRunOptions() const { return options_; }

  // The application's design size in points: the headless target's size when the run names
  // none, and the shape a window is fitted to. Stated before the loop starts (constructor);
  // without it the loop uses kDefaultDesignWidth x kDefaultDesignHeight.
  void setDesignSize(int width, int height);
  int getDesignWidth() const { return designWidth_; }
  int getDesignHeight() const { return designHeight_; }
  static constexpr int kDefaultDesignWidth = int(Director::kDefaultDesignWidth);
  static constexpr int kDefaultDesignHeight = int(Director::kDefaultDesignHeight);

  // The window's title (applies at once when the window exists; headless runs keep it only).
  void setWindowTitle(const std::string& title);
  const std::string& getWindowTitle() const { return title_; }

  // Opens a web address (http or https only) in the platform's browser, without a shell.
  // Headless runs open nothing. Returns whether the browser was asked to open it.
  virtual bool openURL(const std::string& url);
  // Whether `url` is an http(s) address without spaces or control characters.
  static bool isWebAddress(const std::string& url);

 private:
  friend class AppLoop;
  RunOptions options_;
  std::string title_ = "floe";
  int designWidth_ = kDefaultDesignWidth;
  int designHeight_ = kDefaultDesignHeight;
};

}  // namespace floe
