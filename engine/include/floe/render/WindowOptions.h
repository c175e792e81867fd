#pragma once
// How a window target is opened.

namespace floe {

struct WindowOptions {
  bool vsync = true;
  bool resizable = false;
  bool hidden = false;
  // Present through SDL's software renderer (no GPU driver loaded at all).
  bool softwarePresent = false;
};

}  // namespace floe
