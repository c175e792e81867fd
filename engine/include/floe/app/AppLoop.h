#pragma once
// The application loop: runs the registered Application (floe/app/Application.h) on the
// calling thread until it ends.
//
// Window mode: an SDL window fitted to the screen with the design aspect ratio, resizable
// (the Director's frame size follows it), 60 frames a second on the wall clock; the left mouse
// button is the single touch; typed text goes to the focused text field; minimise / restore
// send the application to the background and back; Escape (and Android's back key) is the back
// key (backKey); a reset render device (a lost GL context) is made anew and redrawn; closing
// the window calls the exit handler.
//
// Headless mode: an off-screen software target, the virtual clock, silent audio, and the input
// script of floe/app/HeadlessScript.h. Nothing reads the wall clock, so the same seed and
// script give the same dumps and pictures.
#include <functional>
#include <string>
#include <vector>

#include "floe/app/RunOptions.h"

namespace floe {

class AppLoop {
 public:
  static constexpr int kExitOk = 0;
  static constexpr int kExitFailure = 1;  // no application, no target, launch or command failed
  static constexpr int kExitUsage = 2;    // bad option or script

  // Returns the exit status. Refused (kExitFailure) while a loop already runs.
  static int run(const RunOptions& options);
  static bool isRunning();
  static bool isHeadless();

  // What closing the window (or the system's quit request) does; null restores the default,
  // quit(). The handler stays set across runs.
  static void setExitHandler(std::function<void()> handler);
  // Ends the loop after the current frame (or command of a script).
  static void quit();

  // The back key (Escape in the window, `key back` in a script, floe.Engine.backPressed from a
  // host). While a text field is edited it only ends the edit (its text kept), as a phone's
  // back closes the keyboard first; otherwise the dispatcher delivers EventKeyboard BACK.
  // Main thread only.
  static void backKey();
  // Headless runs on the virtual clock (no --real-time) call `listener` on the loop's thread
  // each time the clock reaches a frame's moment, before that frame, with the seconds since the
  // run began; from before the application launches until the loop ends. A host that times its
  // answers on that clock delivers them from there. Null removes it; it stays set across runs.
  static void setVirtualClockListener(std::function<void(double)> listener);

  // Used by Application::setWindowTitle.
  static void applyWindowTitle(const std::string& title);
};

// The loop with these options.
int runApplication(const RunOptions& options);
// Parses the arguments (no program name) and runs; a bad option logs the reason and the usage
// and returns AppLoop::kExitUsage.
int runApplication(const std::vector<std::string>& args);
// main()'s arguments.
int runApplication(int argc, char** argv);

}  // namespace floe
