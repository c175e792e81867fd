#pragma once
// Runs the frames: fixed step (1/60 s by default), either on a virtual clock (advance) or
// paced by the wall clock (the window loop). Owns the scheduler, the action manager and the
// event dispatcher, the running scene and the design-resolution mapping.
#include <cstdint>
#include <functional>

#include "floe/base/AffineTransform.h"
#include "floe/base/Color.h"
#include "floe/base/Geometry.h"

namespace floe {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
  EXACT_FIT,     // stretch design size to the frame
  SHOW_ALL,      // keep aspect, whole design visible (letterbox)
  FIXED_HEIGHT,  // design height kept; visible width follows the frame's aspect ratio
  FIXED_WIDTH,   // design width kept; visible height follows the frame's aspect ratio
  // The whole design always visible: FIXED_HEIGHT on frames at least as wide as the design's
  // aspect; on narrower (taller) frames the design width fills the frame, the design sits
  // centred and the visible area reaches above and below it (visible origin y < 0).
  FIT_DESIGN,
};

class Director {
 public:
  // The sizes before anyone sets them (an application states its own design size).
  static constexpr float kDefaultDesignWidth = 720.f;
  static constexpr float kDefaultDesignHeight = 1280.f;

  static Director* getInstance();

  Scheduler* getScheduler() const { return scheduler_; }
  ActionManager* getActionManager() const { return actionManager_; }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

  // --- Scenes ---------------------------------------------------------------------------
  // The first scene enters at once; later calls behave like replaceScene.
  void runWithScene(Scene* scene);
  // Replaces the running scene without transition at the end of the current frame (or of the
  // next frame, when called outside one): old onExit, old cleanup and release, new onEnter,
  // new onEnterTransitionDidFinish.
  void replaceScene(Scene* scene);
  // Fades through `color`: the old scene fades out over duration/2, is exited and released,
  // the new one enters and fades in over duration/2, then gets onEnterTransitionDidFinish.
  // Touches are ignored while it runs.
  void replaceSceneWithFade(Scene* scene, float duration, const Color3B& color);
  Scene* getRunningScene() const { return runningScene_; }
  bool isInTransition() const { return transition_.active; }
  // Opacity (0–255) of the transition's colour cover, for the renderer.
  uint8_t getTransitionCoverOpacity() const;
  const Color3B& getTransitionColor() const { return transition_.color; }

  // --- Resolution -----------------------------------------------------------------------
  // The target's size in pixels (window or off-screen surface).
  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // Design space after the policy (with FIXED_HEIGHT: frame width / scale × design height),
  // centred in the frame. The visible area is the part of the frame in design units: its
  // origin is (0, 0) unless FIT_DESIGN extends it beyond the design on a tall frame.
  const Size& getWinSize() const { return winSize_; }
  Size getVisibleSize() const { return visibleSize_; }
  Vec2 getVisibleOrigin() const { return visibleOrigin_; }
  // Pixels per design unit on each axis.
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Frame pixel (origin top-left, y down) to design coordinates (origin bottom-left, y up).
  Vec2 convertToGL(const Vec2& framePoint) const;
  // Design units to target pixels (origin top-left, y down) for a frame drawn into `viewport`
  // (target pixels): the frame mapping above, scaled when the viewport is larger than the
  // frame (high-density window).
  AffineTransform getDesignToTarget(const Rect& viewport) const;
  Vec2 convertToUI(const Vec2& glPoint) const;

  // --- Frames ---------------------------------------------------------------------------
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return interval_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Paused: scheduler and actions stop, drawing goes on.
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }

  uint64_t getTotalFrames() const { return totalFrames_; }
  float getDeltaTime() const { return static_cast<float>(interval_); }
  // Seconds of frames run so far (total frames × interval at the time of each frame).
  double getTotalTime() const { return totalTime_; }

  // Virtual clock: runs the whole frames that `seconds` (plus any remainder carried from
  // earlier calls) contains. Nothing sleeps. No frame runs while the animation is stopped.
  void advance(double seconds);
  // Runs exactly one frame.
  void stepFrame();
  // Wall clock: runs the frames due since the previous call (at most a few per call, so a
  // stall does not snowball). Returns the number of frames run.
  int stepWallClock();

  void setRenderer(Renderer* renderer);
  Renderer* getRenderer() const { return renderer_; }
  void setClearColor(const Color4B& c);
  // Draws the running scene (and a transition cover) through the renderer, if one is set.
  void drawScene();
  // A frame draws only when something in it changed since the last frame drawn (SceneChanges);
  // with this on, every frame draws (benchmarks that time drawing alone).
  void setDrawUnchangedFrames(bool on) { drawUnchangedFrames_ = on; }
  // Frames that drew through the renderer (not counting drawScene() called directly).
  uint64_t getDrawnFrames() const { return drawnFrames_; }

  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }

  // Hook run at the end of every frame, after drawing (headless runners, tests).
  void setAfterFrameHook(std::function<void()> hook) { afterFrame_ = std::move(hook); }
  // Hook run by advance() each time the virtual clock reaches a frame's moment, before that
  // frame, with the seconds advanced so far; also while the animation is stopped, since the
  // clock goes on. Lets work timed on the same clock (a host's answers) land in that frame.
  void setVirtualTimeHook(std::function<void(double)> hook) { virtualTimeHook_ = std::move(hook); }
  // Seconds advance() has moved the clock so far (frames run or not).
  double getVirtualTime() const { return virtualTime_; }

  // Ends the running scene and clears timers, actions, listeners and pending work; for tests
  // and shutdown. Keeps the resolution settings.
  void reset();

 private:
  Director();
  void applyPendingScene();
  void enterScene(Scene* scene);
  void exitScene(Scene* scene);
  void updateTransition(float dt);
  void updateResolution();
  void fitFixedHeight(float scale);
  void fitFixedWidth(float scale);
  // FIT_DESIGN on a frame narrower than the design: fit by width, design centred vertically.
  void fitWidthCentred(float scale);

  Scheduler* scheduler_ = nullptr;
  ActionManager* actionManager_ = nullptr;
  EventDispatcher* eventDispatcher_ = nullptr;
  Renderer* renderer_ = nullptr;
  bool drawUnchangedFrames_ = false;
  uint64_t drawnFrames_ = 0;

  Scene* runningScene_ = nullptr;
  Scene* nextScene_ = nullptr;
  bool inFrame_ = false;

  struct Transition {
    bool active = false;
    Scene* incoming = nullptr;
    float duration = 0.f;
    double elapsed = 0.0;
    bool switched = false;
    Color3B color;
  } transition_;

  Size frameSize_{kDefaultDesignWidth, kDefaultDesignHeight};
  Size designSize_{kDefaultDesignWidth, kDefaultDesignHeight};
  ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
  Size winSize_{kDefaultDesignWidth, kDefaultDesignHeight};
  Size visibleSize_{kDefaultDesignWidth, kDefaultDesignHeight};
  Vec2 visibleOrigin_;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;

  double interval_ = 1.0 / 60.0;
  double pendingTime_ = 0.0;
  double totalTime_ = 0.0;
  uint64_t totalFrames_ = 0;
  bool animating_ = true;
  bool paused_ = false;
  bool displayStats_ = false;
  Color4B clearColor_{0, 0, 0, 255};
  std::function<void()> afterFrame_;
  std::function<void(double)> virtualTimeHook_;
  double virtualTime_ = 0.0;
  int64_t lastWallNanos_ = -1;
};

}  // namespace floe
