#pragma once
// One free function per host-activity method, declared from the host interface table
// (HostInterface.h). The shared library defines them with JNI (bridge/jni/); unit tests link a
// scripted host in their place. Called on the main thread. Queries answer false, 0 or "" when
// the host or the method cannot be reached.
#include <string>

#include "bridge/HostInterface.h"

#define TUMBLO_DECLARE_HOST_CALL(forwarder, jni, java, result, params, args) result jni params;
#define TUMBLO_DECLARE_AD_CALL(jni, java, result, params, args) result jni params;
TUMBLO_HOST_CALLS(TUMBLO_DECLARE_HOST_CALL)
TUMBLO_AD_CALLS(TUMBLO_DECLARE_AD_CALL)
#undef TUMBLO_DECLARE_HOST_CALL
#undef TUMBLO_DECLARE_AD_CALL
