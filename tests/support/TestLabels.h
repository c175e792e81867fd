#pragma once
// Declares ctest labels for every case of one test fixture (test suite), next to its tests:
//
//   TEST_LABELS(SchedulerTest, threading);
//
// tests/CMakeLists.txt reads these lines from the suite's sources each time ctest runs and adds
// the labels to the discovered "SchedulerTest.*" cases (parameterised ones too), so a new fixture
// is labelled by declaring it here, without touching any list. `threading` marks the cases whose
// code runs on more than one thread; `make test-tsan` runs them under ThreadSanitizer.
// Write it on one line at file scope; it compiles to nothing.
#define TEST_LABELS(fixture, ...) static_assert(true, #fixture)
