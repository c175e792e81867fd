#include "floe/app/AppLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "floe/app/Application.h"
#include "floe/app/HeadlessScript.h"
#include "floe/app/SceneDump.h"
#include "floe/app/WindowFit.h"
#include "floe/audio/AudioEngine.h"
#include "floe/base/Log.h"
#include "floe/base/Random.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/core/SceneChanges.h"
#include "floe/events/EventDispatcher.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/Image.h"
#include "floe/render/RenderTexture.h"
#include "floe/render/SdlRenderer.h"
#include "floe/render/SoftwareRenderer.h"
#include "floe/render/WorkerQueue.h"
#include "floe/ui/TextInput.h"

namespace floe {
namespace {

constexpr int kMouseTouchId = 0;
// Share of the usable display the first window may take.
constexpr double kScreenShare = 0.9;

struct LoopState {
  bool running = false;
  bool headless = false;
  bool quitRequested = false;
  bool background = false;
  // Headless --real-time: the virtual clock never runs ahead of the wall clock.
  bool realTime = false;
  std::chrono::steady_clock::time_point paceOrigin;
  double pacedSeconds = 0.;
  Renderer* renderer = nullptr;
  SdlRenderer* gpu = nullptr;    // the renderer, when SDL's accelerated one draws the window
  SDL_Window* window = nullptr;  // window runs only
  Application* app = nullptr;
  std::function<void()> exitHandler;
  std::function<void(double)> virtualClockListener;
  // Window only.
  std::string composition;  // what the input method is composing
  bool mouseDown = false;
  Vec2 lastMouse;  // design coordinates of the mouse touch
  float pixelsPerUnitX = 1.f;  // renderer output pixels per window unit (high density)
  float pixelsPerUnitY = 1.f;
  WindowFit fit;  // the picture's aspect: the first window's
  bool fitSet = false;
  Rect picture;  // where the picture stands in the renderer's output, pixels
};

LoopState& state() {
  static LoopState s;
  return s;
}

std::string absolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

bool readScript(const std::string& path, std::string& text, std::string& error) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + path;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// --- Application state changes, as the platform sends them ------------------------------------

void enterBackground() {
  LoopState& s = state();
  if (s.background) return;
  s.background = true;
  s.app->applicationDidEnterBackground();
  Director::getInstance()->stopAnimation();
}

void enterForeground() {
  LoopState& s = state();
  if (!s.background) return;
  s.background = false;
  s.app->applicationWillEnterForeground();
  Director::getInstance()->startAnimation();
}

// --- Headless ---------------------------------------------------------------------------------

bool writeScreenshot(const std::string& path, std::string& error) {
  LoopState& s = state();
  Director* d = Director::getInstance();
  // Drawn now, so the picture shows what the commands before it left.
  Renderer* previous = d->getRenderer();
  d->setRenderer(s.renderer);
  d->drawScene();
  d->setRenderer(previous);
  Image* image = s.renderer->newImage();
  if (!image) {
    error = "cannot read the frame's pixels";
    return false;
  }
  std::vector<uint8_t> png;
  bool encoded = image->encodeToPNG(png, true);
  image->release();
  if (!encoded) {
    error = "cannot encode the frame as PNG";
    return false;
  }
  // Written here, not on the file worker: the file is complete before the next command.
  if (!FileUtils::getInstance()->writeDataToFile(png, absolutePath(path))) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool writeDump(const std::string& path, std::string& error) {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene) log("headless: no running scene to dump; %s holds null", path.c_str());
  std::string json = dumpSceneGraph(scene);
  json += '\n';
  if (!FileUtils::getInstance()->writeStringToFile(json, absolutePath(path))) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Moves the virtual clock on. With --real-time a frame at a time, each waiting for its moment
// on the wall clock, so what takes real time outside the engine (a host's answer after its
// latency) lands in the frames it would land in during play. A run that falls behind (slow
// frames) starts pacing afresh instead of rushing to catch up.
void advanceClock(double seconds) {
  LoopState& s = state();
  Director* d = Director::getInstance();
  if (!s.realTime) {
    d->advance(seconds);
    return;
  }
  using Clock = std::chrono::steady_clock;
  const double frame = d->getAnimationInterval();
  double left = seconds;
  while (left > 0. && !s.quitRequested) {
    const double step = std::min(left, frame);
    left -= step;
    d->advance(step);
    s.pacedSeconds += step;
    const Clock::time_point due =
        s.paceOrigin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.pacedSeconds));
    const Clock::time_point now = Clock::now();
    if (now > due + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frame * 4))) {
      s.paceOrigin = now;
      s.pacedSeconds = 0.;
    } else if (due > now) {
      std::this_thread::sleep_until(due);
    }
  }
}

