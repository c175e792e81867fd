#pragma once
// The SDL2 renderer: textured and coloured triangles through SDL_RenderGeometry, batched while
// texture and blend mode stay the same. Two kinds of target:
//   - a window (hardware renderer, or SDL's software renderer on request);
//   - an off-screen software surface of any size: headless, needs no video driver at all, and
//     draws the same pixels on every machine. Its batches are drawn by the own rasteriser
//     (SoftRaster: row copies, turned quads, source over several pixels at a time) straight into
//     the surface; SDL only stretches regions drawn scaled with linear filtering there.
// Design space maps to the target by the design view the Director hands over (visible origin,
// scale, policy; the frame size is taken to be the target's size), unless an explicit view is
// set.
// The target holds premultiplied colour, so readPixels() gives a premultiplied image.
// Main thread only.
#include <memory>
#include <string>

#include "floe/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace floe {

class Image;

class SdlRenderer : public Renderer {
 public:
  struct WindowOptions {
    bool software = false;  // SDL's software renderer instead of an accelerated one
    bool vsync = true;
    bool resizable = false;
    bool hidden = false;
  };

  // Null (and a log line) when SDL cannot make the target.
  static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
  // Initialises SDL video if needed.
  static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width,
                                                   int height, const WindowOptions& options);
  static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width,
                                                   int height) {
    return createWindow(title, width, height, WindowOptions());
  }

  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  bool isOffscreen() const;
  SDL_Window* getWindow() const;
  SDL_Renderer* getSDLRenderer() const;
  // Target size in pixels (a window's drawable size may exceed its size in screen units).
  int getTargetWidth() const;
  int getTargetHeight() const;

  // Design units to target pixels (origin top-left, y down). Once set, the design view is no
  // longer followed until useDirectorView().
  void setViewTransform(const AffineTransform& designToPixel);
  void useDirectorView();
  // The mapping used by the current (or next) frame.
  AffineTransform getViewTransform() const;
  // The part of the target the Director's frame is drawn into (target pixels, origin top-left);
  // the rest stays black and nothing is drawn there (a window's letterbox or pillarbox bars).
  // An empty rectangle, the default, is the whole target.
  void setViewport(const Rect& pixels);
  Rect getViewport() const;

  void beginFrame(const Color4B& clearColor) override;
  void endFrame() override;
  void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                     const int* indices, size_t indexCount, BlendMode mode) override;
  void releaseTextureHandle(Texture2D* texture, void* handle) override;
  // Draws the collected batch (through SDL, or the own rasteriser on an off-screen target).
  void flush();

  // The target's pixels as an autoreleased RGBA image (premultiplied), or null.
  Image* readPixels();
  // The same, owned by the caller (reference count 1); safe to hand to a worker thread.
  Image* newImage();

 private:
  struct Impl;
  explicit SdlRenderer(std::unique_ptr<Impl> impl);
  void* uploadTexture(Texture2D* texture);
  void appendToBatch(Texture2D* texture, void* handle, BlendMode mode,
                     const SDL_Vertex* vertices, size_t vertexCount, const int* indices,
                     size_t indexCount);
  void drawTurnedRectangle(Texture2D* texture, void* handle, BlendMode mode,
                           const int* pair);
  // `corners`: texels of the region's top-left, top-right and bottom-left corners on screen.
  void* uprightCopy(Texture2D* texture, const int* corners);
  // The kept stretched copy for a pair of triangles SDL would copy scaled with linear
  // filtering, or null (not such a pair, or not kept yet); and the pair drawn from it.
  void* stretchedCopy(Texture2D* texture, const int* pair);
  void drawStretchedCopy(Texture2D* texture, void* copy, BlendMode mode, const int* pair);
  void dropIdleStretches();
  void drawBatchOwn();

  std::unique_ptr<Impl> impl_;
};

}  // namespace floe
