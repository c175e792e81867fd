#pragma once
// How much slower than the product build this test binary runs: time bounds meant for the
// optimised library are stretched by this for unoptimised or sanitized builds, and for the arm64
// build, whose suites run here under user-mode emulation.
namespace floe_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG) || \
    defined(__aarch64__)
constexpr double kBuildSlowdown = 8.0;
#else
constexpr double kBuildSlowdown = 1.0;
#endif

}  // namespace floe_test
