#pragma once
// The window of a renderer back end: SDL video started when nobody has yet, then the window;
// closed again in the opposite order. Main thread only.
#include <string>

#include "floe/render/WindowOptions.h"

struct SDL_Window;

namespace floe {

// Null, with a log line naming `who`, when the size is empty, SDL video cannot start or the
// window cannot open. `ownsVideo` tells whether this call started SDL video (and so whether
// closeSdlWindow ends it); it is set before the window is tried, so a caller that fails later
// still ends what it started.
SDL_Window* openSdlWindow(const char* who, const std::string& title, int width, int height,
                          const WindowOptions& options, bool& ownsVideo);
void closeSdlWindow(SDL_Window* window, bool ownsVideo);

}  // namespace floe
