#include "floe/app/EngineJni.h"

#include <string>
#include <vector>

#include "floe/app/AppLoop.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "floe/platform/JniHelper.h"

namespace floe {
namespace app {

jint onJniLoad(JavaVM* vm) {
  JniHelper::setJavaVM(vm);
  return JNI_VERSION_1_6;
}

}  // namespace app
}  // namespace floe

extern "C" JNIEXPORT jint JNICALL Java_floe_Engine_runLoop(JNIEnv* env, jclass cls,
                                                           jobjectArray args) {
  using floe::JniHelper;
  if (!JniHelper::getJavaVM()) {
    // Loaded without JNI_OnLoad calling onJniLoad: the caller's VM is the one.
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK) JniHelper::setJavaVM(vm);
  }
  std::vector<std::string> arguments;
  const jsize count = args ? env->GetArrayLength(args) : 0;
  arguments.reserve(static_cast<size_t>(count));
  for (jsize i = 0; i < count; ++i) {
    auto item = static_cast<jstring>(env->GetObjectArrayElement(args, i));
    if (JniHelper::clearException(env, "Engine.runLoop arguments"))
      return floe::AppLoop::kExitUsage;
    if (!item) {
      floe::log("Engine.runLoop: argument %d is null", static_cast<int>(i));
      return floe::AppLoop::kExitUsage;
    }
    arguments.push_back(JniHelper::jstring2string(env, item));
    env->DeleteLocalRef(item);
  }
  // The loop runs on this thread, so env and cls stay valid for every call of the listener.
  jmethodID reached = env->GetStaticMethodID(cls, "virtualTimeReached", "(D)V");
  if (!reached) {
    JniHelper::clearException(env, "Engine.virtualTimeReached");
    floe::log(
        "Engine.runLoop: floe.Engine has no virtualTimeReached(double); "
        "the host hears no virtual clock");
  } else {
    floe::AppLoop::setVirtualClockListener([env, cls, reached](double seconds) {
      env->CallStaticVoidMethod(cls, reached, static_cast<jdouble>(seconds));
      JniHelper::clearException(env, "Engine.virtualTimeReached");
    });
  }
  const int status = floe::runApplication(arguments);
  floe::AppLoop::setVirtualClockListener(nullptr);
  return status;
}

extern "C" JNIEXPORT void JNICALL Java_floe_Engine_backPressed(JNIEnv*, jclass) {
  floe::Director::getInstance()->getScheduler()->performFunctionInMainThread(
      [] { floe::AppLoop::backKey(); });
}
