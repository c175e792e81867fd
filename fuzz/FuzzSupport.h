#pragma once
// Shared by the fuzz targets. Log lines are still formatted (the format code runs on every
// input) but dropped, unless FUZZ_VERBOSE is set, which sends them to stderr as usual. Files
// that a loader must read from disk go to a folder of this process under the temp directory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "floe/base/AutoreleasePool.h"
#include "floe/base/Log.h"

namespace fuzz {

inline void quietLog() {
  if (std::getenv("FUZZ_VERBOSE")) return;
  floe::setLogSink([](const std::string&) {});
}

// Ends with '/'; made on first use, removed at exit.
inline const std::string& tempDir() {
  static const std::string dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tumblo-fuzz-XXXXXX").string();
    std::string made = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    if (made.empty()) std::abort();
    static const std::string removeAtExit = made;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    return made;
  }();
  return dir;
}

// Writes the bytes to `name` in the temp folder and returns the full path.
inline std::string writeTemp(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = tempDir() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::abort();
  return path;
}

inline std::string text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Splits at the first NUL: the part before it and the part after (empty when there is none).
inline void splitAtNul(const std::string& input, std::string& first, std::string& rest) {
  const size_t at = input.find('\0');
  first = input.substr(0, at);
  rest = at == std::string::npos ? std::string() : input.substr(at + 1);
}

// Objects made with create() are released here, as at the end of a frame.
inline void endFrame() { floe::AutoreleasePool::instance().drain(); }

}  // namespace fuzz