// Runs one command; false with `error` set when it could not be carried out.
bool runCommand(const ScriptCommand& c, std::string& error) {
  Director* d = Director::getInstance();
  EventDispatcher* events = d->getEventDispatcher();
  const double frame = d->getAnimationInterval();
  switch (c.kind) {
    case ScriptCommand::Kind::Wait:
      advanceClock(c.seconds);
      return true;
    case ScriptCommand::Kind::Tap:
      events->handleTouchBegan(kMouseTouchId, c.from);
      advanceClock(frame);
      events->handleTouchEnded(kMouseTouchId, c.from);
      return true;
    case ScriptCommand::Kind::Drag: {
      const long frames = std::max(1L, std::lround(c.seconds / frame));
      events->handleTouchBegan(kMouseTouchId, c.from);
      for (long i = 1; i <= frames && !state().quitRequested; ++i) {
        advanceClock(frame);
        const float t = float(double(i) / double(frames));
        events->handleTouchMoved(kMouseTouchId, c.from + (c.to - c.from) * t);
      }
      events->handleTouchEnded(kMouseTouchId, c.to);
      return true;
    }
    case ScriptCommand::Kind::Key:
      if (c.key == ScriptCommand::KeyName::Back) {
        AppLoop::backKey();
        return true;
      }
      [[fallthrough]];
    case ScriptCommand::Kind::Type: {
      TextInput* input = TextInput::getInstance();
      if (!input->isActive()) log("headless: line %d: no text field has the focus", c.line);
      if (c.kind == ScriptCommand::Kind::Type) {
        input->insertText(c.text);
      } else if (c.key == ScriptCommand::KeyName::Return) {
        input->returnKey();
      } else {
        input->deleteBackward();
      }
      return true;
    }
    case ScriptCommand::Kind::Screenshot:
      return writeScreenshot(c.text, error);
    case ScriptCommand::Kind::Dump:
      return writeDump(c.text, error);
    case ScriptCommand::Kind::Background:
      enterBackground();
      return true;
    case ScriptCommand::Kind::Foreground:
      enterForeground();
      return true;
    case ScriptCommand::Kind::Quit:
      AppLoop::quit();
      return true;
  }
  return true;
}

int runScript(const std::vector<ScriptCommand>& commands, const std::string& scriptName) {
  for (const ScriptCommand& c : commands) {
    if (state().quitRequested) break;
    std::string error;
    if (!runCommand(c, error)) {
      log("headless: %s line %d: %s", scriptName.c_str(), c.line, error.c_str());
      return AppLoop::kExitFailure;
    }
  }
  return AppLoop::kExitOk;
}

// --- Window -----------------------------------------------------------------------------------

void fitWindow(const RunOptions& o, const Application& app, int& w, int& h) {
  if (o.width > 0 && o.height > 0) {
    w = o.width;
    h = o.height;
    return;
  }
  const double aspect = double(app.getDesignWidth()) / double(app.getDesignHeight());
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
    log("AppLoop: no display bounds (%s); using a 360 x 640 window", SDL_GetError());
    usable = SDL_Rect{0, 0, int(360 / kScreenShare), int(640 / kScreenShare)};
  }
  double hh = usable.h * kScreenShare;
  double ww = hh * aspect;
  if (ww > usable.w * kScreenShare) {
    ww = usable.w * kScreenShare;
    hh = ww / aspect;
  }
  w = std::max(1, int(std::lround(ww)));
  h = std::max(1, int(std::lround(hh)));
}

// The frame is the picture's rectangle in the renderer's output, at the first window's aspect
// (WindowFit); mouse positions come in window units.
void updateFrameSize() {
  LoopState& s = state();
  SDL_Window* window = s.window;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const int pw = s.renderer->getTargetWidth(), ph = s.renderer->getTargetHeight();
  if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return;
  s.pixelsPerUnitX = float(pw) / float(ww);
  s.pixelsPerUnitY = float(ph) / float(wh);
  if (!s.fitSet) {
    s.fit.setAspect(float(pw) / float(ph));
    s.fitSet = true;
  }
  s.picture = s.fit.pictureRect(float(pw), float(ph));
  s.renderer->setViewport(s.picture);
  Director::getInstance()->setFrameSize(s.picture.size.width, s.picture.size.height);
}

