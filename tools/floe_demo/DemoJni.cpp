// libfloe_demo_jni: the demo application for a Java host, started through floe.Engine.runLoop.
#include <jni.h>

#include "DemoApp.h"
#include "floe/app/EngineJni.h"

namespace {
// Registered when the library loads, so runLoop finds it.
floe_demo::DemoApp g_app;
}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  return floe::app::onJniLoad(vm);
}
