#pragma once
// The activity's methods that the library looks up, with their JNI signatures: the one table
// every host call of JniHostCalls.cpp is made from. Readable so that a check can hold it
// against the host.
#include <cstddef>

struct JniHostMethodRow {
  const char* name;
  const char* signature;
  bool isStatic;  // only the activity's getter
};

// The rows, the getter first; `count` receives their number.
const JniHostMethodRow* jniHostMethodTable(std::size_t& count);
