/*
 * Formats printf-style messages and passes each to the installed sink, or to stderr without one.
 * One mutex covers replacing and calling the sink, so a sink must not log or replace itself: the
 * mutex is not recursive.
 */
#include "floe/base/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace floe {
namespace {
// Never destroyed: code running at process exit (a final flush) may still log.
std::mutex& sinkMutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}
LogSink& sink() {
  static LogSink* s = new LogSink();
  return *s;
}
}  // namespace

void setLogSink(LogSink s) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  sink() = std::move(s);
}

void logv(const char* format, va_list args) {
  va_list copy;
  // A va_list can be used only once, and a long message needs a second pass.
  va_copy(copy, args);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string line;
  if (n < 0) {
    line = format;
  } else if (static_cast<size_t>(n) < sizeof small) {
    line.assign(small, static_cast<size_t>(n));
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    line.assign(big.data(), static_cast<size_t>(n));
  }
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (sink()) {
    sink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  logv(format, args);
  va_end(args);
}

}  // namespace floe
