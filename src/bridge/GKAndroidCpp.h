#pragma once
// Between the facade and the host calls, expanded from the host interface table
// (HostInterface.h): one method per host method (calling the Jni* free function of its row),
// and the answer and notification methods that the native entry points call on the host's
// thread, forwarded unchanged to GKIosAndroid.
#include <string>

#include "bridge/HostInterface.h"

class GKAndroidCpp {
 public:
  static GKAndroidCpp* toIns();
  virtual ~GKAndroidCpp() = default;

#define TUMBLO_DECLARE_FORWARDER(forwarder, jni, java, result, params, args) \
  result forwarder params;
#define TUMBLO_DECLARE_ANSWER(java, forwarder, facade, shape) \
  void forwarder TUMBLO_SHAPE(shape, PARAMS);
#define TUMBLO_DECLARE_NOTIFICATION(name, shape) void name TUMBLO_SHAPE(shape, PARAMS);
  // Host methods (main thread).
  TUMBLO_HOST_CALLS(TUMBLO_DECLARE_FORWARDER)
  // Answers and notifications (any thread).
  TUMBLO_HOST_ANSWERS(TUMBLO_DECLARE_ANSWER)
  TUMBLO_HOST_NOTIFICATIONS(TUMBLO_DECLARE_NOTIFICATION)
#undef TUMBLO_DECLARE_FORWARDER
#undef TUMBLO_DECLARE_ANSWER
#undef TUMBLO_DECLARE_NOTIFICATION

 private:
  GKAndroidCpp() = default;
  void init() {}
};
