#pragma once
// How one run of the application loop is set up: in a window or headless, and what the
// command line (or the Java host) asked for.
//
//   --headless          no window: an off-screen target and the virtual clock
//   --script FILE       headless input script (implies --headless); "-" reads standard input
//   --seed N            seed of floe's random generator (0 … 4294967295)
//   --language xx       language code for the game to read (letters, digits, '-', '_')
//   --data DIR          writable folder (FileUtils::setWritablePath)
//   --assets DIR        asset root (FileUtils::setAssetRoot)
//   --size WxH          headless target size (default: the application's design size), or
//                       the window's first size
//   --draw-frames       headless: draw every frame, not only for screenshots
//   --real-time         headless: the virtual clock runs no faster than the wall clock (for
//                       answers that take real time, such as a host's simulated latency)
//   --title TEXT        window title (the application may set its own later)
//   --software          window: SDL's software renderer
//   --no-vsync          window: do not wait for the display's refresh
#include <cstdint>
#include <string>
#include <vector>

namespace floe {

struct RunOptions {
  bool headless = false;
  std::string scriptPath;
  // Headless runs always seed (with 0 unless told), so two runs draw the same numbers; a window
  // run without --seed keeps the generator's time-mixed default.
  bool hasSeed = false;
  uint32_t seed = 0;
  std::string language;
  std::string dataDir;
  std::string assetsDir;
  // 0 × 0: headless at the application's design size; a window of its shape fits the screen.
  int width = 0;
  int height = 0;
  std::string title;  // "" keeps the application's
  // Headless frames are otherwise drawn only for screenshots.
  bool drawEveryFrame = false;
  // Headless script time is paced to the wall clock.
  bool realTime = false;
  bool softwareRenderer = false;
  bool vsync = true;
};

// False with a message in `error` for an unknown option, a missing or malformed value.
// `args` holds the arguments only (no program name).
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error);
// The usage text of the options above.
const char* runOptionsUsage();

}  // namespace floe
