#pragma once
// Counts the calls of the global operator new in this benchmark binary (every thread), and the
// bytes they ask for. The replacement lives in AllocationCounter.cpp; nothing else links it.
#include <cstddef>
#include <cstdint>

namespace bench {

struct AllocationCount {
  uint64_t calls = 0;
  uint64_t bytes = 0;
};

// Totals since the start of the process.
AllocationCount allocationsSoFar();

inline AllocationCount operator-(const AllocationCount& a, const AllocationCount& b) {
  return {a.calls - b.calls, a.bytes - b.bytes};
}

}  // namespace bench
