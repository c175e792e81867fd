// The window loop drawn by SDL's OpenGL ES 2 renderer: a reset render device (a phone's lost GL
// context) is made anew and the picture drawn again with its textures uploaded again; Android's
// back key is the back key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "floe/app/AppLoop.h"
#include "floe/app/Application.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerKeyboard.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SdlRenderer.h"
#include "support/RenderHelpers.h"

using namespace floe;

namespace {

// Runs the real application loop with a one-sprite scene and steers it from inside. The app's
// launch callback installs an after-frame hook, and that hook counts frames and queues SDL events
// at chosen ones: a device reset, a back key press and release, then quit. What the hook samples
// goes into locals of the test, which are checked once runApplication returns. The scene has a
// single texture, so the upload count after the reset can be checked exactly.
class SpriteApp : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
    Scene* scene = Scene::create();
    const Color4B quarters[4] = {Color4B(230, 40, 40, 255), Color4B(40, 200, 60, 255),
                                 Color4B(40, 70, 230, 255), Color4B(240, 220, 30, 255)};
    auto* s = Sprite::createWithTexture(floe_test::quarterTexture(32, 32, quarters));
    s->setPosition(Vec2(320, 568));
    scene->addChild(s);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
      if (key == EventKeyboard::KeyCode::BACK) ++backs;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    d->runWithScene(scene);
    launched = true;
    // Called last, when the scene is already running, so the hook installed here counts frames of
    // this scene.
    if (onLaunch) onLaunch();
    return true;
  }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}

  bool launched = false;
  int backs = 0;
  std::function<void()> onLaunch;
};

void push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

TEST(WindowLoopDeviceTest, AResetDeviceIsMadeAnewAndTheBackKeyArrives) {
  // The hint is read when a renderer is created, so it must be set before runApplication opens the
  // window.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  Director::getInstance()->reset();
  SpriteApp app;
  int frame = 0;
  bool gles2 = false, deviceBack = false;
  size_t uploadsAfterReset = 0, drawCallsAfterReset = 0;
  app.onLaunch = [&] {
    Director::getInstance()->setAfterFrameHook([&] {
      auto* gpu = dynamic_cast<SdlRenderer*>(Director::getInstance()->getRenderer());
      // Quitting before ++frame leaves frame at 0, which ASSERT_GE(frame, 1) then reports instead
      // of the loop running on.
      if (!gpu) {
        AppLoop::quit();
        return;
      }
      switch (++frame) {
        case 1: {
          SDL_RendererInfo info{};
          gles2 = SDL_GetRendererInfo(gpu->getSDLRenderer(), &info) == 0 &&
                  std::string(info.name) == "opengles2";
          break;
        }
        case 3:
          // An idle frame drew nothing; what the next frame counts is the redraw alone.
          gpu->resetStats();
          // The event is only queued here; the loop meets it when it next reads events, after this
          // hook has returned.
          push(SDL_RENDER_DEVICE_RESET);
          break;
        case 8: {
          // Some frames on: one wall-clock step may run several frames before events are read.
          deviceBack = gpu->hasDevice();
          uploadsAfterReset = gpu->getStats().textureUploads;
          drawCallsAfterReset = gpu->getStats().drawCalls;
          SDL_Event back{};
          back.type = SDL_KEYDOWN;
          back.key.state = SDL_PRESSED;
          back.key.keysym.sym = SDLK_AC_BACK;
          // SDL copies the event into its queue, so the same struct can be changed and pushed
          // again for the release.
          SDL_PushEvent(&back);
          back.type = SDL_KEYUP;
          back.key.state = SDL_RELEASED;
          SDL_PushEvent(&back);
          break;
        }
        case 10:
          // Queued behind the two key events, so the release is taken from the queue before the
          // quit.
          push(SDL_QUIT);
          break;
        default:
          break;
      }
    });
  };
  const int status = runApplication(std::vector<std::string>{"--size", "320x568", "--no-vsync"});
  // Without a window nothing was sampled, so this skip must come before the checks.
  if (!app.launched) GTEST_SKIP() << "no window with this video driver";
  ASSERT_GE(frame, 1);
  ASSERT_TRUE(gles2) << "the window is not drawn by OpenGL ES 2";
  EXPECT_EQ(status, AppLoop::kExitOk);
  EXPECT_TRUE(deviceBack);
  EXPECT_GE(drawCallsAfterReset, 1u) << "the picture is drawn again after the reset";
  // The counters were cleared at frame 3, so the sprite's first upload is not included.
  EXPECT_EQ(uploadsAfterReset, 1u) << "the sprite's texture is uploaded to the new device";
  EXPECT_EQ(app.backs, 1);
}

}  // namespace
