/*
 * Generates the methods of the Android bridge from the host-call tables: calls go out through jni
 * and return its result, while answers and notifications are passed on to GKIosAndroid.
 */
#include "bridge/GKAndroidCpp.h"

#include <new>

#include "bridge/GKIosAndroid.h"
#include "bridge/JniHostCalls.h"

// Creation and init run once, on the first call. If the allocation fails, null is kept and
// returned from then on.
GKAndroidCpp* GKAndroidCpp::toIns() {
  static GKAndroidCpp* instance = [] {
    auto* created = new (std::nothrow) GKAndroidCpp();
    if (created) created->init();
    return created;
  }();
  return instance;
}

#define TUMBLO_DEFINE_FORWARDER(forwarder, jni, java, result, params, args) \
  result GKAndroidCpp::forwarder params { return jni args; }
// An answer may have another name on the facade; a notification keeps its own.
#define TUMBLO_DEFINE_ANSWER(java, forwarder, facade, shape)       \
  void GKAndroidCpp::forwarder TUMBLO_SHAPE(shape, PARAMS) {       \
    GKIosAndroid::GetInstance()->facade TUMBLO_SHAPE(shape, ARGS); \
  }
#define TUMBLO_DEFINE_NOTIFICATION(name, shape)                  \
  void GKAndroidCpp::name TUMBLO_SHAPE(shape, PARAMS) {          \
    GKIosAndroid::GetInstance()->name TUMBLO_SHAPE(shape, ARGS); \
  }
TUMBLO_HOST_CALLS(TUMBLO_DEFINE_FORWARDER)
TUMBLO_HOST_ANSWERS(TUMBLO_DEFINE_ANSWER)
TUMBLO_HOST_NOTIFICATIONS(TUMBLO_DEFINE_NOTIFICATION)
#undef TUMBLO_DEFINE_FORWARDER
#undef TUMBLO_DEFINE_ANSWER
#undef TUMBLO_DEFINE_NOTIFICATION