// A window point (window units) as a pixel of the Director's frame.
Vec2 windowToFrame(float x, float y) {
  const LoopState& s = state();
  return WindowFit::toFrame(s.picture, Vec2(x * s.pixelsPerUnitX, y * s.pixelsPerUnitY));
}

bool isOnPicture(int x, int y) {
  const LoopState& s = state();
  return WindowFit::isOnPicture(s.picture,
                                Vec2(float(x) * s.pixelsPerUnitX, float(y) * s.pixelsPerUnitY));
}

// The focused text field's box, for the input method's window.
void startTextInput(const Rect& designRect) {
  const LoopState& s = state();
  const Director* d = Director::getInstance();
  const Vec2 corner = s.picture.origin;
  const Vec2 a = d->convertToUI(designRect.origin) + corner;
  const Vec2 b =
      d->convertToUI(designRect.origin + Vec2(designRect.size.width, designRect.size.height)) +
      corner;
  SDL_Rect r;
  r.x = int(std::lround(std::min(a.x, b.x) / s.pixelsPerUnitX));
  r.y = int(std::lround(std::min(a.y, b.y) / s.pixelsPerUnitY));
  r.w = int(std::lround(std::fabs(b.x - a.x) / s.pixelsPerUnitX));
  r.h = int(std::lround(std::fabs(b.y - a.y) / s.pixelsPerUnitY));
  SDL_SetTextInputRect(&r);
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void stopTextInput() {
  state().composition.clear();
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

void handleKey(const SDL_KeyboardEvent& k) {
  TextInput* input = TextInput::getInstance();
  // While an input method composes, editing keys are its own.
  if (!state().composition.empty()) return;
  if (k.keysym.sym == SDLK_ESCAPE || k.keysym.sym == SDLK_AC_BACK) {
    if (!k.repeat) AppLoop::backKey();
    return;
  }
  if (!input->isActive()) return;
  switch (k.keysym.sym) {
    case SDLK_BACKSPACE:
      input->deleteBackward();
      break;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      if (!k.repeat) input->returnKey();
      break;
    default:
      break;
  }
}

Vec2 mouseToDesign(int x, int y) {
  return Director::getInstance()->convertToGL(windowToFrame(float(x), float(y)));
}

void cancelMouseTouch(const Vec2& at) {
  LoopState& s = state();
  if (!s.mouseDown) return;
  s.mouseDown = false;
  Director::getInstance()->getEventDispatcher()->handleTouchCancelled(kMouseTouchId, at);
}

void requestExit() {
  LoopState& s = state();
  if (s.exitHandler) {
    // A copy: the handler may replace itself.
    std::function<void()> handler = s.exitHandler;
    handler();
  } else {
    AppLoop::quit();
  }
}

bool isMinimised() {
  SDL_Window* w = state().window;
  return (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) != 0;
}

void handleEvent(const SDL_Event& e) {
  LoopState& s = state();
  EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  Vec2& lastMouse = s.lastMouse;
  switch (e.type) {
    case SDL_QUIT:
      requestExit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      cancelMouseTouch(lastMouse);
      enterBackground();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_WINDOWEVENT:
      // Shown, uncovered, resized: the window needs its picture again.
      SceneChanges::mark();
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateFrameSize();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          cancelMouseTouch(lastMouse);
          enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Window managers differ in which of these ends a minimised state.
          if (s.background && !isMinimised()) enterForeground();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          cancelMouseTouch(lastMouse);
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The GL context was lost (a phone's pause): a new device, every texture uploaded again
      // from its pixels as it is drawn, and the whole picture drawn anew.
      log("AppLoop: the render device was reset");
      if (s.gpu) s.gpu->resetDevice();
      SceneChanges::mark();
      break;
    case SDL_RENDER_TARGETS_RESET:
      // No SDL render targets are used (render textures draw in memory); only the window's
      // picture is gone.
      SceneChanges::mark();
      break;
    case SDL_TEXTINPUT:
      s.composition.clear();
      TextInput::getInstance()->insertText(e.text.text);
      break;
    case SDL_TEXTEDITING:
      s.composition = e.edit.text;
      TextInput::getInstance()->setComposition(s.composition);
      break;
    case SDL_KEYDOWN:
      handleKey(e.key);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A press on a bar beside the picture touches nothing.
      if (e.button.button == SDL_BUTTON_LEFT && !s.mouseDown && !s.background &&
          isOnPicture(e.button.x, e.button.y)) {
        s.mouseDown = true;
        lastMouse = mouseToDesign(e.button.x, e.button.y);
        events->handleTouchBegan(kMouseTouchId, lastMouse);
      }
      break;
    case SDL_MOUSEMOTION:
      if (s.mouseDown) {
        lastMouse = mouseToDesign(e.motion.x, e.motion.y);
        events->handleTouchMoved(kMouseTouchId, lastMouse);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && s.mouseDown) {
        s.mouseDown = false;
        lastMouse = mouseToDesign(e.button.x, e.button.y);
        events->handleTouchEnded(kMouseTouchId, lastMouse);
      }
      break;
    default:
      break;
  }
}

void runWindowLoop() {
  LoopState& s = state();
  Director* d = Director::getInstance();
  using Clock = std::chrono::steady_clock;
  Clock::time_point next = Clock::now();
  while (!s.quitRequested) {
    SDL_Event e;
    if (s.background) {
      // Nothing is drawn while away; wake for events only.
      if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e);
    }
    while (!s.quitRequested && SDL_PollEvent(&e)) handleEvent(e);
    if (s.quitRequested) break;
    d->stepWallClock();
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(d->getAnimationInterval()));
    next += interval;
    const Clock::time_point now = Clock::now();
    if (now > next + interval * 4) {
      next = now;  // far behind (stall, background): start pacing afresh
    } else if (next > now) {
      std::this_thread::sleep_until(next);
    }
  }
}

// --- Set-up and tear-down ---------------------------------------------------------------------

bool applyFolders(const RunOptions& o) {
  FileUtils* files = FileUtils::getInstance();
  if (!o.assetsDir.empty()) {
    const std::string root = absolutePath(o.assetsDir);
    if (!files->isDirectoryExist(root)) {
      log("AppLoop: the asset folder %s does not exist", root.c_str());
      return false;
    }
    files->setAssetRoot(root);
  }
  if (!o.dataDir.empty()) {
    const std::string data = absolutePath(o.dataDir);
    if (!files->createDirectories(data)) {
      log("AppLoop: cannot create the data folder %s", data.c_str());
      return false;
    }
    files->setWritablePath(data);
  }
  return true;
}

}  // namespace

