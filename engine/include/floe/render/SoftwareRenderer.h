#pragma once
// Drawing with the engine's own rasteriser (SoftRaster: row copies, turned quads, source over
// several pixels at a time) into a 32-bit ARGB target of its own that holds premultiplied
// colour. Two kinds of target:
//   - off-screen, of any size: headless runs, screenshots, render textures; needs no video
//     driver and draws the same pixels on every machine;
//   - a window: the finished frame goes to the screen as one texture upload and one copy
//     (a window without a GPU renderer, or a software run on request).
// Rectangles drawn scaled with linear filtering are stretched once (SDL's linear stretch, kept
// while drawn alike) and then blended; everything else is rasterised here.
// A frame that starts with the same draws as the frames before it (a background, panels, a
// board at rest) gets the picture they leave copied back instead of drawing them again
// (BackdropCache); the pixels are the same.
// Design space maps to the target through the view transform the caller sets.
// readPixels() gives a premultiplied image. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "floe/render/Renderer.h"
#include "floe/render/WindowOptions.h"

struct SDL_Window;

namespace floe {

class Image;

class SoftwareRenderer : public Renderer {
 public:
  // Null (and a log line) for an empty or oversized target.
  static std::unique_ptr<SoftwareRenderer> createOffscreen(int width, int height);
  // Initialises SDL video if needed. Null (and a log line) when no window can be opened.
  static std::unique_ptr<SoftwareRenderer> createWindow(const std::string& title, int width,
                                                        int height, const WindowOptions& options);

  ~SoftwareRenderer() override;
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

  bool isOffscreen() const;
  SDL_Window* getWindow() const;  // null off-screen

  int getTargetWidth() const override;
  int getTargetHeight() const override;
  void setViewTransform(const AffineTransform& designToPixel) override;
  AffineTransform getViewTransform() const override;

  void beginFrame(const Color4B& clearColor) override;
  // Draws what is left; a window shows the frame.
  void endFrame() override;
  void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                     const int* indices, size_t indexCount, BlendMode mode) override;
  void releaseTextureHandle(Texture2D* texture, void* handle) override;
  void flush();

  // Frames so far whose leading draws (the same as an earlier frame's) were not drawn again:
  // the picture they left was kept and copied back.
  uint64_t getRestoredFrames() const;
  // On by default; off, every draw of every frame is made (benchmarks that time all of them).
  void setKeepsBackdrop(bool keeps);

  // The target's pixels as an autoreleased RGBA image (premultiplied), or null.
  Image* readPixels();
  // The same, owned by the caller (reference count 1); safe to hand to a worker thread.
  Image* newImage() override;

 private:
  struct Impl;
  struct Picture;
  SoftwareRenderer();
  bool finishSetUp();
  Picture* uploadTexture(Texture2D* texture);
  void drawTurnedRectangle(Texture2D* texture, Picture* picture, BlendMode mode, const int* pair);
  // `corners`: texels of the region's top-left, top-right and bottom-left corners on screen.
  Picture* uprightCopy(Texture2D* texture, const int* corners);
  // The kept stretched copy for a pair of triangles drawn scaled with linear filtering, or
  // null (not such a pair, or not kept yet); and the pair drawn from it.
  Picture* stretchedCopy(Texture2D* texture, const int* pair);
  void drawStretchedCopy(Texture2D* texture, Picture* copy, BlendMode mode, const int* pair);
  void dropIdleStretches();
  void drawBatch(const struct Batch& batch);
  bool resizeTarget(int width, int height);
  // The viewport in whole pixels, clipped to the target.
  void viewportPixels(int& x0, int& y0, int& x1, int& y1) const;
  // Black outside the viewport: nothing drawn beyond the picture shows on the bars.
  void paintBars();
  void present();

  std::unique_ptr<Impl> impl_;
};

}  // namespace floe
