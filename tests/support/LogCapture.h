/*
 * Takes over the log sink while an object lives and stores the lines for a test to search. The
 * mutex lets other threads log while the test reads.
 */
#pragma once
// Collects floe::log lines for the lifetime of the object.
#include <mutex>
#include <string>
#include <vector>

#include "floe/base/Log.h"

namespace floe_test {

class LogCapture {
 public:
  LogCapture() {
    floe::setLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  // Sets the sink to null and does not put back an earlier one, so captures should not overlap.
  ~LogCapture() { floe::setLogSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  bool contains(const std::string& fragment) const {
    // Searches a copy taken under the lock; a fragment must lie within one line to match.
    for (const std::string& line : lines()) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace floe_test