int AppLoop::run(const RunOptions& options) {
  LoopState& s = state();
  if (s.running) {
    log("AppLoop: a loop already runs");
    return kExitFailure;
  }
  Application* app = Application::getInstance();
  if (!app) {
    log("AppLoop: no Application is registered");
    return kExitFailure;
  }

  // A bad script fails before anything starts.
  std::vector<ScriptCommand> commands;
  const bool headless = options.headless || !options.scriptPath.empty();
  if (!options.scriptPath.empty()) {
    std::string text, error;
    if (!readScript(options.scriptPath, text, error) ||
        !HeadlessScript::parse(text, commands, error)) {
      log("headless: %s: %s", options.scriptPath.c_str(), error.c_str());
      return kExitUsage;
    }
  }
  if (!applyFolders(options)) return kExitUsage;

  app->options_ = options;
  app->options_.headless = headless;
  if (!options.title.empty()) app->title_ = options.title;
  if (headless || options.hasSeed) randomSeed(options.seed);
  AudioEngine::setBackendKind(headless ? AudioBackendKind::Silent : AudioBackendKind::Automatic);
  // Decoding and file writing finish in a known frame, so a seed and a script replay exactly.
  WorkerQueue::setRunInline(headless);
  app->initGLContextAttrs();

  bool ownsVideo = false;
  std::unique_ptr<Renderer> renderer;
  SDL_Window* window = nullptr;
  Director* d = Director::getInstance();
  if (headless) {
    const int w = options.width > 0 ? options.width : app->getDesignWidth();
    const int h = options.height > 0 ? options.height : app->getDesignHeight();
    renderer = SoftwareRenderer::createOffscreen(w, h);
    if (renderer) d->setFrameSize(float(w), float(h));
  } else {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
      if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("AppLoop: cannot start SDL video: %s", SDL_GetError());
        return kExitFailure;
      }
      ownsVideo = true;
    }
    // Software all the way: SDL would otherwise show a software window through a GL texture.
    if (options.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Only an OpenGL-backed renderer reads these; the others ignore them.
    const GLContextAttrs& gl = Application::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, gl.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, gl.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, gl.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, gl.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, gl.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, gl.stencilBits);
    int w = 0, h = 0;
    fitWindow(options, *app, w, h);
    WindowOptions wo;
    wo.softwarePresent = options.softwareRenderer;
    wo.vsync = options.vsync;
    wo.resizable = true;
    // A GPU renderer when there is one; otherwise (or on request) the own rasteriser, whose
    // frame goes to the window as one texture.
    std::unique_ptr<SdlRenderer> gpu;
    if (!options.softwareRenderer) gpu = SdlRenderer::createWindow(app->getWindowTitle(), w, h, wo);
    if (gpu) {
      window = gpu->getWindow();
      s.gpu = gpu.get();
      renderer = std::move(gpu);
    } else {
      std::unique_ptr<SoftwareRenderer> own =
          SoftwareRenderer::createWindow(app->getWindowTitle(), w, h, wo);
      if (own) window = own->getWindow();
      renderer = std::move(own);
    }
  }
  if (!renderer) {
    log("AppLoop: no drawing target");
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return kExitFailure;
  }

  s.headless = headless;
  s.realTime = headless && options.realTime;
  s.paceOrigin = std::chrono::steady_clock::now();
  s.pacedSeconds = 0.;
  s.quitRequested = false;
  s.background = false;
  s.mouseDown = false;
  s.composition.clear();
  s.fitSet = false;
  s.picture = Rect::ZERO;
  s.renderer = renderer.get();
  s.window = window;
  s.app = app;
  if (!headless) {
    updateFrameSize();
    // Desktop SDL starts with text input on; only a focused text field wants it.
    SDL_StopTextInput();
    TextInput* input = TextInput::getInstance();
    input->setPlatformHandler(startTextInput, stopTextInput);
    if (TextInputClient* focused = input->getFocusedClient())
      startTextInput(focused->getInputRect());
  }
  // Headless frames are drawn only when asked: a software frame costs milliseconds, and a
  // screenshot draws its own.
  d->setRenderer(headless && !options.drawEveryFrame ? nullptr : renderer.get());
  d->setDrawUnchangedFrames(headless && options.drawEveryFrame);
  d->startAnimation();
  if (headless && !s.realTime && s.virtualClockListener) {
    const double origin = d->getVirtualTime();
    d->setVirtualTimeHook([origin](double t) {
      // Copied: the listener may replace itself.
      std::function<void(double)> listener = state().virtualClockListener;
      if (listener) listener(t - origin);
    });
  }
  s.running = true;

  int status = kExitOk;
  if (!app->applicationDidFinishLaunching()) {
    log("AppLoop: the application did not finish launching");
    status = kExitFailure;
  } else if (headless) {
    status = runScript(commands, options.scriptPath);
  } else {
    runWindowLoop();
  }

  // The scene ends while its target still exists; pending file writes finish.
  cancelMouseTouch(s.lastMouse);
  TextInput::getInstance()->detachAll();
  TextInput::getInstance()->setPlatformHandler(nullptr, nullptr);
  if (!headless) stopTextInput();
  d->setVirtualTimeHook(nullptr);
  d->reset();
  d->setRenderer(nullptr);
  d->setDrawUnchangedFrames(false);
  RenderTexture::waitForPendingWrites();
  AudioEngine::end();
  renderer.reset();
  if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  s.running = false;
  s.renderer = nullptr;
  s.gpu = nullptr;
  s.window = nullptr;
  s.app = nullptr;
  s.background = false;
  return status;
}

