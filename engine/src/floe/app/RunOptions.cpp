/*
 * Turns a list of argument strings into a RunOptions, reading from left to right and stopping at
 * the first bad entry. The parser fills a local copy and hands it over at the very end, so a
 * failed call leaves the caller's options as they were and sets the error text. The small helpers
 * check form and range and report plain success or failure; the wording of messages stays with the
 * option loop.
 */
#include "floe/app/RunOptions.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace floe {
namespace {

// The number is spelled out again in the --size error message, so both have to change together.
constexpr int kMaxTargetSide = 16384;
constexpr size_t kMaxLanguageLength = 35;

// strtoull itself would skip leading blanks and accept a sign, turning "-1" into a huge value, so
// the first character must be a digit. errno catches numbers too big for 64 bits, the end pointer
// catches trailing text, and the last test catches what exceeds 32 bits: 4294967295 passes,
// 4294967296 does not.
bool parseUnsigned32(const std::string& text, uint32_t& out) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool parseSide(const std::string& text, int& out) {
  uint32_t v = 0;
  if (!parseUnsigned32(text, v) || v == 0 || v > uint32_t(kMaxTargetSide)) return false;
  out = static_cast<int>(v);
  return true;
}

// "640x1136" splits at index 3 into 640 and 1136. "640x" fails on its empty second half and
// "1x2x3" on the leftover "x3". w may already be written when h fails.
bool parseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return parseSide(text.substr(0, x), w) && parseSide(text.substr(x + 1), h);
}

bool validLanguage(const std::string& text) {
  if (text.empty() || text.size() > kMaxLanguageLength) return false;
  for (char c : text) {
    // The cast matters: isalnum is undefined for negative char values, which UTF-8 bytes can be.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  }
  return true;
}

}  // namespace

// args must not contain the program name, because element 0 is parsed as an option like the rest.
// A repeated option overrides the earlier one.
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
  RunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i past it, so "--title --headless"
    // sets the title to "--headless".
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--draw-frames") {
      o.drawEveryFrame = true;
    } else if (a == "--real-time") {
      o.realTime = true;
    } else if (a == "--software") {
      o.softwareRenderer = true;
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--script") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--script needs a file name";
        return false;
      }
      o.scriptPath = v;
      o.headless = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!parseUnsigned32(v, o.seed)) {
        error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'";
        return false;
      }
      // Lets a given seed of 0 be told apart from no seed at all.
      o.hasSeed = true;
    } else if (a == "--language") {
      if (!value(v)) return false;
      if (!validLanguage(v)) {
        error = "--language wants a code such as 'en' or 'zh-Hans', not '" + v + "'";
        return false;
      }
      o.language = v;
    } else if (a == "--data") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--data needs a folder";
        return false;
      }
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--assets needs a folder";
        return false;
      }
      o.assetsDir = v;
    } else if (a == "--title") {
      // Unlike the file and folder options, an empty title is accepted.
      if (!value(o.title)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, o.width, o.height)) {
        error = "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + v + "'";
        return false;
      }
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  out = o;
  return true;
}

const char* runOptionsUsage() {
  return "options:\n"
         "  --headless          no window; off-screen target, virtual clock\n"
         "  --script FILE       input script for a headless run (implies --headless; - = stdin)\n"
         "  --seed N            random seed (default 0 when headless)\n"
         "  --language xx       language code for the application\n"
         "  --data DIR          writable folder\n"
         "  --assets DIR        asset root\n"
         "  --size WxH          headless target size (default: the design size) or first window "
         "size\n"
         "  --draw-frames       headless: draw every frame, not only for screenshots\n"
         "  --real-time         headless: script time runs no faster than the wall clock\n"
         "  --title TEXT        window title\n"
         "  --software          window: software renderer\n"
         "  --no-vsync          window: do not wait for the display refresh\n";
}

}  // namespace floe
