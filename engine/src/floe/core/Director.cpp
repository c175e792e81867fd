#include "floe/core/Director.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "floe/actions/ActionManager.h"
#include "floe/base/AutoreleasePool.h"
#include "floe/base/Log.h"
#include "floe/core/Scene.h"
#include "floe/core/SceneChanges.h"
#include "floe/core/Scheduler.h"
#include "floe/events/EventDispatcher.h"
#include "floe/render/Renderer.h"

namespace floe {
namespace {
// Rounding tolerance of "this much time contains N frames".
constexpr double kFrameEpsilon = 1e-9;
// The action manager steps before every other per-frame update.
constexpr int kActionManagerPriority = INT_MIN;
}  // namespace

Director* Director::getInstance() {
  // Never destroyed: nodes released during static destruction still reach it.
  static Director* instance = new Director();
  return instance;
}

Director::Director() {
  scheduler_ = new Scheduler();
  actionManager_ = new ActionManager();
  eventDispatcher_ = new EventDispatcher();
  Ref::excludeFromLeakReport(3);
  scheduler_->scheduleUpdate(actionManager_, kActionManagerPriority, false,
                             [am = actionManager_](float dt) { am->update(dt); });
  updateResolution();
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (runningScene_ || nextScene_ || transition_.active) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  runningScene_ = scene;
  enterScene(scene);
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  if (!runningScene_ && !transition_.active && !nextScene_) {
    runWithScene(scene);
    return;
  }
  if (transition_.active && !transition_.switched) {
    // The fade has not switched yet: the scene takes its target's place, so the switch cannot bring
    // back the scene this replace was meant to remove.
    scene->retain();
    if (transition_.incoming) transition_.incoming->release();
    transition_.incoming = scene;
    return;
  }
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
}

void Director::replaceSceneWithFade(Scene* scene, float duration, const Color3B& color) {
  if (!scene) return;
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  if (transition_.active) {
    // A second transition replaces the target of the running one.
    scene->retain();
    if (transition_.incoming) transition_.incoming->release();
    transition_.incoming = scene;
    return;
  }
  scene->retain();
  transition_ = Transition{};
  transition_.active = true;
  transition_.incoming = scene;
  transition_.duration = std::max(0.f, duration);
  transition_.color = color;
  runningScene_->onExitTransitionDidStart();
}

uint8_t Director::getTransitionCoverOpacity() const {
  if (!transition_.active || transition_.duration <= 0.f) return 0;
  double half = transition_.duration / 2.0;
  double f = transition_.switched ? 1.0 - (transition_.elapsed - half) / half
                                  : transition_.elapsed / half;
  f = std::clamp(f, 0.0, 1.0);
  return static_cast<uint8_t>(f * 255.0 + 0.5);
}

void Director::enterScene(Scene* scene) {
  SceneChanges::mark();
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* scene) {
  SceneChanges::mark();
  scene->onExitTransitionDidStart();
  scene->onExit();
  scene->cleanup();
  scene->release();
}

void Director::applyPendingScene() {
  if (!nextScene_) return;
  Scene* next = nextScene_;
  nextScene_ = nullptr;
  if (transition_.active && transition_.switched) {
    // The fade's scene is leaving before its fade ended: the fade ends here, without an enterDone
    // for a scene that has left.
    Scene* incoming = transition_.incoming;
    transition_ = Transition{};
    if (incoming) incoming->release();
  }
  Scene* old = runningScene_;
  runningScene_ = next;
  // The old scene leaves before the new one enters.
  if (old) exitScene(old);
  enterScene(next);
}

void Director::updateTransition(float dt) {
  if (!transition_.active) return;
  SceneChanges::mark();
  transition_.elapsed += dt;
  double half = transition_.duration / 2.0;
  if (!transition_.switched && transition_.elapsed + kFrameEpsilon >= half) {
    transition_.switched = true;
    Scene* old = runningScene_;
    Scene* incoming = transition_.incoming;
    runningScene_ = incoming;
    incoming->retain();  // the running scene's reference; the transition keeps its own
    if (old) {
      old->onExit();
      old->cleanup();
      old->release();
    }
    incoming->onEnter();
  }
  if (transition_.switched && transition_.elapsed + kFrameEpsilon >= transition_.duration) {
    Scene* incoming = transition_.incoming;
    transition_ = Transition{};
    incoming->onEnterTransitionDidFinish();
    incoming->release();
  }
}

// --- Resolution ----------------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
  if (width <= 0.f || height <= 0.f) return;
  frameSize_ = Size(width, height);
  updateResolution();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0.f || height <= 0.f) return;
  designSize_ = Size(width, height);
  policy_ = policy;
  updateResolution();
}