bool AppLoop::isRunning() { return state().running; }
bool AppLoop::isHeadless() { return state().running && state().headless; }

void AppLoop::setExitHandler(std::function<void()> handler) {
  state().exitHandler = std::move(handler);
}

void AppLoop::setVirtualClockListener(std::function<void(double)> listener) {
  state().virtualClockListener = std::move(listener);
}

void AppLoop::quit() { state().quitRequested = true; }

void AppLoop::backKey() {
  TextInput* input = TextInput::getInstance();
  if (input->isActive()) {
    input->detachAll();
    return;
  }
  Director::getInstance()->getEventDispatcher()->handleKeyReleased(EventKeyboard::KeyCode::BACK);
}

void AppLoop::applyWindowTitle(const std::string& title) {
  LoopState& s = state();
  if (s.running && s.window) SDL_SetWindowTitle(s.window, title.c_str());
}

int runApplication(const RunOptions& options) { return AppLoop::run(options); }

int runApplication(const std::vector<std::string>& args) {
  RunOptions options;
  std::string error;
  if (!parseRunOptions(args, options, error)) {
    log("%s", error.c_str());
    log("%s", runOptionsUsage());
    return AppLoop::kExitUsage;
  }
  return AppLoop::run(options);
}

int runApplication(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return runApplication(args);
}

}  // namespace floe
