/*
 * Opens and closes an SDL window; no state is kept here, so the caller carries the window and the
 * video flag from one call to the other.
 */
#include "floe/render/SdlWindow.h"

#include <SDL.h>

#include "floe/base/Log.h"

namespace floe {

SDL_Window* openSdlWindow(const char* who, const std::string& title, int width, int height,
                          const WindowOptions& options, bool& ownsVideo) {
  // Stays false on the early failures, so a later close has no video to end.
  ownsVideo = false;
  if (width <= 0 || height <= 0) {
    log("%s: invalid window size %d x %d", who, width, height);
    return nullptr;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      log("%s: cannot start SDL video: %s", who, SDL_GetError());
      return nullptr;
    }
    ownsVideo = true;
  }
  // Sizes are in screen units: at 2x scaling, 800 x 600 may give 1600 x 1200 pixels to draw.
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) log("%s: cannot open a window: %s", who, SDL_GetError());
  return window;
}

void closeSdlWindow(SDL_Window* window, bool ownsVideo) {
  // Null after a failed open, when video may still need ending.
  if (window) SDL_DestroyWindow(window);
  if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace floe
