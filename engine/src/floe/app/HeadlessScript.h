#pragma once
// The input script of a headless run: one command per line; blank lines and lines starting
// with '#' are skipped, and a '#' word ends any line but a `type` line.
//
//   wait SECONDS                 advance the virtual clock (0 … 86400)
//   tap X Y                      touch down at design point X Y, up one frame later
//   drag X1 Y1 X2 Y2 SECONDS     down at the first point, moved every frame along the line,
//                                up at the second point (at least one frame)
//   type TEXT                    the rest of the line (UTF-8) typed into the focused text field
//   key return|backspace|back    back: the platform's back key (AppLoop::backKey)
//   screenshot FILE              PNG of the current frame (relative names: working directory)
//   dump FILE                    JSON scene dump of the running scene
//   background | foreground      the platform sends the application away / brings it back
//   quit                         ends the run (so does the end of the script)
#include <string>
#include <vector>

#include "floe/base/Geometry.h"

namespace floe {

struct ScriptCommand {
  enum class Kind { Wait, Tap, Drag, Type, Key, Screenshot, Dump, Background, Foreground, Quit };
  enum class KeyName { Return, Backspace, Back };

  Kind kind = Kind::Quit;
  int line = 0;         // 1-based line in the script
  double seconds = 0.;  // wait, drag
  Vec2 from;            // tap, drag
  Vec2 to;              // drag
  std::string text;     // type: the text; screenshot, dump: the file
  KeyName key = KeyName::Return;
};

class HeadlessScript {
 public:
  static constexpr double kMaxSeconds = 86400.0;

  // One line. Returns false with `error` set for a bad line; `isCommand` is false for blank
  // lines and comments.
  static bool parseLine(const std::string& line, int lineNumber, ScriptCommand& out,
                        bool& isCommand, std::string& error);
  // A whole script. The error names the line ("line 3: unknown command 'jump'").
  static bool parse(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
};

}  // namespace floe