void Director::updateResolution() {
  SceneChanges::mark();
  const float sx = frameSize_.width / designSize_.width;
  const float sy = frameSize_.height / designSize_.height;
  winSize_ = designSize_;
  visibleOrigin_ = Vec2::ZERO;
  switch (policy_) {
    case ResolutionPolicy::EXACT_FIT:
      scaleX_ = sx;
      scaleY_ = sy;
      visibleSize_ = designSize_;
      break;
    case ResolutionPolicy::SHOW_ALL:
      scaleX_ = scaleY_ = std::min(sx, sy);
      // The design area sits centred; the bars outside it are not part of the visible area.
      visibleSize_ = designSize_;
      break;
    case ResolutionPolicy::FIXED_HEIGHT:
      fitFixedHeight(sy);
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      fitFixedWidth(sx);
      break;
    case ResolutionPolicy::FIT_DESIGN:
      if (sx < sy) {
        fitWidthCentred(sx);
      } else {
        fitFixedHeight(sy);
      }
      break;
  }
}

void Director::fitFixedHeight(float scale) {
  scaleX_ = scaleY_ = scale;
  winSize_ = Size(frameSize_.width / scale, designSize_.height);
  visibleSize_ = winSize_;
}

void Director::fitFixedWidth(float scale) {
  scaleX_ = scaleY_ = scale;
  winSize_ = Size(designSize_.width, frameSize_.height / scale);
  visibleSize_ = winSize_;
}

void Director::fitWidthCentred(float scale) {
  scaleX_ = scaleY_ = scale;
  winSize_ = designSize_;
  visibleSize_ = Size(designSize_.width, frameSize_.height / scale);
  visibleOrigin_ = Vec2(0.f, -(visibleSize_.height - designSize_.height) / 2.f);
}

// The win area is centred in the frame; the visible origin only says where the frame's
// corner lies in design units, so it takes no part in the mapping.
Vec2 Director::convertToGL(const Vec2& p) const {
  float offX = (frameSize_.width - winSize_.width * scaleX_) / 2.f;
  float offY = (frameSize_.height - winSize_.height * scaleY_) / 2.f;
  float x = (p.x - offX) / scaleX_;
  float y = (frameSize_.height - p.y - offY) / scaleY_;
  return Vec2(x, y);
}

Vec2 Director::convertToUI(const Vec2& gl) const {
  float offX = (frameSize_.width - winSize_.width * scaleX_) / 2.f;
  float offY = (frameSize_.height - winSize_.height * scaleY_) / 2.f;
  return Vec2(gl.x * scaleX_ + offX, frameSize_.height - (gl.y * scaleY_ + offY));
}

// --- Frames ----------------------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
  if (seconds > 0.0) interval_ = seconds;
}

void Director::advance(double seconds) {
  if (seconds < 0.0) return;
  pendingTime_ += seconds;
  while (pendingTime_ + kFrameEpsilon >= interval_) {
    pendingTime_ -= interval_;
    virtualTime_ += interval_;
    if (virtualTimeHook_) virtualTimeHook_(virtualTime_);
    if (animating_) stepFrame();
  }
  if (pendingTime_ < 0.0) pendingTime_ = 0.0;
}

