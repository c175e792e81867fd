#pragma once
// A window drawn through SDL's accelerated renderer: the batches go to SDL_RenderGeometry as
// they are, one draw call per batch. Textures are uploaded once as SDL textures (straight
// alpha, blended by SDL); linear or nearest sampling follows the texture. Only accelerated
// renderers are taken: a window without one is drawn by SoftwareRenderer. Main thread only.
//
// The device (a phone's GL context) can be lost: deviceLost() drops every uploaded texture and
// the SDL renderer, deviceRestored() makes a new one on the same window, and each texture is
// uploaded again from the pixels it keeps on its next draw. Nothing else holds device state.
#include <memory>
#include <string>

#include "floe/render/Renderer.h"
#include "floe/render/WindowOptions.h"

struct SDL_Window;
struct SDL_Renderer;

namespace floe {

struct Batch;

class SdlRenderer : public Renderer {
 public:
  // Initialises SDL video if needed. Null (and a log line) when no window opens or no
  // accelerated renderer exists for it.
  static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width, int height,
                                                   const WindowOptions& options);

  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  SDL_Window* getWindow() const;
  SDL_Renderer* getSDLRenderer() const;
  // The window's drawable size in pixels (may exceed its size in screen units).
  int getTargetWidth() const override;
  int getTargetHeight() const override;
  void setViewTransform(const AffineTransform& designToPixel) override;
  AffineTransform getViewTransform() const override;

  void beginFrame(const Color4B& clearColor) override;
  // Draws what is left and shows the frame.
  void endFrame() override;
  void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                     const int* indices, size_t indexCount, BlendMode mode) override;
  void releaseTextureHandle(Texture2D* texture, void* handle) override;
  void flush();

  // The device is gone (or going): the pending batch and every uploaded texture are dropped
  // (the textures forget this renderer) and the SDL renderer is destroyed. Until
  // deviceRestored() succeeds, frames draw nothing and newImage() is null.
  void deviceLost();
  // A new SDL renderer on the same window, with the same driver and flags. False (and a log
  // line) when none can be made; a later call may succeed.
  bool deviceRestored();
  // Both, as SDL_RENDER_DEVICE_RESET asks.
  bool resetDevice();
  bool hasDevice() const;

  // The back buffer's pixels (before endFrame), owned by the caller, or null.
  Image* newImage() override;

 private:
  struct Impl;
  SdlRenderer();
  bool createDevice();
  void* uploadTexture(Texture2D* texture);
  void drawBatch(const Batch& batch);

  std::unique_ptr<Impl> impl_;
};

}  // namespace floe
