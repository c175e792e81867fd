#pragma once
// The engine's single debug log. printf-style, UTF-8 passes through untouched.
#include <cstdarg>
#include <functional>
#include <string>

namespace floe {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// Tests and tools capture log lines; pass nullptr to restore the default (stderr).
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace floe