int Director::stepWallClock() {
  using namespace std::chrono;
  int64_t now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  if (lastWallNanos_ < 0) {
    lastWallNanos_ = now;
    return 0;
  }
  double elapsed = static_cast<double>(now - lastWallNanos_) * 1e-9;
  lastWallNanos_ = now;
  // A stall (debugger, slow machine) runs at most four frames of catch-up.
  elapsed = std::min(elapsed, interval_ * 4.0);
  uint64_t before = totalFrames_;
  advance(elapsed);
  return static_cast<int>(totalFrames_ - before);
}

void Director::stepFrame() {
  inFrame_ = true;
  float dt = static_cast<float>(interval_);
  if (!paused_) {
    scheduler_->update(dt);
  } else {
    scheduler_->runFunctionsQueuedForMainThread();
  }
  applyPendingScene();
  updateTransition(dt);
  // Nothing changed since the last frame drawn: the target still shows this frame.
  if (renderer_ && (drawUnchangedFrames_ || SceneChanges::pending())) {
    drawScene();
    SceneChanges::clear();
    ++drawnFrames_;
  }
  ++totalFrames_;
  totalTime_ += interval_;
  inFrame_ = false;
  if (afterFrame_) afterFrame_();
  AutoreleasePool::instance().drain();
}

AffineTransform Director::getDesignToTarget(const Rect& viewport) const {
  const Size& frame = frameSize_;
  const float sx = scaleX_, sy = scaleY_;
  // The win area sits centred in the frame (letterbox bars with SHOW_ALL, the design with
  // FIT_DESIGN on a tall frame).
  const float offX = (frame.width - winSize_.width * sx) / 2.f;
  const float offY = (frame.height - winSize_.height * sy) / 2.f;
  const float bottom = viewport.origin.y + viewport.size.height;
  // A viewport larger than the frame (high-density window) scales the whole picture.
  const float kx = frame.width > 0.f ? viewport.size.width / frame.width : 1.f;
  const float ky = frame.height > 0.f ? viewport.size.height / frame.height : 1.f;
  AffineTransform t;
  t.a = sx * kx;
  t.b = 0.f;
  t.c = 0.f;
  t.d = -sy * ky;
  t.tx = viewport.origin.x + offX * kx;
  t.ty = bottom - offY * ky;
  return t;
}

void Director::setRenderer(Renderer* renderer) {
  if (renderer != renderer_) SceneChanges::mark();
  renderer_ = renderer;
}

void Director::setClearColor(const Color4B& c) {
  if (!(c == clearColor_)) SceneChanges::mark();
  clearColor_ = c;
}

void Director::drawScene() {
  if (!renderer_) return;
  renderer_->resetStats();
  renderer_->setViewTransform(getDesignToTarget(renderer_->getViewport()));
  renderer_->beginFrame(clearColor_);
  if (runningScene_) runningScene_->visit(renderer_, AffineTransform::identity());
  uint8_t cover = getTransitionCoverOpacity();
  if (cover > 0) {
    renderer_->drawSolidRect(AffineTransform::identity(),
                             Rect(visibleOrigin_.x, visibleOrigin_.y, visibleSize_.width,
                                  visibleSize_.height),
                             Color4B(transition_.color, cover));
  }
  renderer_->endFrame();
}

void Director::reset() {
  drawUnchangedFrames_ = false;
  SceneChanges::mark();
  if (transition_.active) {
    if (transition_.incoming) transition_.incoming->release();
    transition_ = Transition{};
  }
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  if (runningScene_) {
    Scene* old = runningScene_;
    runningScene_ = nullptr;
    exitScene(old);
  }
  actionManager_->removeAllActions();
  scheduler_->unscheduleAll();
  scheduler_->runFunctionsQueuedForMainThread();
  scheduler_->scheduleUpdate(actionManager_, kActionManagerPriority, false,
                             [am = actionManager_](float dt) { am->update(dt); });
  eventDispatcher_->removeAllEventListeners();
  AutoreleasePool::instance().drain();
  pendingTime_ = 0.0;
  animating_ = true;
  paused_ = false;
  afterFrame_ = nullptr;
  virtualTimeHook_ = nullptr;
  lastWallNanos_ = -1;
}

}  // namespace floe
