#pragma once
// Running frames while real threads (sockets, decoders, the mixer) do their part. Virtual-clock
// tests never need these; they are for answers that come from another thread, so the wait is
// bounded by wall time.
#include <chrono>
#include <functional>
#include <thread>

#include "floe/core/Director.h"

namespace floe_test {

// Frames of 1/60 s until `done`, or false once `seconds` of wall time have gone.
inline bool framesUntil(const std::function<bool()>& done, int seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    floe::Director::getInstance()->advance(1.0 / 60.0);
    std::this_thread::yield();
  }
  return true;
}

// Frames for `milliseconds` of wall time, for answers that must never come.
inline void framesFor(int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
    floe::Director::getInstance()->advance(1.0 / 60.0);
    std::this_thread::yield();
  }
}

}  // namespace floe_test
